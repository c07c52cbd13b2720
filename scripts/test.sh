#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a normal build, then every test again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the thread tests (worker pool,
# download job, the session's commands, velkado-cli, the connection pool, the window and its
# threads, the login browser and its page reads) under ThreadSanitizer. After the normal build the Debian
# package is made from it and checked unpacked (it is never installed here).
# VELKADO_QUICK=1 skips the sanitizer builds (for quick local loops).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

# Compiles are kept in the machine's ccache, shared by every checkout (paths are taken relative to
# the checkout), so a run after a small change recompiles only what changed.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

build_and_test() {  # dir, sanitizers, ctest args...
  local dir=$1 san=$2; shift 2
  cmake -S . -B "$dir" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKADO_SANITIZE="$san" \
        -DVELKADO_BUILD_BENCH=$([ -z "$san" ] && echo ON || echo OFF) >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

echo "== Normal build: all tests"
build_and_test build ""

echo "== Debian package from the normal build: contents, programs run unpacked, menu entry, AppStream, lintian"
deb=$(bash scripts/package.sh | tail -n 1)
bash tests/package/check_deb.sh "$deb" "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"
lintian --fail-on error --display-info "$deb"

if [ "${VELKADO_QUICK:-0}" != 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: every test"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build_and_test build-asan "address;undefined"
fi

if [ "${VELKADO_QUICK:-0}" != 1 ]; then
  echo "== Fuzz smoke: each parser of outside input for a fixed number of inputs (bench/fuzz.sh runs them long)"
  cmake -S . -B build-fuzz "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKADO_FUZZ=ON \
        -DVELKADO_BUILD_TESTS=OFF -DVELKADO_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
  # A fresh corpus each time, so the smoke stays as short as on a new checkout.
  rm -rf build-fuzz/fuzz-smoke
  FUZZ_WORK=build-fuzz/fuzz-smoke bash fuzz/run_targets.sh build-fuzz 1000
fi

if [ "${VELKADO_QUICK:-0}" != 1 ]; then
  echo "== ThreadSanitizer: the pace of page reads, connection pool, cookies, worker pool, download job, session, velkado-cli, the window, the login browser and its page reads"
  # Only the targets these tests need; velkado-cli and velkado are built with them and checked as
  # child processes. login_tests gives the sanitizer its own options for Chromium, which is not
  # built with it (tests/ui/webengine_sanitizer_options.cpp), and hands them to those children.
  cmake -S . -B build-tsan "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKADO_SANITIZE=thread -DVELKADO_BUILD_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target core_tests net_tests download_tests session_tests cli_tests ui_tests login_tests
  # Qt itself is not instrumented: its inner moves are left out (see the file).
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/ui/tsan.supp
  (cd build-tsan && ctest --output-on-failure -j "$jobs" \
     -R '^(PagePace|PageReadGate|ConnectionReuseTest|CookieStoreTest|PicturePoolTest|DownloadJobTest|CommandTest|SessionRoadTest|ProductListTest|PictureChecksTest|CliTest|TerminalWindowTest|ProgressBarLineTest|MainWindowTest|AlbumGridTest|WindowThreadCalls|SplashScreen|MenuCommandsTest|MenuCommandsWithoutManual|ManualFile|SettingsDialogsTest|SearchFilterTest|GridExportTest|LoginBrowserTest|BrowserPageReaderTest|BrowserReadingWindowTest|CliBrowserListsTest)\.')
fi
