#!/usr/bin/env bash
# The blurs on the benchmark's 1920x1080 frame against ImageMagick on one
# thread, its read time (convert frame.ppm null:) subtracted:
#   GaussBlur 5 passes and AntiAlias 10 passes against -blur 0x1,
#   BlurRadial 10 against -rotational-blur 10.
# Needs ImageMagick's convert (installed by hand for this measurement; the
# project does not depend on it). The benchmark table of the distortion
# routines is printed first, so the slowest one can be read off it.
# IM_CONVERT, RUNS (default 9) and MIN_TIME (default 0.3) as in
# filters-vs-imagemagick.sh.
set -euo pipefail
RUNS="${RUNS:-9}"
MIN_TIME="${MIN_TIME:-0.3}"
source "$(dirname "$0")/imagemagick-common.sh"
im_setup velto_bench_filters
"$BENCH" --write-photo="$WORK/frame.ppm"

echo "== Velto (single thread) =="
"$BENCH" --benchmark_min_time="$MIN_TIME" --benchmark_counters_tabular=true \
  --benchmark_filter='^(Warp|Moire|Swirl|Sphere|Twist|FishEye|Cylinder|Tailor|BlurRadial|Marble|Watermark|LensFire|Water|Ripple|Shake|Shadow|AntiAlias|GaussBlur|Puzzle|Ribbon|Figure)' |
  tee "$WORK/ours.txt"

ours_ms() { awk -v name="$1" '$1 == name {print $2; exit}' "$WORK/ours.txt"; }

export MAGICK_THREAD_LIMIT=1
cd "$WORK"
base=$(median_seconds "$CONVERT" frame.ppm null:)
echo
echo "== ImageMagick ($("$CONVERT" -version | head -1 | cut -d' ' -f2-3)), one thread, median of $RUNS runs, read time $(awk -v b="$base" 'BEGIN {printf "%.1f", b * 1000}') ms subtracted =="
printf '%-20s %10s %-22s %12s %8s\n' "routine" "Velto ms" "ImageMagick" "IM ms" "ratio"
for spec in "GaussBlur/5|-blur 0x1" "AntiAlias/10|-blur 0x1" "BlurRadial/10|-rotational-blur 10"; do
  name="${spec%%|*}"
  option="${spec#*|}"
  ours=$(ours_ms "$name")
  # shellcheck disable=SC2086 # the option is two words
  full=$(median_seconds "$CONVERT" frame.ppm $option null:)
  awk -v n="$name" -v op="$option" -v o="$ours" -v f="$full" -v b="$base" 'BEGIN {
    im = (f - b) * 1000; if (im < 0.001) im = 0.001
    printf "%-20s %10.2f %-22s %9.2f ms %8.2f\n", n, o, op, im, o / im }'
done
