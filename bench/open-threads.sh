#!/usr/bin/env bash
# Opening a project of FRAMES frames of 1280x720 (half photo-like JPEG files,
# half flat user-interface PNG files, made by velto_bench_gif-build), as a
# GIF project and as an AVI project: the frames rebuilt on one thread, then
# on every core the run may use. Each run is its own process, so its peak
# memory is its own. Pinned to CORES (default 2-7). Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
FRAMES="${FRAMES:-200}"
CORES="${CORES:-2-7}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target velto_bench_open velto_bench_gif-build
WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
half=$((FRAMES / 2))
for set in photo-jpeg ui; do
  [ -d "$WORK/sets/$set" ] || "$BUILD/bench/velto_bench_gif-build" make-sets "$WORK/sets" "$half" 1280 720 "$set"
done
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cores=$(taskset -c "$CORES" nproc)
echo "pinned to cores $CORES: $cores cores"
for type in 1 0; do
  name=$([ "$type" = 1 ] && echo gif || echo avi)
  "$BUILD/bench/velto_bench_open" make "$WORK/$name.mcp" "$type" "$WORK/sets/photo-jpeg" "$WORK/sets/ui"
  for threads in 1 "$cores"; do
    printf '%s project, ' "$name"
    taskset -c "$CORES" "$BUILD/bench/velto_bench_open" open "$WORK/$name.mcp" "$threads"
  done
done
