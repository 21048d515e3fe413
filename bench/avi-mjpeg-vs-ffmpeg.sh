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
source "$(dirname "$0")/ffmpeg-output-common.sh"
echo "cores: $(nproc); $(ffmpeg -version | head -1)"
VELTO_BENCH_DIR="$WORK" "$BUILD/bench/velto_bench_output" --benchmark_filter=Mjpeg
