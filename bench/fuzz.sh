#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-fuzz and runs
# each for RUNS executions (default 10 million), one after the other on one core.
#   bench/fuzz.sh [RUNS] [TARGET...]       FUZZ_SECONDS=N also ends each target after N seconds;
#                                          FUZZ_ARGS adds libFuzzer options (-max_len=16384, say)
# The corpus each run grows is kept in build-fuzz/fuzz-work/<target>/corpus, so a later run goes on
# from it; findings land beside it. The last status line of each target goes to its log.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKADO_FUZZ=ON \
      -DVELKADO_BUILD_TESTS=OFF -DVELKADO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target fuzz_targets
exec bash fuzz/run_targets.sh build-fuzz "$runs" "$@"
