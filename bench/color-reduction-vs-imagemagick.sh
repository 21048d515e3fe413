#!/usr/bin/env bash
# Octree quantization plus Floyd-Steinberg dithering of the synthetic 640x480
# photo: our figure from the benchmark program, then ImageMagick's
#   convert photo.png -dither FloydSteinberg -colors 256 out.gif
# timed on the same picture. Needs Debian's imagemagick package (installed by
# hand for this measurement; the project does not depend on it).
# IM_CONVERT picks the convert program (default: /usr/bin/convert); RUNS sets
# the number of timed runs (default 15).
set -euo pipefail
RUNS="${RUNS:-15}"
source "$(dirname "$0")/imagemagick-common.sh"
im_setup velto_bench_reduction
"$BENCH" --write-photo="$WORK/photo.png"

echo "== Velto (single thread) =="
"$BENCH" --benchmark_min_time=1 --benchmark_counters_tabular=true

report() { # label, seconds
  awk -v label="$1" -v s="$2" 'BEGIN {printf "%-58s %8.1f ms %8.2f MP/s\n", label, s * 1000, 0.3072 / s}'
}

echo "== ImageMagick ($("$CONVERT" -version | head -1 | cut -d' ' -f2-3)), median of $RUNS runs =="
cd "$WORK"
for threads in default 1; do
  if [ "$threads" = 1 ]; then export MAGICK_THREAD_LIMIT=1; fi
  full=$(median_seconds "$CONVERT" photo.png -dither FloydSteinberg -colors 256 out.gif)
  noenc=$(median_seconds "$CONVERT" photo.png -dither FloydSteinberg -colors 256 null:)
  base=$(median_seconds "$CONVERT" photo.png null:)
  report "threads=$threads: full command (decode, reduce, GIF encode)" "$full"
  report "threads=$threads: decode and reduce, no output" "$noenc"
  report "threads=$threads: reduction alone (difference to decode only)" \
    "$(awk -v a="$noenc" -v b="$base" 'BEGIN {d = a - b; if (d < 1e-6) d = 1e-6; print d}')"
done
