#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset and runs every fuzz target for SECONDS (default 60) each, up to
# PAGETALLY_FUZZ_JOBS (default 8: all of them) targets at a time, each on one core. Inputs
# that find new paths collect in build/fuzz/runs/corpus/TARGET, starting from the seed
# corpus in fuzz/corpus/TARGET, which stays as it is. A crash, a sanitizer report, a leak,
# a timeout or a failed check stops that target, leaves the input in
# build/fuzz/runs/artifacts/TARGET/ and makes the script fail. PAGETALLY_FUZZ_RUNS names
# another place for all of this.
#
#   bash fuzz/run.sh 600                      ten minutes each
#   build/fuzz/fuzz/fuzz_paths ARTIFACT       replay one input
set -euo pipefail
seconds=${1:-60}
jobs=${PAGETALLY_FUZZ_JOBS:-8}
cd "$(dirname "$0")/.."

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

runs=${PAGETALLY_FUZZ_RUNS:-build/fuzz/runs}
targets=(reference_scan settings paths number_text document_scan terminal_text distinct_count
  extended_references report_html)

# Options of one target: the longest input worth trying, and its limits.
options() {
  case "$1" in
    reference_scan) echo "-max_len=4096" ;;
    # The reader must stay small whatever the file: any one allocation above 64 MB fails.
    settings) echo "-max_len=4096 -malloc_limit_mb=64" ;;
    paths) echo "-max_len=1024" ;;
    number_text) echo "-max_len=36" ;;
    # A document that climbs with ".." fills the work list with a thousand ever longer
    # entries, twice (both scanners): about 4 s of CPU under the sanitizers, more than 10 s
    # on a loaded machine. Later flags win, so this replaces the 10 s of every target.
    # Such inputs cost a thousand times a plain one: scheduled by their time, they are still
    # mutated, yet no longer take nearly all of it.
    # The target keeps its file system and scans from input to input, as a site worker
    # does, so an input that grows one of their tables allocates more than it frees: the
    # per-input leak check would run such an input again and then search the whole heap.
    # It is off; LeakSanitizer still searches the heap when the run ends and fails the
    # run on any block lost meanwhile, naming where it was allocated (find the input by
    # running the corpus again with -detect_leaks=1), and the asan stage of
    # scripts/test.sh checks every scan test for leaks.
    document_scan) echo "-max_len=2048 -timeout=30 -entropic_scale_per_exec_time=1 -detect_leaks=0" ;;
    terminal_text) echo "-max_len=4096" ;;
    distinct_count) echo "-max_len=8192" ;;
    # Pages as long as the ones that took the machine down (deep nesting from ~50 KB), and
    # a limit on memory that such a page passes: the readers must stay within 64 MiB of
    # the text, which the fuzzer's own memory under the sanitizers leaves room for. Inputs
    # are let grow to that length at once: left to itself libFuzzer stays near 3 KB.
    extended_references) echo "-max_len=65536 -len_control=0 -rss_limit_mb=1024 -malloc_limit_mb=128" ;;
    report_html) echo "-max_len=4096" ;;
  esac
}

# Sanitizer options of one target, before any that ASAN_OPTIONS gives.
asan_options() {
  case "$1" in
    # Every allocation and free of the scan records its stack: at 30 frames about a tenth
    # of a plain input's time. 8 still name the code that allocated or freed, and an
    # artifact replayed without this shows them whole.
    document_scan) echo "malloc_context_size=8" ;;
  esac
}

run_one() {
  local target=$1
  mkdir -p "$runs/corpus/$target" "$runs/artifacts/$target"
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
  local rc=0
  local asan
  asan=$(asan_options "$target")
  # shellcheck disable=SC2046  # the options are separate words
  ASAN_OPTIONS="$asan${ASAN_OPTIONS:+${asan:+:}$ASAN_OPTIONS}" "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$runs/artifacts/$target/" "${dict[@]}" $(options "$target") \
    "$runs/corpus/$target" "fuzz/corpus/$target" >"$runs/$target.log" 2>&1 || rc=$?
  echo "$rc" >"$runs/$target.rc"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  rm -f "$runs/$target.rc"
  run_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$runs/$target.rc" 2>/dev/null)" = 0 ]; then
    runs_done=$(grep -o 'number_of_executed_units: *[0-9]*' "$runs/$target.log" |
      grep -o '[0-9]*$' || true)
    echo "fuzz_$target: ${seconds}s, ${runs_done:-?} inputs, no finding"
  else
    failed=1
    echo "fuzz_$target: FAILED, see $runs/$target.log and $runs/artifacts/$target/" >&2
    grep -E 'ERROR|SUMMARY|^[a-z ]+: |streaming|Test unit written' \
      "$runs/$target.log" | head -20 >&2 || true
  fi
done
exit "$failed"
