#!/usr/bin/env bash
# The create command's animated GIF beside ImageMagick on the same files:
# 100 PNGs of 640x480, a photo-like set and a flat user-interface set (made
# by velto_bench_gif-build make-sets), each
#   ours:        velto_bench_create build (add to a GIF project, build, save)
#   ImageMagick: convert -delay 10 -loop 0 frames/*.png out.gif
# with wall time, peak memory (GNU time's maximum resident set) and file
# size, then the ratios. Not run by CI. FRAMES, WIDTH, HEIGHT change the sets.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/bench}"
FRAMES="${FRAMES:-100}"
WIDTH="${WIDTH:-640}"
HEIGHT="${HEIGHT:-480}"
[ -x /usr/bin/convert ] || { echo "needs ImageMagick (scripts/install-deps)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_create velto_bench_gif-build
WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
[ -d "$WORK/sets/photo" ] || "$BUILD/bench/velto_bench_gif-build" make-sets "$WORK/sets" "$FRAMES" "$WIDTH" "$HEIGHT"

measure() { # command...; prints "seconds kilobytes"
  /usr/bin/time -f '%e %M' -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1
  cat "$WORK/time.txt"
}
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); $(/usr/bin/convert -version | head -1)"
for set in photo ui; do
  dir="$WORK/sets/$set"
  read -r ours_s ours_kb < <(measure "$BUILD/bench/velto_bench_create" build "$dir" "$WORK/$set-ours.gif")
  steps="$(cat "$WORK/out.txt")"
  read -r im_s im_kb < <(cd "$dir" && measure /usr/bin/convert -delay 10 -loop 0 '*.png' "$WORK/$set-im.gif")
  printf '== %s: %s frames of %sx%s\n' "$set" "$FRAMES" "$WIDTH" "$HEIGHT"
  printf 'ours         %8.2f s %9.1f MB %10d bytes  (%s)\n' "$ours_s" "$(echo "$ours_kb / 1024" | bc -l)" \
    "$(stat -c %s "$WORK/$set-ours.gif")" "$steps"
  printf 'ImageMagick  %8.2f s %9.1f MB %10d bytes\n' "$im_s" "$(echo "$im_kb / 1024" | bc -l)" \
    "$(stat -c %s "$WORK/$set-im.gif")"
  awk -v o="$ours_s" -v ok="$ours_kb" -v i="$im_s" -v ik="$im_kb" 'BEGIN {
    printf "ImageMagick time / ours %.1f (target 15 or more), our peak memory / ImageMagick %.2f (target 0.25 or less)\n",
      i / (o > 0 ? o : 0.01), ok / ik }'
done
