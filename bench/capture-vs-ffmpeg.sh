#!/usr/bin/env bash
# The capture tool's automatic run (1280x720, every 100 ms, 100 frames) on a
# virtual X server beside Debian's ffmpeg grabbing the same display
#   ffmpeg -f x11grab -framerate 10 -video_size 1280x720 -i $DISPLAY -frames:v 100
# with the intervals taken from the capture times of ffmpeg's frames.
# Installs ffmpeg and Xvfb with apt-get when missing. Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VELTO_BENCH_BUILD:-$ROOT/build/bench}"

if ! command -v ffmpeg >/dev/null || ! command -v xvfb-run >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends ffmpeg xvfb xauth
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_capture
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" HOME="$WORK"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); $(ffmpeg -version | head -1)"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
set -euo pipefail
QT_QPA_PLATFORM=xcb "$1/bench/velto_bench_capture"
# ffmpeg: each frame'"'"'s pts is the time it was grabbed.
ffmpeg -hide_banner -nostats -benchmark -f x11grab -framerate 10 -video_size 1280x720 -i "$DISPLAY" \
  -frames:v 100 -vf showinfo -f null - 2> "$2/ffmpeg.log"
awk "
  /Parsed_showinfo/ && match(\$0, /pts_time:[0-9.]+/) {
    t = substr(\$0, RSTART + 9, RLENGTH - 9) * 1000; if (n > 0) { d = t - last; s += d; ss += d * d; if (d > w) w = d }
    if (n == 0) first = t; last = t; n++
  }
  /bench: maxrss/ { rss = \$0 }
  END {
    m = s / (n - 1); printf \"ffmpeg x11grab: frames %d\n  interval mean %.2f ms, worst %.2f ms, std dev (jitter) %.2f ms\n\", n, m, w, sqrt(ss / (n - 1) - m * m)
    printf \"  first to last frame %.1f ms\n  %s\n\", last - first, rss
  }" "$2/ffmpeg.log"
' _ "$BUILD" "$WORK"
