#!/usr/bin/env bash
# The paint editor's fills on the benchmark's 1920x1080 picture against
# ImageMagick on one thread, its read time (convert frame.ppm null:)
# subtracted:
#   the flood fill of the wall       against -draw 'color x,y floodfill';
#   the similar-colour fill, tol. 10 against -fuzz 4% -opaque (4% of the
#                                    range is about 10 of 255).
# The two similar-colour rules differ (ours takes each channel within the
# tolerance, ImageMagick a distance over the three), so the pixels they
# change differ a little; the work is the same pass over the picture.
# ImageMagick is installed from the Debian package when it is missing.
# IM_CONVERT, RUNS (default 9) and MIN_TIME (default 0.3) as in
# filters-vs-imagemagick.sh.
set -euo pipefail
RUNS="${RUNS:-9}"
MIN_TIME="${MIN_TIME:-0.3}"
if [ -z "${IM_CONVERT:-}" ] && ! command -v convert >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get install -y --no-install-recommends imagemagick
  else
    sudo apt-get install -y --no-install-recommends imagemagick
  fi
fi
source "$(dirname "$0")/imagemagick-common.sh"
im_setup velto_bench_fill
"$BENCH" --write-photo="$WORK/frame.ppm"
read -r flood similar colour < <("$BENCH" --print-seeds)

echo "== Velto (single thread) =="
"$BENCH" --benchmark_min_time="$MIN_TIME" --benchmark_counters_tabular=true | tee "$WORK/ours.txt"

ours_ms() { awk -v name="$1" '$1 == name {print $2; exit}' "$WORK/ours.txt"; }

export MAGICK_THREAD_LIMIT=1
cd "$WORK"
base=$(median_seconds "$CONVERT" frame.ppm null:)
echo
echo "== ImageMagick ($("$CONVERT" -version | head -1 | cut -d' ' -f2-3)), one thread, median of $RUNS runs, read time $(awk -v b="$base" 'BEGIN {printf "%.1f", b * 1000}') ms subtracted =="
printf '%-22s %10s %12s %8s\n' "fill" "Velto ms" "IM ms" "ratio"
report() {
  local name="$1"
  shift
  local ours full
  ours=$(ours_ms "$name")
  full=$(median_seconds "$CONVERT" "$@")
  awk -v n="$name" -v o="$ours" -v f="$full" -v b="$base" 'BEGIN {
    im = (f - b) * 1000; if (im < 0.001) im = 0.001
    printf "%-22s %10.2f %9.2f ms %8.2f\n", n, o, im, o / im }'
}
report BM_FloodFill frame.ppm -fill red -draw "color $flood floodfill" null:
report BM_SimilarColorFill frame.ppm -fuzz 4% -fill red -opaque "$colour" null:
echo "(seeds: flood $flood, similar colour $similar $colour)"
