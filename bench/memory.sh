#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory of whole-site runs on pages built to cost memory, at one worker and at one
# worker per core: the run's memory budget must hold them all under one bound (256 MiB).
#
#   turned away   16 pages, 15 of them links to one page of 10 million distinct references
#                 that find the work list full (200 MB), classic and extended rules
#   br noise      15 pages, each pulling in a file of 8 MiB of random bytes, --compressed br
#   br scripts    15 pages, each pulling in a script of 2 MiB that compresses (Brotli at
#                 quality 11 for each at once), --compressed gzip,br
#
# Each row is one run's peak resident memory (GNU time) and wall time. With
# PAGETALLY_MEMORY_AGAINST=BINARY each case is run by that program too, in turn with this
# build's (A B, one round), its peak beside ours, and the two outputs compared byte for byte;
# PAGETALLY_MEMORY_REPORT=BINARY measures that build instead of the bench preset's.
#
#   bash bench/memory.sh     # PAGETALLY_BENCH_TMP=DIR puts the pages elsewhere (~360 MB)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

PAGETALLY_DEPS_EXTRA="time" bash scripts/install-deps.sh
if [ -z "${PAGETALLY_BENCH_BUILT:-}" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target pagetally-report >/dev/null
fi
report=${PAGETALLY_MEMORY_REPORT:-$PWD/build/bench/bin/pagetally-report}
against=${PAGETALLY_MEMORY_AGAINST:-}
bound_mib=256
cores=$(nproc)

parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
data=$(mktemp -d "$parent/pagetally-memory.XXXXXX")
trap 'rm -rf "$data"' EXIT

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $cores CPUs, bound $bound_mib MiB"
mkdir -p "$data/away" "$data/noise/files" "$data/scripts/files"
awk 'BEGIN { for (i = 0; i < 10000000; i++) printf "<img src=\"r%d\">\n", i }' >"$data/away/big.html"
for i in $(seq -w 1 15); do
  ln -s big.html "$data/away/p$i.html"
  head -c 8388608 /dev/urandom >"$data/noise/files/f$i.bin"
  printf '<img src="files/f%s.bin">\n' "$i" >"$data/noise/p$i.html"
  awk -v seed="$i" 'BEGIN { srand(seed); for (n = 0; n < 2097152; n += 16) printf "var v%06d=%03d;\n", int(rand() * 1e6), int(rand() * 1e3) }' \
    >"$data/scripts/files/s$i.js"
  printf '<script src="files/s%s.js"></script>\n' "$i" >"$data/scripts/p$i.html"
done
cat "$data"/away/big.html "$data"/noise/files/* "$data"/scripts/files/* >/dev/null

# run BINARY OUT ARGS...: "peak-MiB seconds" of one run; its standard output into OUT.
run() {
  local binary=$1 out=$2
  shift 2
  /usr/bin/time -f '%M %e' "$binary" --lang English "$@" 2>&1 >"$out" | tail -n 1 |
    awk '{ printf "%.0f %.2f\n", $1 / 1024, $2 }'
}

cases=(
  "turned away, classic|--site $data/away"
  "turned away, extended|--site $data/away --refs extended"
  "br noise|--site $data/noise --compressed br"
  "br scripts|--site $data/scripts --compressed gzip,br"
)
if [ -n "$against" ]; then
  printf '   %-24s %5s %10s %9s %10s %9s %9s %8s\n' case jobs "MiB" s "other MiB" "other s" output bound
else
  printf '   %-24s %5s %10s %9s %8s\n' case jobs "MiB" s bound
fi
missed=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  for jobs in 1 "$cores"; do
    read -r mib seconds < <(run "$report" "$data/ours" "${args[@]}" --jobs "$jobs")
    verdict=$(awk -v m="$mib" -v b="$bound_mib" 'BEGIN { print (m <= b) ? "ok" : "MISSED" }')
    [ "$verdict" = ok ] || missed=1
    if [ -n "$against" ]; then
      read -r other_mib other_seconds < <(run "$against" "$data/theirs" "${args[@]}" --jobs "$jobs")
      same=$(cmp -s "$data/ours" "$data/theirs" && echo same || echo DIFFERS)
      [ "$same" = same ] || missed=1
      printf '   %-24s %5s %10s %9s %10s %9s %9s %8s\n' "$name" "$jobs" "$mib" "$seconds" \
        "$other_mib" "$other_seconds" "$same" "$verdict"
    else
      printf '   %-24s %5s %10s %9s %8s\n' "$name" "$jobs" "$mib" "$seconds" "$verdict"
    fi
  done
done
exit "$missed"
