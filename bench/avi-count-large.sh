#!/usr/bin/env bash
# The frame count of ~2 GB AVI files (1280x720 Motion JPEG with PCM sound):
# AviFrameSource's opening and FrameCount, in wall and CPU seconds, then its
# first picture and the bytes read by then (a file without an index is read
# once, for the count, not again by the walk or the reader), beside
# `ffprobe -count_packets` on the same file, with the page cache cold (when
# this runs as root: the cache is dropped before each cold run) and warm.
# Three files, made in a temporary folder under VELTO_BENCH_DIR (default
# /tmp) and removed at the end: an AVI 1.0 file with idx1 (written by
# avi_large_file.py), ffmpeg's copy of it (OpenDML past its first GB) and
# the first cut short where its index starts (a recording never closed).
# VELTO_BENCH_BYTES sets the size (default 2.1 GB); VELTO_BENCH_CORES the
# cores (default: all). Builds the bench in a Release tree (build/bench).
# Needs ffmpeg, ffprobe and python3. Not run by CI.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/bench"
BYTES="${VELTO_BENCH_BYTES:-2100000000}"
CORES="${VELTO_BENCH_CORES:-0-$(($(nproc) - 1))}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON -DVELTO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target velto_bench_avi-open-large
BENCH="$BUILD/bench/velto_bench_avi-open-large"
WORK="$(mktemp -d "${VELTO_BENCH_DIR:-/tmp}/velto-avi-large.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

mkdir "$WORK/jpg"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -frames:v 100 -c:v mjpeg -q:v 2 \
  "$WORK/jpg/%03d.jpg"
read -r FRAMES INDEX_AT < <(python3 "$ROOT/bench/avi_large_file.py" "$WORK/idx1.avi" "$BYTES" 1280 720 "$WORK"/jpg/*.jpg)
ffmpeg -nostdin -loglevel error -i "file:$WORK/idx1.avi" -map 0 -c copy -f avi "file:$WORK/odml.avi"
cp "$WORK/idx1.avi" "$WORK/cut.avi"
truncate -s "$INDEX_AT" "$WORK/cut.avi"

cold() {
  if [ -w /proc/sys/vm/drop_caches ]; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
}
ffprobe_count() {
  /usr/bin/time -f "wall %e s, cpu %U+%S s" taskset -c "$CORES" ffprobe -v error -select_streams v:0 \
    -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "file:$1" 2>&1 | tr '\n' ' '
  echo
}

echo "cores: $CORES; load: $(uptime | sed 's/.*load/load/'); $(ffmpeg -version | head -1)"
echo "frames written: $FRAMES; drop caches: $([ -w /proc/sys/vm/drop_caches ] && echo yes || echo no)"
for kind in idx1 odml cut; do
  file="$WORK/$kind.avi"
  echo "== $kind: $(stat -c %s "$file") bytes"
  cold
  echo -n "ours cold:    "
  taskset -c "$CORES" "$BENCH" "$file" | sed 's/^[^:]*: //'
  echo -n "ours warm:    "
  taskset -c "$CORES" "$BENCH" "$file" | sed 's/^[^:]*: //'
  cold
  echo -n "ffprobe cold: "
  ffprobe_count "$file"
  echo -n "ffprobe warm: "
  ffprobe_count "$file"
done
