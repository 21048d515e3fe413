#!/usr/bin/env bash
# The animated-GIF build on three sets of 100 frames of 640x480 (16-bit
# plasma PNGs, a flat user interface, a photo-like pan), ours beside the
# peers in one run:
#   ours:        velto_bench_gif-build build (all cores, and one thread)
#   ImageMagick: convert -delay 10 -loop 0 '*.png' out.gif
#   gifsicle:    gifsicle -O3 on ImageMagick's GIF (file size)
#   ffmpeg:      palettegen + paletteuse at 10 frames a second
#   (gifski, the other palette-per-frame encoder, is not packaged in Debian 12)
# Each line gives wall time, peak memory (GNU time's maximum resident set)
# and file size, then the ratios against ImageMagick. Installs imagemagick,
# gifsicle, ffmpeg and GNU time with apt-get when they are missing. Not run
# by CI. FRAMES, WIDTH and HEIGHT change the sets (default 100, 640, 480).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/bench"
FRAMES="${FRAMES:-100}"
WIDTH="${WIDTH:-640}"
HEIGHT="${HEIGHT:-480}"

need=()
[ -x /usr/bin/convert ] || need+=(imagemagick)
command -v gifsicle >/dev/null || need+=(gifsicle)
command -v ffmpeg >/dev/null || need+=(ffmpeg)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_gif-build
BENCH="$BUILD/bench/velto_bench_gif-build"

WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
[ -d "$WORK/sets/photo" ] || "$BENCH" make-sets "$WORK/sets" "$FRAMES" "$WIDTH" "$HEIGHT"

# Runs a command under GNU time; prints "seconds kilobytes".
measure() {
  /usr/bin/time -f '%e %M' -o "$WORK/time.txt" "$@" >/dev/null 2>&1
  cat "$WORK/time.txt"
}
line() { # label, seconds, kilobytes, file
  printf '%-28s %8.2f s %9.1f MB %10d bytes\n' "$1" "$2" "$(echo "$3 / 1024" | bc -l)" "$(stat -c %s "$4")"
}

echo "cores: $(nproc); ImageMagick $(/usr/bin/convert -version | head -1 | cut -d' ' -f3); $(gifsicle --version | head -1)"
for set in plasma ui photo; do
  dir="$WORK/sets/$set"
  out="$WORK/$set"
  mkdir -p "$out"
  echo "== $set: $FRAMES frames of ${WIDTH}x${HEIGHT} =="
  read -r ours_s ours_kb < <(measure "$BENCH" build "$dir" "$out/ours.gif")
  line "ours (all cores)" "$ours_s" "$ours_kb" "$out/ours.gif"
  read -r one_s one_kb < <(measure "$BENCH" build "$dir" "$out/ours-1.gif" --threads=1)
  line "ours (one thread)" "$one_s" "$one_kb" "$out/ours-1.gif"
  read -r plain_s plain_kb < <(measure "$BENCH" build "$dir" "$out/ours-plain.gif" --no-optimize)
  line "ours (not optimised)" "$plain_s" "$plain_kb" "$out/ours-plain.gif"
  if cmp -s "$out/ours.gif" "$out/ours-1.gif"; then echo "parallel and sequential files: identical"
  else echo "parallel and sequential files: DIFFERENT"; fi
  read -r im_s im_kb < <(cd "$dir" && measure /usr/bin/convert -delay 10 -loop 0 '*.png' "$out/im.gif")
  line "ImageMagick convert" "$im_s" "$im_kb" "$out/im.gif"
  read -r gs_s gs_kb < <(measure gifsicle -O3 "$out/im.gif" -o "$out/im-O3.gif")
  line "gifsicle -O3 (of IM's GIF)" "$gs_s" "$gs_kb" "$out/im-O3.gif"
  read -r ff_s ff_kb < <(measure ffmpeg -y -loglevel error -framerate 10 -i "$dir/%03d.png" \
    -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' "$out/ffmpeg.gif")
  line "ffmpeg palettegen/use" "$ff_s" "$ff_kb" "$out/ffmpeg.gif"
  echo "PSNR optimised:     $("$BENCH" psnr "$dir" "$out/ours.gif")"
  echo "PSNR not optimised: $("$BENCH" psnr "$dir" "$out/ours-plain.gif")"
  awk -v o="$ours_s" -v ok="$ours_kb" -v i="$im_s" -v ik="$im_kb" -v of="$(stat -c %s "$out/ours.gif")" \
    -v gf="$(stat -c %s "$out/im-O3.gif")" 'BEGIN {
      printf "ratios: ImageMagick time / ours %.1f, our memory / ImageMagick %.2f, our file / gifsicle -O3 %.2f\n",
        i / (o > 0 ? o : 0.01), ok / ik, of / gf }'
done
