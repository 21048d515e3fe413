#!/usr/bin/env bash
# The preview playback's lateness on a real X server: 100 frames of 640x480
# at 20 ms each, as AVI and as GIF, beside the bare one-shot timer chain.
# Runs the release benchmark under Xvfb (Debian's xvfb package). Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/bench"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_playback
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/bench/velto_bench_playback" "$@"
