#!/usr/bin/env bash
# The AVI frame-identity sweep: files of some 60 kinds made by Debian's
# ffmpeg (bench/avi_sweep_files.py), among them recordings of 320x240 and
# 640x480 with 100 frames and more and sound interleaved, each intact and
# under seeded mutations, read by the AVI reader forward, in reverse, at
# random and on a fresh reader for each frame, every picture set beside
# libavcodec's forward decode of the same bytes (velto_bench_avi-identity).
# It prints the frames that show a picture not theirs (there must be none),
# the frames given the message where libavcodec shows the intact file's
# picture, and the files whose frame count is not libavcodec's.
#   bench/avi-identity-sweep.sh [SEED] [MUTATIONS_PER_KIND]
# Seed 1 is the one the reader was checked on while it was built; other
# seeds are held out. Needs a build with -DVELTO_BENCH=ON in build/bench
# (or BUILD=...). Installs ffmpeg with apt-get when it is missing. Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/bench}"
SEED="${1:-2}"
COUNT="${2:-30}"
command -v ffmpeg >/dev/null || sudo apt-get install -y --no-install-recommends ffmpeg
cmake --build "$BUILD" -j3 --target velto_bench_avi-identity
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
python3 "$ROOT/bench/avi_sweep_files.py" "$WORK" "$SEED" "$COUNT"
"$BUILD/bench/velto_bench_avi-identity" "$WORK"
