#!/usr/bin/env bash
# The folder batch on a screen recording made here: a virtual X screen of
# WIDTHxHEIGHT with a picture as its desktop and a window on it, recorded by
# ffmpeg (x11grab, pointer drawn) into FRAMES PNG files at 10 frames a
# second while xdotool moves the pointer about and drags the window now and
# then. Then, on the same files:
#   ours:          veltoru <folder> /w=../h=../x plain.gif, and the optimised
#                  batch (/с=1/) into optimised.gif
#   gifsicle -O3:  of our plain.gif (the same pixels, made smaller)
#   ffmpeg:        two-pass palette (palettegen + paletteuse)
# Each line gives wall time, peak memory and file size. The optimised file
# must show the very pixels of the plain one: every composed frame of both
# (ffmpeg's GIF decoder, rgb24, sampled
# every hundredth of a second) is compared by checksum. Not run by CI.
# Needs xvfb, openbox, xdotool, ffmpeg, ImageMagick and gifsicle (Debian
# packages). FRAMES, WIDTH, HEIGHT change the recording; WORK keeps it
# between runs (KEEP=1 keeps the folder).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
FRAMES="${FRAMES:-100}"
WIDTH="${WIDTH:-1280}"
HEIGHT="${HEIGHT:-720}"
for tool in Xvfb openbox xdotool ffmpeg gifsicle convert /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target veltoru >/dev/null
WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
REC="$WORK/recording"

record() {
  mkdir -p "$REC"
  local display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp &
  local xvfb=$!
  sleep 1
  export DISPLAY="$display"
  openbox >/dev/null 2>&1 &
  local wm=$!
  sleep 1
  # A desktop picture: a soft gradient with a few shapes, as wallpapers are.
  convert -size "${WIDTH}x${HEIGHT}" gradient:'#1d4f7a-#7fb2d9' \
    -fill '#f0c040' -draw "circle $((WIDTH * 3 / 4)),$((HEIGHT / 4)) $((WIDTH * 3 / 4 + 60)),$((HEIGHT / 4))" \
    -fill '#e8e8e8' -draw "rectangle 20,20 84,84" -draw "rectangle 20,110 84,174" -draw "rectangle 20,200 84,264" \
    "$WORK/desktop.png"
  display -window root "$WORK/desktop.png" &
  sleep 1
  # A window with some text in it, to be dragged about.
  convert -size 420x300 xc:white -fill black -pointsize 14 \
    -annotate +12+24 'Document.txt - Editor' -annotate +12+60 'The quick brown fox jumps over the lazy dog.' \
    -annotate +12+84 'Pack my box with five dozen liquor jugs.' -annotate +12+108 '0123456789 ()[]{} +-*/' \
    "$WORK/window.png"
  display -title editor "$WORK/window.png" &
  local viewer=$!
  sleep 1
  local window
  window=$(xdotool search --sync --name editor | head -1)
  xdotool windowmove "$window" 300 200
  sleep 0.5
  ffmpeg -loglevel error -f x11grab -draw_mouse 1 -framerate 10 -video_size "${WIDTH}x${HEIGHT}" -i "$display" \
    -frames:v "$FRAMES" "$REC/%05d.png" &
  local grab=$!
  # The pointer wanders; every so often it drags the window a little way.
  local step=0 x=640 y=360 wx=300 wy=200
  while kill -0 "$grab" 2>/dev/null; do
    step=$((step + 1))
    x=$(((x + 37 * (step % 7) - 90 + WIDTH) % WIDTH))
    y=$(((y + 23 * (step % 5) - 40 + HEIGHT) % HEIGHT))
    xdotool mousemove "$x" "$y"
    if [ $((step % 25)) -eq 0 ]; then
      wx=$(((wx + 60) % (WIDTH - 420)))
      wy=$(((wy + 25) % (HEIGHT - 300)))
      for k in 1 2 3 4 5; do
        xdotool windowmove "$window" $((wx - 60 + 12 * k)) $((wy - 25 + 5 * k))
        sleep 0.05
      done
    fi
    sleep 0.07
  done
  kill "$viewer" "$wm" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
[ -d "$REC" ] || record

# The program's settings and files stay in the work folder.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" \
  XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/home/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
measure() { # command...; prints "wall kilobytes"
  /usr/bin/time -f '%e %M' -o "$WORK/time.txt" "$@" >/dev/null 2>&1 || echo "  (failed: $1)" >&2
  tail -n 1 "$WORK/time.txt"
}
line() { # label, wall, kilobytes, file
  printf '%-28s %7.2f s %8.1f MiB %10d bytes  load %s\n' "$1" "$2" "$(echo "$3 / 1024" | bc -l)" "$(stat -c %s "$4")" \
    "$(cut -d' ' -f1 /proc/loadavg)"
}
frames() { # file: the checksums of what it shows in each hundredth of a second (a frame the
  # optimisation removed gave its time to the one before: the screens by time are compared)
  ffmpeg -loglevel error -i "$1" -vf fps=100 -f framemd5 -pix_fmt rgb24 - | grep -v '^#' | cut -d, -f6
}

echo "recording: $(ls "$REC" | wc -l) frames of ${WIDTH}x${HEIGHT}; cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"
read -r w kb < <(measure "$BUILD/app/veltoru" "$REC" "/w=$WIDTH/h=$HEIGHT/x" "$WORK/plain.gif")
line "ours: batch" "$w" "$kb" "$WORK/plain.gif"
read -r w kb < <(measure "$BUILD/app/veltoru" "$REC" "/с=1/w=$WIDTH/h=$HEIGHT/x" "$WORK/optimised.gif")
line "ours: batch, optimised" "$w" "$kb" "$WORK/optimised.gif"
read -r w kb < <(measure gifsicle -O3 "$WORK/plain.gif" -o "$WORK/gifsicle.gif")
line "gifsicle -O3 of ours" "$w" "$kb" "$WORK/gifsicle.gif"
read -r w kb < <(measure ffmpeg -y -loglevel error -framerate 10 -i "$REC/%05d.png" \
  -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' "$WORK/ffmpeg.gif")
line "ffmpeg palettegen/use" "$w" "$kb" "$WORK/ffmpeg.gif"

full=$(gifsicle --info "$WORK/optimised.gif" | grep -c "+ image #.* ${WIDTH}x${HEIGHT}" || true)
echo "optimised frames still ${WIDTH}x${HEIGHT}: $full of $(gifsicle --info "$WORK/optimised.gif" | grep -c '+ image #')"
ratio=$(echo "$(stat -c %s "$WORK/optimised.gif") / $(stat -c %s "$WORK/gifsicle.gif")" | bc -l)
printf 'optimised / gifsicle -O3: %.2f (at most 1.5 asked)\n' "$ratio"
if cmp -s <(frames "$WORK/plain.gif") <(frames "$WORK/optimised.gif"); then
  echo "pixels: every composed frame of the optimised file equals the plain file's"
else
  echo "pixels: the optimised file shows OTHER pixels than the plain file"
  exit 1
fi
