#!/usr/bin/env bash
# A far jump in a recording with one key frame: 7,500 frames of 1280x720
# H.264 with intra refresh (libx264 ultrafast, keyint=infinite), frame 100
# then frame 7400, once the walk is done; the reader decodes from the first
# packet. Set beside `ffmpeg -threads 0` decoding the file to the same frame
# (7401 pictures, decoded only) on the same cores, in wall seconds. Builds the bench in a
# Release tree (build/bench). Needs ffmpeg. Not run by CI.
# VELTO_BENCH_CORES names the cores (default 0-3); VELTO_BENCH_DIR the folder
# for the recording (default /tmp).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/bench"
CORES="${VELTO_BENCH_CORES:-0-3}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_avi-far-jump
WORK="$(mktemp -d "${VELTO_BENCH_DIR:-/tmp}/velto-far-jump.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
CLIP="$WORK/one-key.avi"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -frames:v 7500 -c:v libx264 \
  -preset ultrafast -x264-params intra-refresh=1:keyint=infinite -pix_fmt yuv420p "$CLIP"
echo "cores: $CORES; load: $(uptime | sed 's/.*load/load/'); $(ffmpeg -version | head -1)"
for run in 1 2; do
  echo -n "ours:   "
  taskset -c "$CORES" "$BUILD/bench/velto_bench_avi-far-jump" "$CLIP" 100 7400
  echo -n "ffmpeg: "
  /usr/bin/time -f "wall %e s, cpu %U+%S s" taskset -c "$CORES" ffmpeg -nostdin -loglevel error -threads 0 \
    -i "$CLIP" -frames:v 7401 -f null - 2>&1
done
