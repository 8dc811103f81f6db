#!/usr/bin/env bash
# `navelo-cli dump DIR --json` against `navelo-cli load DIR` on a folder of
# 2,000 PlayLists (the sample disc's PlayLists copied round), warm cache,
# runs interleaved, medians compared. Also timed, as the floor dump cannot go
# under: `find DIR --clip` for a clip no PlayList uses, which loads the folder
# and reads and parses every PlayList, printing next to nothing.
# Usage: bench/dump_speed.sh [CLI]   (default: a RelWithDebInfo build; BENCH_RUNS, default 5)
# Goal: dump <= 2 x load. Exit 0 goal met, 1 missed.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${BENCH_RUNS:-5}
if [ $# -ge 1 ]; then
  CLI=$1
else
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAVELO_TESTS=OFF -DNAVELO_BENCH=OFF >/dev/null
  cmake --build build/release --target navelo-cli >/dev/null
  CLI="$PWD/build/release/src/cli/navelo-cli"
fi

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
DISC="$SCRATCH/BIG/BDMV"
mkdir -p "$SCRATCH/BIG"
cp -r samples/DEMO/BDMV "$DISC"
rm -f "$DISC"/PLAYLIST/*.mpls
SOURCES=(samples/DEMO/BDMV/PLAYLIST/*.mpls)
for i in $(seq 0 1999); do
  cp "${SOURCES[$((i % ${#SOURCES[@]}))]}" "$DISC/PLAYLIST/$(printf %05d "$i").mpls"
done

seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

"$CLI" load "$DISC" >/dev/null 2>&1 || true  # warm the cache
loads=() dumps=() floors=()
for _ in $(seq "$RUNS"); do
  loads+=("$(seconds "$CLI" load "$DISC")")
  dumps+=("$(seconds "$CLI" dump "$DISC" --json)")
  floors+=("$(seconds "$CLI" find "$DISC" --clip 99999)")
done
LOAD=$(printf '%s\n' "${loads[@]}" | median)
DUMP=$(printf '%s\n' "${dumps[@]}" | median)
FLOOR=$(printf '%s\n' "${floors[@]}" | median)
RATIO=$(awk -v d="$DUMP" -v l="$LOAD" 'BEGIN {printf "%.2f", d / l}')
FLOOR_RATIO=$(awk -v d="$FLOOR" -v l="$LOAD" 'BEGIN {printf "%.2f", d / l}')
SIZE=$("$CLI" dump "$DISC" --json 2>/dev/null | wc -c)
echo "2000 PlayLists: load ${LOAD}s, dump --json ${DUMP}s (${SIZE} bytes), dump/load ${RATIO} (goal <= 2)"
echo "floor (load + read and parse every PlayList): ${FLOOR}s, floor/load ${FLOOR_RATIO}"
awk -v r="$RATIO" 'BEGIN {exit !(r <= 2)}'
