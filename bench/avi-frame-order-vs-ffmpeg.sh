#!/usr/bin/env bash
# AVIs of 1000 frames of 640x480 made by Debian's ffmpeg: MPEG-4 with
# B-frames, stepping forward through every frame with the AVI reader beside
#   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
# and random access to single frames beside the cost of one run of 12
# frames, in it and in H.264 with closed runs, open runs and intra refresh.
# Installs ffmpeg with apt-get when it is missing. Not run by CI.
set -euo pipefail
source "$(dirname "$0")/ffmpeg-output-common.sh"
echo "cores: $(nproc); $(ffmpeg -version | head -1)"
VELTO_BENCH_DIR="$WORK" "$BUILD/bench/velto_bench_output" --benchmark_filter='Mpeg4BFrames|RandomAccess'
