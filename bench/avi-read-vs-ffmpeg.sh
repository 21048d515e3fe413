#!/usr/bin/env bash
# 1000 frames of 640x480 (MPEG-4 with packed B-frames, H.264 with open runs,
# Motion JPEG; made by Debian's ffmpeg) read through the AVI reader forward
# and in reverse, beside
#   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
# Prints the machine's load first: the figures mean little on a busy machine.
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
echo "cores: $(nproc); load: $(uptime | sed 's/.*load/load/'); $(ffmpeg -version | head -1)"
VELTO_BENCH_DIR="$WORK" "$BUILD/bench/velto_bench_output" --benchmark_filter=AviRead1000Frames
