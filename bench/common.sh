# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the benchmark scripts share, sourced by each: the build of the bench preset, a
# temporary folder that goes away with the script, and the timing helpers. A script that
# sources it runs from the repository's top, with `bin` naming the built programs.
#
#   source "$(dirname "$0")/common.sh"
#   bench_build [PACKAGES]    # unless PAGETALLY_BENCH_BUILT is set
#   bench_folder NAME         # sets data: a new folder in PAGETALLY_BENCH_TMP, TMPDIR or /tmp
#
# PAGETALLY_BENCH_QUICK=1 makes every script take small inputs and one round (`rounds N`),
# to show that the scripts still work; its figures say nothing.
set -euo pipefail
export LC_ALL=C # decimal points in $EPOCHREALTIME and awk
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# shellcheck disable=SC2034  # for the scripts that source this one
bin=$PWD/build/bench/bin
# shellcheck disable=SC2034
quick=${PAGETALLY_BENCH_QUICK:-}

# rounds N: N, or 1 for a quick run.
rounds() { if [ -n "$quick" ]; then echo 1; else echo "$1"; fi; }

# bench_build [PACKAGES]: installs the Debian packages named (beside what the build needs;
# ripgrep and GNU time are needed by the benchmarks only) and builds the bench preset,
# unless PAGETALLY_BENCH_BUILT says that a script that runs this one has done so.
# shellcheck disable=SC2120  # packages are optional
bench_build() {
  [ -n "${PAGETALLY_BENCH_BUILT:-}" ] && return
  if [ $# -gt 0 ]; then PAGETALLY_DEPS_EXTRA="$*" bash scripts/install-deps.sh; fi
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
}

# bench_folder NAME: makes the folder `data`, removed with everything in it when the script
# exits.
bench_folder() {
  local parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
  data=$(mktemp -d "$parent/pagetally-$1.XXXXXX")
  trap 'rm -rf "$data"' EXIT
}

# median [NUMBER...]: the median of the numbers given, or of those on standard input.
# shellcheck disable=SC2120  # called both ways
median() {
  if [ $# -gt 0 ]; then printf '%s\n' "$@"; else cat; fi | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# wall_seconds COMMAND...: the wall time of one run, output discarded; a failing command
# is timed too (rg exits 1 when nothing matches).
wall_seconds() {
  local t0 t1
  t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }'
}

# timed COMMAND...: "wall cpu peak" of one run: seconds, CPU seconds (user + system) and the
# peak resident memory in MiB, from GNU time; output discarded.
timed() {
  /usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -n 1 |
    awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 / 1024 }'
}

# paired PAIRS COMMAND_A -- COMMAND_B: runs A and B in turn PAIRS times and prints "ratio a b":
# the median of the rounds' time(A) / time(B), then the medians of A and of B, in seconds.
paired() {
  local pairs=$1 i t0 t1 t2
  shift
  local a=()
  while [ "$1" != "--" ]; do
    a+=("$1")
    shift
  done
  shift
  local rows=()
  for ((i = 0; i < pairs; i++)); do
    t0=$EPOCHREALTIME
    "${a[@]}" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    t2=$EPOCHREALTIME
    rows+=("$(awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN { printf "%.6f %.6f %.6f", (b - a) / (c - b), b - a, c - b }')")
  done
  local col
  for col in 1 2 3; do
    # shellcheck disable=SC2119  # the numbers come on standard input
    printf '%s ' "$(printf '%s\n' "${rows[@]}" | awk -v c="$col" '{ print $c }' | median)"
  done
  echo
}
