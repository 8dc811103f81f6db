#!/usr/bin/env bash
# Fuzzes one reader.
#   fuzz/run.sh                  the harness names, one a line
#   fuzz/run.sh NAME SECONDS     builds, then fuzzes NAME for SECONDS from its seeds;
#                                SECONDS 0 only runs the seeds once
#   fuzz/run.sh --seeds          every harness over its seeds once (what ./test.sh does)
# Exits 0 when nothing was found; otherwise prints the failing input's path and exits 1.
# Extra arguments after SECONDS go to libFuzzer (e.g. -runs=1000000).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
corpus="${NAVELO_CORPUS_DIR:-$root/../shared/corpus}"
sample="$root/samples/DEMO/BDMV"

harnesses=(index movie_object playlist clip sound bdjo exd chapters wav ts_pass command_text ig_segments ig_composition rle)

if [ $# -eq 0 ]; then
  printf '%s\n' "${harnesses[@]}"
  exit 0
fi
if [ "$1" = "--seeds" ]; then
  # One build for all harnesses, so that both cores work on it.
  "$0" --build
  failed=0
  for h in "${harnesses[@]}"; do
    "$0" "$h" 0 >/dev/null || failed=1
  done
  if [ "$failed" -ne 0 ]; then exit 1; fi
  echo "fuzz seeds: ${#harnesses[@]} harnesses, nothing found"
  exit 0
fi
build="$root/build/fuzz"
configure() {
  "$root/tools/ensure-deps.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DNAVELO_FUZZ=ON -DNAVELO_GUI=OFF -DNAVELO_TESTS=OFF -DNAVELO_BENCH=OFF >/dev/null
  fi
}
if [ "$1" = "--build" ]; then
  configure
  cmake --build "$build" --target $(printf 'fuzz_%s ' "${harnesses[@]}") -j "$(nproc)" >/dev/null
  exit 0
fi
if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh [NAME SECONDS [libFuzzer options...]]" >&2
  exit 2
fi
name="$1"
seconds="$2"
shift 2
if ! printf '%s\n' "${harnesses[@]}" | grep -qx -- "$name"; then
  echo "No harness named $name; these exist:" >&2
  printf '%s\n' "${harnesses[@]}" >&2
  exit 2
fi
case "$seconds" in ''|*[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 2 ;; esac

configure
cmake --build "$build" --target "fuzz_$name" -j "$(nproc)" >/dev/null

# Seeds: the few committed for this harness, and real files gathered afresh
# from the corpus and the sample disc (never kept in the project).
seeds="$build/seeds/$name"
rm -rf "$seeds"
mkdir -p "$seeds"
if [ -d "$here/seeds/$name" ]; then cp "$here/seeds/$name"/* "$seeds/" 2>/dev/null || true; fi
gather() {  # gather PATTERN...: files of the corpus and the sample disc whose names match
  local n=0 f
  for pattern in "$@"; do
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      cp "$f" "$seeds/real-$n-$(basename "$f")"
    done < <(find "$corpus" "$sample" -type f -iname "$pattern" -print0 2>/dev/null)
  done
}
case "$name" in
  index) gather index.bdmv ;;
  movie_object) gather MovieObject.bdmv ;;
  playlist) gather '*.mpls' ;;
  clip) gather '*.clpi' ;;
  sound) gather sound.bdmv ;;
  bdjo) gather '*.bdjo' ;;
  ts_pass)
    # Three option bytes (PID 0x1011 or 0x1100, both count modes), then the first packets of each stream.
    n=0
    while IFS= read -r -d '' f; do
      [ -s "$f" ] || continue
      n=$((n + 1))
      for opts in '\x10\x11\x00' '\x11\x00\x01' '\x10\x11\x0e'; do
        { printf "$opts"; head -c 38400 "$f"; } > "$seeds/real-$n-$RANDOM.ts"
      done
    done < <(find "$corpus" "$sample" -type f \( -iname '*.m2ts' -o -iname '*.mts' \) -print0 2>/dev/null)
    ;;
  exd)
    # The ExtensionData() blocks of real index.bdmv and PlayList files, cut out where their headers say.
    n=0
    while IFS= read -r -d '' f; do
      case "$(basename "$f")" in index.bdmv) at=12 ;; *) at=16 ;; esac
      start=$(od -An -tu1 -j "$at" -N4 "$f" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
      [ -n "$start" ] && [ "$start" -gt 0 ] || continue
      n=$((n + 1))
      tail -c +"$((start + 1))" "$f" > "$seeds/real-$n.exd"
    done < <(find "$corpus" "$sample" -type f \( -name index.bdmv -o -iname '*.mpls' \) -print0 2>/dev/null)
    ;;
  command_text)
    # Command words as a MovieObject.bdmv holds them: the files themselves line up often enough.
    gather MovieObject.bdmv ;;
  ig_segments | ig_composition | rle)
    # Graphics streams: the demuxed IG menus, the PG streams (same palette and
    # object segments) and the sample disc's menu, cut as each harness reads them.
    streams="$build/seeds/$name-streams"
    rm -rf "$streams"
    mkdir -p "$streams"
    cli="$root/build/test/src/cli/navelo-cli"
    if [ -x "$cli" ] && [ -d "$sample" ]; then
      "$cli" extract "$sample" 00006 1400 -o "$streams" >/dev/null 2>&1 || true
    fi
    n=0
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      base="$seeds/real-$n-$(basename "$f")"
      case "$name" in
        ig_segments) perl "$here/ig_seeds.pl" segments "$f" > "$base" ;;
        ig_composition) perl "$here/ig_seeds.pl" ics "$f" > "$base" ;;
        rle) for i in 0 1 2 3; do perl "$here/ig_seeds.pl" rle "$f" "$i" > "$base-$i"; done ;;
      esac
    done < <(find "$corpus/ig" "$corpus/pgs" "$streams" -type f \( -iname '*.mnu' -o -iname '*.sup' -o -iname '*.raw' -o -iname '*.ies*' \) -print0 2>/dev/null)
    if [ "$name" = ig_composition ]; then gather ics_menu.bin; fi
    find "$seeds" -type f -empty -delete
    rm -rf "$streams"
    ;;
esac

work="$build/work/$name"
findings="$build/findings/$name"
if [ "$seconds" -eq 0 ]; then findings="$build/findings/$name-seeds"; fi
mkdir -p "$work" "$findings"
rm -f "$findings"/*
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
common=(-artifact_prefix="$findings/" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1)
log="$findings.log"
status=0
if [ "$seconds" -eq 0 ]; then
  "$build/fuzz/fuzz_$name" "${common[@]}" -runs=0 "$@" "$seeds" >"$log" 2>&1 || status=$?
else
  "$build/fuzz/fuzz_$name" "${common[@]}" -max_total_time="$seconds" "$@" "$work" "$seeds" >"$log" 2>&1 || status=$?
fi
failed=$(find "$findings" -type f | head -n 20)
if [ "$status" -ne 0 ] || [ -n "$failed" ]; then
  echo "fuzz $name: failure (exit $status); log: $log" >&2
  grep -E "^(==[0-9]+==ERROR|SUMMARY|round trip failed)" "$log" | head -n 5 >&2 || true
  if [ -n "$failed" ]; then printf '%s\n' "$failed"; fi
  exit 1
fi
grep -E "^stat::(number_of_executed_units|peak_rss_mb)|cov: " "$log" | tail -n 3 || true
echo "fuzz $name: nothing found"
