#!/usr/bin/env bash
# One benchmark run: builds the bench preset, writes the three generated sites into a
# temporary directory, times pagetally-report on each against cat and single-threaded
# ripgrep over the same files (page cache warm, medians of several runs), measures peak
# memory, checks that the streaming and literal scanners agree on every file, runs the
# scanner micro-benchmarks, and removes the sites again.
#
#   bash bench/run.sh            # PAGETALLY_BENCH_TMP=DIR puts the sites elsewhere
set -euo pipefail
export LC_ALL=C # decimal points in $EPOCHREALTIME and awk
cd "$(dirname "$0")/.."

# ripgrep and GNU time are needed here only, not for building or testing.
PAGETALLY_DEPS_EXTRA="ripgrep time" bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=$PWD/build/bench/bin

parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
need_kib=$((3800 * 1024))
free_kib=$(df -Pk "$parent" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "bench: $parent has $((free_kib / 1024)) MiB free; the sites need about 3.8 GiB" >&2
  exit 1
fi
data=$(mktemp -d "$parent/pagetally-bench.XXXXXX")
trap 'rm -rf "$data"' EXIT

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "== generating sites in $data"
"$bin/make-sites" "$data"

tokens=(-e src= -e SRC= -e background= -e BACKGROUND= -e 'include (')

# median_seconds RUNS COMMAND...: the median wall time of RUNS runs, output discarded.
median_seconds() {
  local runs=$1 i t0 t1
  shift
  local times=()
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true # rg exits 1 when nothing matches
    t1=$EPOCHREALTIME
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# peak_mib COMMAND...: the peak resident memory of one run, in MiB.
peak_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "ok" : "MISSED" }'; }

results=()
# bench_site NAME RUNS DOCUMENT FILE...: FILE... are the files that the report reads.
bench_site() {
  local name=$1 runs=$2 document=$3
  shift 3
  local files=("$@")
  local bytes
  bytes=$(cat "${files[@]}" | wc -c)
  cat "${files[@]}" >/dev/null # warm the page cache
  echo
  echo "== $name: ${#files[@]} files, $((bytes / 1024 / 1024)) MiB, $runs runs each"
  # Only the summary: a chance token in random bytes names a file of random bytes.
  "$bin/pagetally-report" --lang English "$document" |
    grep -aE '^(Processed|Absent|Total|Total size|List full, not followed): ' |
    sed 's/^/   report: /'
  local t_cat t_rg t_rep m_cat m_rg m_rep
  t_cat=$(median_seconds "$runs" cat "${files[@]}")
  t_rg=$(median_seconds "$runs" rg -j1 -a -c -F "${tokens[@]}" "${files[@]}")
  t_rep=$(median_seconds "$runs" "$bin/pagetally-report" --lang English "$document")
  m_cat=$(peak_mib cat "${files[@]}")
  m_rg=$(peak_mib rg -j1 -a -c -F "${tokens[@]}" "${files[@]}")
  m_rep=$(peak_mib "$bin/pagetally-report" --lang English "$document")
  printf '   %-18s %10s %10s\n' "" "median s" "peak MiB"
  printf '   %-18s %10.4f %10s\n' "cat" "$t_cat" "$m_cat" "rg -j1" "$t_rg" "$m_rg" \
    "pagetally-report" "$t_rep" "$m_rep"
  printf '   report / cat = %s, report / rg = %s\n' "$(ratio "$t_rep" "$t_cat")" \
    "$(ratio "$t_rep" "$t_rg")"
  eval "${name}_rep=$t_rep ${name}_cat=$t_cat ${name}_rg=$t_rg ${name}_mem=$m_rep"
}

media_files=("$data/media/index.html" "$data"/media/img/*)
linked_files=("$data"/linked/*.html "$data"/linked/img/*)
big_files=("$data/big/big.html" "$data"/big/small*.gif)

bench_site media 5 "$data/media/index.html" "${media_files[@]}"
bench_site linked 15 "$data/linked/d0000.html" "${linked_files[@]}"
bench_site big 3 "$data/big/big.html" "${big_files[@]}"

echo
# Memory only: the list fills at once, and the count of the rest must stay bounded.
turned_bytes=$(wc -c <"$data/turned/index.html")
echo "== turned away: one document of $((turned_bytes / 1024 / 1024)) MiB, 30 M distinct references"
"$bin/pagetally-report" --lang English "$data/turned/index.html" | tail -n 1 | sed 's/^/   report: /'
turned_s=$(median_seconds 3 "$bin/pagetally-report" --lang English "$data/turned/index.html")
turned_mem=$(peak_mib "$bin/pagetally-report" --lang English "$data/turned/index.html")
printf '   pagetally-report %10.4f s %10s MiB\n' "$turned_s" "$turned_mem"

echo
echo "== streaming and literal scanners on every file"
agree=ok
"$bin/scanner-agree" "${media_files[@]}" "${linked_files[@]}" "${big_files[@]}" || agree=MISSED

echo
echo "== scanner alone, in memory (Google Benchmark)"
"$bin/scanner_bench" --benchmark_min_time=0.5 2>&1 | grep -v 'Library was built as DEBUG'

echo
echo "== targets"
r=$(ratio "$media_rep" "$media_rg")
printf '   %-44s %6s  <= 1.0   %s\n' "media: report / rg -j1" "$r" "$(verdict "$r" 1.0)"
r=$(ratio "$media_rep" "$media_cat")
printf '   %-44s %6s  <= 2.0   %s\n' "media: report / cat" "$r" "$(verdict "$r" 2.0)"
r=$(ratio "$linked_rep" "$linked_cat")
printf '   %-44s %6s  <= 3.0   %s\n' "linked: report / cat" "$r" "$(verdict "$r" 3.0)"
printf '   %-44s %6s  <= 64    %s\n' "big single line: report peak MiB" "$big_mem" \
  "$(verdict "$big_mem" 64)"
printf '   %-44s %6s  <= 64    %s\n' "30 M turned away: report peak MiB" "$turned_mem" \
  "$(verdict "$turned_mem" 64)"
printf '   %-44s %6s           %s\n' "streaming and literal agree" "" "$agree"

PAGETALLY_BENCH_BUILT=1 bash bench/site.sh
