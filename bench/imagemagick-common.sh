# Sourced by the bench/*-vs-imagemagick.sh scripts: finds ImageMagick's
# convert, builds one benchmark program in a Release tree, makes a work
# folder removed on exit, and times commands.
# im_setup TARGET sets CONVERT, BENCH and WORK; RUNS (the number of timed
# runs) must be set before median_seconds is called.

im_setup() {
  local root build
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="$root/build/bench"
  CONVERT="${IM_CONVERT:-/usr/bin/convert}"
  [ -x "$CONVERT" ] || CONVERT="$(command -v convert || true)"
  if [ -z "$CONVERT" ]; then
    echo "ImageMagick's convert is not installed (apt-get install --no-install-recommends imagemagick)" >&2
    exit 1
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$1"
  BENCH="$build/bench/$1"
  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
}

# Median wall time in seconds of RUNS runs of the command.
median_seconds() {
  local times=()
  for _ in $(seq "$RUNS"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( t1 - t0 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.5f\n", a[int((NR+1)/2)] / 1e9}'
}
