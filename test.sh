#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./tools/ensure-deps.sh
# Builds in other clones of the project share compiled objects through ccache.
export CCACHE_BASEDIR="$(cd .. && pwd)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAVELO_SANITIZE=ON >/dev/null
cmake --build build/test -j "$(nproc)"

# Every fuzz harness over its seeds, in its own clang tree: a reader that
# regressed on a real or once-failing file fails here.
./fuzz/run.sh --seeds

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
