#!/usr/bin/env bash
# 100 frames of 640x480 compressed to Motion JPEG: the AVI writer beside
# Debian's ffmpeg on the same raw frames
#   ffmpeg -f rawvideo -pix_fmt bgr24 -s 640x480 -i frames.bgr -c:v mjpeg out.avi
# and reading every frame of such a file back through the AVI reader beside
#   ffmpeg -i clip.avi -pix_fmt bgr24 -f null -
# and the AVI converter's animated GIF export of such a file beside
#   ffmpeg -i clip.avi -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" clip.gif
# Installs ffmpeg with apt-get when it is missing. Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/bench"

if ! command -v ffmpeg >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends ffmpeg
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_output
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
echo "cores: $(nproc); $(ffmpeg -version | head -1)"
VELTO_BENCH_DIR="$WORK" "$BUILD/bench/velto_bench_output" --benchmark_filter=Mjpeg
