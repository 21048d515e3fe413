#!/usr/bin/env bash
# Forward reading of 1280x720 and 1920x1080 AVI files (H.264, MPEG-4 with
# packed B-frames, Motion JPEG) and of 2560x1440 and 3840x2160 H.264 in CPU
# time beside ffmpeg's one-thread decode to the same 24-bit rows, on one
# core and on four (taskset), with the packets decoded again beside the
# walk and the peak memory. Clips left in VELTO_BENCH_DIR are read as they
# are (make the large ones there beforehand on all cores to spare a run on
# one core their encoding).
# Builds the bench in a Release tree (build/bench). Needs the ffmpeg
# command (scripts/install-deps installs it). Not run by CI.
# On a shared machine, name the cores: VELTO_BENCH_ONE_CORE (default 0) and
# VELTO_BENCH_FOUR_CORES (default 0-3).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/bench"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_avi-forward
if [ -n "${VELTO_BENCH_DIR:-}" ]; then
  WORK="$VELTO_BENCH_DIR"
else
  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
fi
echo "cores: $(nproc); load: $(uptime | sed 's/.*load/load/'); $(ffmpeg -version | head -1)"
for cores in "${VELTO_BENCH_ONE_CORE:-0}" "${VELTO_BENCH_FOUR_CORES:-0-3}"; do
  echo "== taskset -c $cores"
  VELTO_BENCH_DIR="$WORK" taskset -c "$cores" "$BUILD/bench/velto_bench_avi-forward" "$@"
done
