#!/usr/bin/env bash
# The folder batch (veltoru <folder> <switches> <out.gif>) on 1000 frames of
# 1280x720: photo-like JPEG files and flat user-interface PNG files (made by
# velto_bench_gif-build make-sets), beside the peers in one run:
#   ours:        veltoru <folder> /w=1280/h=720/x <out.gif>, and with the
#                optimise switch (/с=1/)
#   ffmpeg:      palettegen + paletteuse at 10 frames a second, all frames
#   ImageMagick: convert -delay 10 -loop 0 on the first IM_FRAMES frames
#                only (it holds every frame at 16 bits a channel: the whole
#                set would take about 8 GB)
#   (gifski, the other palette-per-frame encoder, is not packaged in Debian 12)
# Each line gives wall time, CPU time (user + system), CPU / wall, peak
# memory (GNU time's maximum resident set) and file size. Not run by CI.
# FRAMES, WIDTH, HEIGHT, IM_FRAMES change the sets; WORK keeps them between
# runs (KEEP=1 keeps the folder).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
FRAMES="${FRAMES:-1000}"
WIDTH="${WIDTH:-1280}"
HEIGHT="${HEIGHT:-720}"
IM_FRAMES="${IM_FRAMES:-200}"
[ -x /usr/bin/convert ] || { echo "needs ImageMagick (scripts/install-deps)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "needs ffmpeg (apt-get install ffmpeg)" >&2; exit 1; }

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target veltoru velto_bench_gif-build
WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
for set in photo-jpeg ui; do
  [ -d "$WORK/sets/$set" ] || "$BUILD/bench/velto_bench_gif-build" make-sets "$WORK/sets" "$FRAMES" "$WIDTH" "$HEIGHT" "$set"
done

# The program's settings and files stay in the work folder.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" \
  XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/home/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

measure() { # command...; prints "wall user system kilobytes"
  # A command that fails gets a line of its own before the figures.
  /usr/bin/time -f '%e %U %S %M' -o "$WORK/time.txt" "$@" >/dev/null 2>&1 || echo "  (failed: $1)" >&2
  tail -n 1 "$WORK/time.txt"
}
line() { # label, wall, user, system, kilobytes, file (removed once measured: full-HD GIFs are large)
  printf '%-34s %7.2f s  cpu %7.2f s (x%4.1f) %8.1f MB %11d bytes\n' "$1" "$2" "$(echo "$3 + $4" | bc -l)" \
    "$(echo "($3 + $4) / $2" | bc -l 2>/dev/null || echo 0)" "$(echo "$5 / 1024" | bc -l)" \
    "$(stat -c %s "$6" 2>/dev/null || echo 0)"
  rm -f "$6"
}

echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); $(/usr/bin/convert -version | head -1 | cut -d' ' -f2-3); ffmpeg $(ffmpeg -version | head -1 | cut -d' ' -f3)"
for set in photo-jpeg ui; do
  dir="$WORK/sets/$set"
  ext=$([ "$set" = ui ] && echo png || echo jpg)
  out="$WORK/$set"
  mkdir -p "$out"
  echo "== $set: $FRAMES frames of ${WIDTH}x${HEIGHT} ($ext)"
  read -r w u s kb < <(measure "$BUILD/app/veltoru" "$dir" "/w=$WIDTH/h=$HEIGHT/x" "$out/ours.gif")
  line "ours: batch" "$w" "$u" "$s" "$kb" "$out/ours.gif"
  read -r w u s kb < <(measure "$BUILD/app/veltoru" "$dir" "/w=$WIDTH/h=$HEIGHT/с=1/x" "$out/ours-opt.gif")
  line "ours: batch, optimised" "$w" "$u" "$s" "$kb" "$out/ours-opt.gif"
  read -r w u s kb < <(measure ffmpeg -y -loglevel error -framerate 10 -i "$dir/%03d.$ext" \
    -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' "$out/ffmpeg.gif")
  line "ffmpeg palettegen/use" "$w" "$u" "$s" "$kb" "$out/ffmpeg.gif"
  mapfile -t first < <(ls "$dir" | head -n "$IM_FRAMES")
  read -r w u s kb < <(cd "$dir" && measure /usr/bin/convert -delay 10 -loop 0 "${first[@]}" "$out/im.gif")
  line "ImageMagick convert ($IM_FRAMES frames)" "$w" "$u" "$s" "$kb" "$out/im.gif"
done
