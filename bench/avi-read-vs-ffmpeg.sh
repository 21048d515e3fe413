#!/usr/bin/env bash
# 1000 frames of 640x480 (MPEG-4 with packed B-frames, H.264 with open runs,
# Motion JPEG; made by Debian's ffmpeg) read through the AVI reader forward
# and in reverse, beside
#   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
# Prints the machine's load first: the figures mean little on a busy machine.
# Installs ffmpeg with apt-get when it is missing. Not run by CI.
set -euo pipefail
source "$(dirname "$0")/ffmpeg-output-common.sh"
echo "cores: $(nproc); load: $(uptime | sed 's/.*load/load/'); $(ffmpeg -version | head -1)"
VELTO_BENCH_DIR="$WORK" "$BUILD/bench/velto_bench_output" --benchmark_filter=AviRead1000Frames
