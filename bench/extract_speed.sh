#!/usr/bin/env bash
# Extraction against ffmpeg and a plain read of the same clip, with an
# optimised navelo-cli: builds it, then runs the shared extraction benchmark.
# Usage: bench/extract_speed.sh   (environment as the shared script documents)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/ensure-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAVELO_TESTS=OFF -DNAVELO_BENCH=OFF >/dev/null
cmake --build build/release --target navelo-cli
exec ../shared/bench/extract_bench.sh "$PWD/build/release/src/cli/navelo-cli"
