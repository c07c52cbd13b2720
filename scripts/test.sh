#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a normal build, then the core tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
# VELKADO_QUICK=1 skips the sanitizer build (for quick local loops).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

build_and_test() {  # dir, sanitizers, ctest args...
  local dir=$1 san=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKADO_SANITIZE="$san" \
        -DVELKADO_BUILD_BENCH=$([ -z "$san" ] && echo ON || echo OFF) >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

echo "== Normal build: all tests"
build_and_test build ""

if [ "${VELKADO_QUICK:-0}" != 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: core tests"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build_and_test build-asan "address;undefined"
fi
