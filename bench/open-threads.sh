#!/usr/bin/env bash
# Opening a project of FRAMES frames of 1280x720 (half photo-like JPEG files,
# half flat user-interface PNG files, made by velto_bench_gif-build), as a
# GIF project and as an AVI project: the frames rebuilt on one thread, then
# on every core the run may use; the GIF project's animation then created
# with its stored options. Beside them in the same run, on the same
# pictures: ffmpeg's palettegen + paletteuse (all frames) and ImageMagick's
# convert (the first IM_FRAMES frames only: it holds every frame at 16 bits
# a channel). Each run is its own process, so its peak memory is its own.
# Pinned to CORES (default 2-7). Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
FRAMES="${FRAMES:-1000}"
CORES="${CORES:-2-7}"
IM_FRAMES="${IM_FRAMES:-100}"
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target velto_bench_open velto_bench_gif-build
WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
half=$((FRAMES / 2))
for set in photo-jpeg ui; do
  [ -d "$WORK/sets/$set" ] || "$BUILD/bench/velto_bench_gif-build" make-sets "$WORK/sets" "$half" 1280 720 "$set"
done
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cores=$(taskset -c "$CORES" nproc)
echo "pinned to cores $CORES: $cores of $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for type in 1 0; do
  name=$([ "$type" = 1 ] && echo gif || echo avi)
  "$BUILD/bench/velto_bench_open" make "$WORK/$name.mcp" "$type" "$WORK/sets/photo-jpeg" "$WORK/sets/ui"
  for threads in 1 "$cores"; do
    printf '%s project, ' "$name"
    if [ "$type" = 1 ] && [ "$threads" != 1 ]; then
      taskset -c "$CORES" "$BUILD/bench/velto_bench_open" open "$WORK/$name.mcp" "$threads" "$WORK/ours.gif"
      echo "  file: $(stat -c %s "$WORK/ours.gif") bytes"
      rm -f "$WORK/ours.gif"
    else
      taskset -c "$CORES" "$BUILD/bench/velto_bench_open" open "$WORK/$name.mcp" "$threads"
    fi
  done
done

peer() { # label, output, command...
  local label="$1" out="$2"
  shift 2
  taskset -c "$CORES" /usr/bin/time -f '%e %U %S %M' -o "$WORK/time.txt" "$@" >/dev/null 2>&1 || true
  read -r w u s kb < <(tail -n 1 "$WORK/time.txt")
  [ "$(wc -l <"$WORK/time.txt")" = 1 ] || echo "$label: $(head -n 1 "$WORK/time.txt")"
  printf '%-40s %7.2f s, cpu %7.2f s, peak %6.0f MB, %d bytes\n' "$label" "$w" "$(echo "$u + $s" | bc -l)" \
    "$(echo "$kb / 1024" | bc -l)" "$(stat -c %s "$out" 2>/dev/null || echo 0)"
  rm -f "$out"
}
ls "$WORK"/sets/photo-jpeg/* "$WORK"/sets/ui/* | sed "s/.*/file '&'\nduration 0.1/" >"$WORK/list.txt"
if command -v ffmpeg >/dev/null; then
  peer "ffmpeg palettegen/use ($FRAMES frames)" "$WORK/ffmpeg.gif" ffmpeg -y -loglevel error -f concat -safe 0 \
    -i "$WORK/list.txt" -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' "$WORK/ffmpeg.gif"
else
  echo "ffmpeg: not installed (apt-get install ffmpeg)"
fi
if [ -x /usr/bin/convert ]; then
  mapfile -t first < <(ls "$WORK"/sets/photo-jpeg/* "$WORK"/sets/ui/* | awk -v n="$IM_FRAMES" -v h="$half" \
    'NR <= n / 2 || (NR > h && NR <= h + n / 2)')
  peer "ImageMagick convert ($IM_FRAMES frames)" "$WORK/im.gif" /usr/bin/convert -delay 10 -loop 0 "${first[@]}" \
    "$WORK/im.gif"
fi
echo "gifski: not packaged in Debian 12, not compared"
