#!/usr/bin/env bash
# Runs every fuzz target of a VELKADO_FUZZ build for a fixed number of executions over its seeds.
#   fuzz/run_targets.sh BUILD_DIR RUNS [TARGET...]
# FUZZ_SECONDS, when set, also ends each target after that many seconds; FUZZ_WORK, when set, is
# used in place of BUILD_DIR/fuzz-work; FUZZ_ARGS adds libFuzzer options (say -max_len=16384).
# New inputs go to BUILD_DIR/fuzz-work/<target>/corpus (the seeds in fuzz/corpus stay as they are),
# findings to BUILD_DIR/fuzz-work/<target>/. Prints each target's last status line; exits 1 when
# any target found a crash, a leak, a time-out or a broken property.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1 runs=$2
shift 2
targets=("$@")
((${#targets[@]})) || targets=(response_text page_rules page_scripts picture_naming settings_file stage_replies cookie_file picture_files
                                product_record product_sheet interface_replies browser_document product_lists address_list
                                list_pages)

# Scratch files of the targets (soft.dat, cookie files) on a memory file system where there is
# one: each input writes them, and a disk's syncs would slow the runs ten times.
scratch=$(mktemp -d /dev/shm/velkado-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The page rules start from the test fixtures' pages (one real JD page of the three: the fuzzer's
# input length follows the largest seed); fuzz/corpus holds each target's own seeds and findings.
seeds_of() {
  local seeds=$scratch/seeds-$1
  mkdir -p "$seeds"
  [ -d "fuzz/corpus/$1" ] && cp fuzz/corpus/"$1"/* "$seeds"/
  if [ "$1" = page_rules ]; then
    cp tests/fixtures/*.html tests/fixtures/jd-pages/jd-2024-product.html "$seeds"/
  fi
  # The script readers start from the phone pages and a shell; their own seeds hold a pageConfig
  # (a whole desktop page would make each input many times slower).
  if [ "$1" = page_scripts ]; then
    cp tests/fixtures/phone_trailing_commas.html tests/fixtures/jd_home_shell.html \
       tests/fixtures/jd-pages/jd-phone-2026-reconstructed.html "$seeds"/
  fi
  echo "$seeds"
}

failed=0
for t in "${targets[@]}"; do
  work=${FUZZ_WORK:-$build/fuzz-work}/$t
  mkdir -p "$work/corpus"
  seeds=$(seeds_of "$t")
  start=$SECONDS
  TMPDIR=$scratch "$build/fuzz/fuzz_$t" -runs="$runs" -seed=1 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 ${FUZZ_SECONDS:+-max_total_time=$FUZZ_SECONDS} ${FUZZ_ARGS:-} -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log.txt" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$')
  echo "fuzz_$t: ${execs:-?} executions in $((SECONDS - start)) s, exit $rc"
  if [ $rc -ne 0 ]; then
    failed=1
    grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$work/log.txt" | head -5
  fi
done
exit $failed
