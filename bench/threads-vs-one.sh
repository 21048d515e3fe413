#!/usr/bin/env bash
# All cores against one, measured back to back, on the jobs whose threads
# once cost more than they gave:
#   1. a GIF of FRAMES_SMALL (100,000) small frames loaded and saved
#      (velto_bench_gif-many-frames: 1x1 frames on a global table, and
#      32x24 frames with local tables and control extensions), in-process,
#      one coding thread against all cores;
#   2. the folder batch (veltoru <folder> /w=../h=../x, and optimised with
#      /с=1/) on FRAMES (1000) frames of WIDTHxHEIGHT (1280x720) flat
#      user-interface PNG files and photo-like JPEG files (made by
#      velto_bench_gif-build), on a screen recording when REC names its
#      folder (screen-recording-vs-peers.sh with FRAMES=1000 KEEP=1 makes
#      one), and on FRAMES_SMALL (100,000) photo-like JPEG files of 16x16,
#      pinned to one core (taskset -c ONE, default 0) and then to each count
#      of CORES (default 2 4 8, those up to nproc): wall time, CPU time and
#      peak memory (GNU time's maximum resident set), which must stay under
#      1 GiB, and whether the file is byte for byte the one-core file.
#      REPEAT (default 1) runs every count that many times, the counts in
#      turn each round, so that a change in the machine's load falls on all
#      of them alike; each line then gives the median wall and CPU times and
#      the highest peak, and each count's wall time against one core's;
#   3. a GIF project of FRAMES of those frames (half of each set) opened,
#      rendered again and its GIF created (velto_bench_open), pinned to one
#      core and then free on all.
# Every figure is printed with the load average of the minute before it
# (other work on the machine slows the runs). PARTS (default "1 2 3") runs
# only the parts it names. Not run by CI. WORK keeps the
# frame sets between runs (KEEP=1 keeps it).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
FRAMES="${FRAMES:-1000}"
FRAMES_SMALL="${FRAMES_SMALL:-100000}"
WIDTH="${WIDTH:-1280}"
HEIGHT="${HEIGHT:-720}"
ONE="${ONE:-0}"
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=ON >/dev/null
cmake --build "$BUILD" --target veltoru velto_bench_gif-build velto_bench_gif-many-frames velto_bench_open >/dev/null
WORK="${WORK:-$(mktemp -d)}"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
all=$(nproc)
load() { cut -d' ' -f1 /proc/loadavg; }
echo "cores: $all; load: $(cut -d' ' -f1-3 /proc/loadavg)"

PARTS=" ${PARTS:-1 2 3} "
part() { [[ "$PARTS" == *" $1 "* ]]; }

if part 1; then
echo "== 1. $FRAMES_SMALL small frames, load and save"
stdbuf -oL "$BUILD/bench/velto_bench_gif-many-frames" --frames="$FRAMES_SMALL" | while IFS= read -r l; do echo "$l  load $(load)"; done
fi

echo "== 2. the folder batch, $FRAMES frames of ${WIDTH}x${HEIGHT}"
for set in ui photo-jpeg; do
  [ -d "$WORK/sets/$set" ] || "$BUILD/bench/velto_bench_gif-build" make-sets "$WORK/sets" "$FRAMES" "$WIDTH" "$HEIGHT" "$set"
done
[ -d "$WORK/small/photo-jpeg" ] ||
  "$BUILD/bench/velto_bench_gif-build" make-sets "$WORK/small" "$FRAMES_SMALL" 16 16 photo-jpeg
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" \
  XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/home/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
REPEAT="${REPEAT:-1}"
run() { # label, pin (taskset core list or ""), command...; appends "wall cpu kilobytes load" to $WORK/runs/<label>
  local label="$1" pin="$2" w u s kb
  shift 2
  local prefix=()
  [ -z "$pin" ] || prefix=(taskset -c "$pin")
  "${prefix[@]}" /usr/bin/time -f '%e %U %S %M' -o "$WORK/time.txt" "$@" >/dev/null 2>&1 || echo "  (failed: $label)" >&2
  read -r w u s kb < <(tail -n 1 "$WORK/time.txt")
  echo "$w $(echo "$u + $s" | bc -l) $kb $(load)" >>"$WORK/runs/$label"
}
median() { # column of $WORK/runs/<label>
  awk -v c="$2" '{print $c}' "$WORK/runs/$1" | sort -g | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}
CORES="${CORES:-2 4 8}"
batch() { # label, folder, switches
  local label="$1" folder="$2" switches="$3" n r counts=(1)
  for n in $CORES; do
    [ "$n" -le "$all" ] && counts+=("$n")
  done
  rm -rf "$WORK/runs" && mkdir -p "$WORK/runs"
  local other=0
  for ((r = 0; r < REPEAT; ++r)); do
    run 1 "$ONE" "$BUILD/app/veltoru" "$folder" "$switches" "$WORK/one.gif"
    for n in "${counts[@]:1}"; do
      run "$n" "0-$((n - 1))" "$BUILD/app/veltoru" "$folder" "$switches" "$WORK/out.gif"
      cmp -s "$WORK/one.gif" "$WORK/out.gif" || other=1
    done
  done
  local one
  one=$(median 1 1)
  for n in "${counts[@]}"; do
    printf '%-40s %7.2f s  cpu %7.2f s %8.1f MiB  %4.2fx one core  load %s-%s\n' "$label, $n core$([ "$n" = 1 ] || echo s)" \
      "$(median "$n" 1)" "$(median "$n" 2)" "$(sort -g -k3 "$WORK/runs/$n" | tail -n 1 | awk '{print $3 / 1024}')" \
      "$(echo "$one / $(median "$n" 1)" | bc -l)" "$(sort -g -k4 "$WORK/runs/$n" | head -n 1 | awk '{print $4}')" \
      "$(sort -g -k4 "$WORK/runs/$n" | tail -n 1 | awk '{print $4}')"
  done
  echo "  $(stat -c %s "$WORK/one.gif" 2>/dev/null || echo 0) bytes; $([ "$other" = 0 ] && echo "same file on every count" || echo "OTHER FILE than on 1 core")"
  rm -f "$WORK/one.gif" "$WORK/out.gif"
}
folders=("ui:$WORK/sets/ui:$WIDTH:$HEIGHT" "photo-jpeg:$WORK/sets/photo-jpeg:$WIDTH:$HEIGHT")
[ -z "${REC:-}" ] || folders+=("screen recording:$REC:$WIDTH:$HEIGHT")
folders+=("16x16 photo-jpeg x $FRAMES_SMALL:$WORK/small/photo-jpeg:16:16")
for entry in "${folders[@]}"; do
  part 2 || break
  IFS=: read -r set folder width height <<<"$entry"
  for mode in plain optimised; do
    switches="/w=$width/h=$height/x"
    [ "$mode" = plain ] || switches="/с=1$switches"
    batch "$set, $mode" "$folder" "$switches"
  done
done

part 3 || exit 0
echo "== 3. a GIF project of those frames opened, every frame rendered again, its GIF created"
half=$((FRAMES / 2))
for set in ui photo-jpeg; do
  [ -d "$WORK/half/$set" ] || { mkdir -p "$WORK/half/$set" && ls "$WORK/sets/$set" | head -n "$half" |
    while read -r f; do ln -s "$WORK/sets/$set/$f" "$WORK/half/$set/$f"; done; }
done
"$BUILD/bench/velto_bench_open" make "$WORK/p.mcp" 1 "$WORK/half/photo-jpeg" "$WORK/half/ui" >/dev/null
for pin in "$ONE" ""; do
  echo "-- $([ -n "$pin" ] && echo "1 core" || echo "$all cores")"
  prefix=()
  [ -z "$pin" ] || prefix=(taskset -c "$pin")
  "${prefix[@]}" stdbuf -oL "$BUILD/bench/velto_bench_open" open "$WORK/p.mcp" 0 "$WORK/out.gif" |
    while IFS= read -r l; do echo "$l  load $(load)"; done
  rm -f "$WORK/out.gif"
done
