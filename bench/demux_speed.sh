#!/usr/bin/env bash
# One pass for every stream: `navelo-cli extract --all` against the slowest
# single-PID extraction of the same clip and against ffmpeg copying the same
# streams to separate files in one run, side by side (warm cache, runs interleaved).
# Usage: bench/demux_speed.sh   (BENCH_SIZE_MIB, BENCH_RUNS as for the shared extraction bench)
# Goals: --all <= 1.2 x the slowest single PID, and below ffmpeg; the outputs of
# --all equal the single-PID outputs byte for byte. Exit 0 goals met, 1 missed or wrong.
set -euo pipefail
cd "$(dirname "$0")/.."
SIZE_MIB=${BENCH_SIZE_MIB:-512}
RUNS=${BENCH_RUNS:-5}
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/navelo-bench
DISC="$CACHE/disc-${SIZE_MIB}M-r1/BDMV"

./tools/ensure-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAVELO_TESTS=OFF -DNAVELO_BENCH=OFF >/dev/null
cmake --build build/release --target navelo-cli >/dev/null
CLI="$PWD/build/release/src/cli/navelo-cli"
if [ ! -f "$DISC/STREAM/00001.m2ts" ]; then
  # The shared bench makes the clip once and keeps it in its cache.
  BENCH_SIZE_MIB=$SIZE_MIB BENCH_RUNS=1 ../shared/bench/extract_bench.sh >/dev/null || true
fi
[ -f "$DISC/STREAM/00001.m2ts" ] || { echo "demux bench: no bench clip in $DISC"; exit 2; }
command -v ffmpeg >/dev/null || { echo "demux bench: ffmpeg is missing"; exit 2; }

SCRATCH=$(mktemp -d "$CACHE/demux-XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# Same bytes first: --all against each single-PID extraction.
"$CLI" extract "$DISC" 00001 --all -o "$SCRATCH/all" >/dev/null
for pid in 1011 1100; do
  "$CLI" extract "$DISC" 00001 "$pid" -o "$SCRATCH/one-$pid" >/dev/null
  for f in "$SCRATCH/one-$pid"/*; do
    cmp -s "$f" "$SCRATCH/all/$(basename "$f")" || { echo "demux bench: --all differs from PID $pid ($(basename "$f"))"; exit 1; }
  done
done

declare -A times
for ((i = 0; i < RUNS; i++)); do
  for case in video audio all ffmpeg; do
    rm -rf "$SCRATCH/out"; mkdir -p "$SCRATCH/out"
    case $case in
      video) t=$(seconds "$CLI" extract "$DISC" 00001 1011 -o "$SCRATCH/out") ;;
      audio) t=$(seconds "$CLI" extract "$DISC" 00001 1100 -o "$SCRATCH/out") ;;
      all) t=$(seconds "$CLI" extract "$DISC" 00001 --all -o "$SCRATCH/out") ;;
      ffmpeg) t=$(seconds ffmpeg -nostdin -hide_banner -v error -y -i "$DISC/STREAM/00001.m2ts" \
                  -map 0:v -c copy -f h264 "$SCRATCH/out/v.264" -map 0:a -c copy -f ac3 "$SCRATCH/out/a.ac3") ;;
    esac
    times[$case]+="$t"$'\n'
  done
done
declare -A med
for case in video audio all ffmpeg; do
  med[$case]=$(printf '%s' "${times[$case]}" | median)
  printf '%-7s median %.3f s\n' "$case" "${med[$case]}"
done
awk -v v="${med[video]}" -v a="${med[audio]}" -v all="${med[all]}" -v f="${med[ffmpeg]}" 'BEGIN {
  slowest = v > a ? v : a
  printf "all / slowest single PID: %.2f (goal <= 1.2); all / ffmpeg: %.2f (goal < 1)\n", all / slowest, all / f
  if (all / slowest <= 1.2 && all / f < 1) { print "goals met"; exit 0 }
  print "goal missed"; exit 1
}'
