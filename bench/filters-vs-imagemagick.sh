#!/usr/bin/env bash
# The 3x3 kernel filters (Soften, Emboss, Sharpness, every type, at the
# dialogs' start amounts) on the benchmark's 1920x1080 frame: our figures
# from the benchmark program, then ImageMagick's
#   convert frame.ppm -morphology Convolve '3x3:k0,...,k8' null:
# with the same kernel (integer kernels divided by their divisor), on one
# thread, its read time (convert frame.ppm null:) subtracted. Needs Debian's
# imagemagick package (installed by hand for this measurement; the project
# does not depend on it). The whole benchmark table is printed first.
# IM_CONVERT picks the convert program (default: /usr/bin/convert); RUNS sets
# the number of timed runs (default 9); MIN_TIME the benchmark's minimum time
# per routine in seconds (default 0.3).
set -euo pipefail
RUNS="${RUNS:-9}"
MIN_TIME="${MIN_TIME:-0.3}"
source "$(dirname "$0")/imagemagick-common.sh"
im_setup velto_bench_filters
"$BENCH" --write-photo="$WORK/frame.ppm"

echo "== Velto (single thread) =="
"$BENCH" --benchmark_min_time="$MIN_TIME" --benchmark_counters_tabular=true | tee "$WORK/ours.txt"

# Our time in ms of one benchmark line of the table.
ours_ms() { awk -v name="$1" '$1 == name {print $2; exit}' "$WORK/ours.txt"; }

# The kernel of a routine, type and amount as ImageMagick's text, integer
# kernels divided by their divisor.
kernel() { # routine type amount
  local a=$3 k d=1
  case "$1/$2" in
    Soften/0) k="2 2 2 2 $((a / 15 - 1)) 2 2 2 2"; d=16 ;;
    Soften/1) k="3 3 3 3 $((a / 5 + 7)) 3 3 3 3"; d=32 ;;
    Soften/2) k="0 1 0 1 $((a / 15 + 1)) 1 0 1 0"; d=6 ;;
    Soften/3) k="5 0 0 0 0 0 0 0 5"; d=10 ;;
    Soften/4) k="0.111 0.111 0.111 0.111 0.111 0.111 0.111 0.111 0.111"; d=0.999 ;;
    Soften/5) k="0.0625 0.125 0.0625 0.125 0.25 0.125 0.0625 0.125 0.0625" ;;
    Emboss/0) k="1 0 1 0 $((a / 30 - 1)) 0 1 0 -2" ;;
    Emboss/1) k="1 1 1 1 $((a / 25 - 3)) 1 -1 -1 -1" ;;
    Emboss/2) k="1 2 1 0 0 0 -1 -2 -1" ;;
    Emboss/3) k="1 0 -1 2 0 -2 1 0 -1" ;;
    Emboss/4) k="1 1 1 0 0 0 -1 -1 -1" ;;
    Emboss/5) k="1 0 -1 1 0 -1 1 0 -1" ;;
    Sharpness/0) k="-1 -1 -1 -1 $((a / 10 + 15)) -1 -1 -1 -1"; d=8 ;;
    Sharpness/1) k="0 -1 0 -1 $((a / 20 + 5)) -1 0 -1 0" ;;
    Sharpness/2) k="0 -1 0 -1 5 -1 0 -1 0" ;;
    Sharpness/3) k="-1 -1 -1 -1 9 -1 -1 -1 -1" ;;
  esac
  echo "$k" | awk -v d="$d" '{s = "3x3:"; for (i = 1; i <= 9; i++) s = s (i > 1 ? "," : "") ($i / d); print s}'
}

export MAGICK_THREAD_LIMIT=1
cd "$WORK"
base=$(median_seconds "$CONVERT" frame.ppm null:)
echo
echo "== ImageMagick ($("$CONVERT" -version | head -1 | cut -d' ' -f2-3)), one thread, median of $RUNS runs, read time $(awk -v b="$base" 'BEGIN {printf "%.1f", b * 1000}') ms subtracted =="
printf '%-28s %10s %12s %8s\n' "routine" "Velto ms" "ImageMagick" "ratio"
for spec in Soften:6:25 Emboss:6:40 Sharpness:4:10; do
  IFS=: read -r routine types amount <<<"$spec"
  for ((t = 0; t < types; t++)); do
    name="$routine/type:$t/amount:$amount"
    ours=$(ours_ms "$name")
    full=$(median_seconds "$CONVERT" frame.ppm -morphology Convolve "$(kernel "$routine" "$t" "$amount")" null:)
    awk -v n="$name" -v o="$ours" -v f="$full" -v b="$base" 'BEGIN {
      im = (f - b) * 1000; if (im < 0.001) im = 0.001
      printf "%-28s %10.2f %9.2f ms %8.2f\n", n, o, im, o / im }'
  done
done

# The large edge filter (type 0, amount 100: a 21x21 kernel of -1 with 440
# in the centre) against the same kernel in ImageMagick, and oil paint at
# radius 5 with 255 levels against its paint operator of radius 5.
laplace21=$(awk 'BEGIN {s = "21x21:"; for (i = 0; i < 441; i++) s = s (i ? "," : "") (i == 220 ? 440 : -1); print s}')
for spec in "DetectEdge/type:0/amount:100|-morphology|Convolve|$laplace21" "OilPaint/255/radius:5|-paint|5"; do
  IFS='|' read -r name op a1 a2 <<<"$spec"
  ours=$(ours_ms "$name")
  if [[ -n "${a2:-}" ]]; then
    full=$(median_seconds "$CONVERT" frame.ppm "$op" "$a1" "$a2" null:)
  else
    full=$(median_seconds "$CONVERT" frame.ppm "$op" "$a1" null:)
  fi
  awk -v n="$name" -v o="$ours" -v f="$full" -v b="$base" 'BEGIN {
    im = (f - b) * 1000; if (im < 0.001) im = 0.001
    printf "%-28s %10.2f %9.2f ms %8.2f\n", n, o, im, o / im }'
done
