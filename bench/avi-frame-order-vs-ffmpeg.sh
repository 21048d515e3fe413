#!/usr/bin/env bash
# An MPEG-4 AVI with B-frames (1000 frames of 640x480, made by Debian's
# ffmpeg): stepping forward through every frame with the AVI reader beside
#   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
# and random access to single frames beside the cost of one run of 12 frames.
# Installs ffmpeg with apt-get when it is missing. Not run by CI.
set -euo pipefail
source "$(dirname "$0")/ffmpeg-output-common.sh"
echo "cores: $(nproc); $(ffmpeg -version | head -1)"
VELTO_BENCH_DIR="$WORK" "$BUILD/bench/velto_bench_output" --benchmark_filter=Mpeg4BFrames
