#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One benchmark run: builds the bench preset, writes the four generated sites into a
# temporary directory, times pagetally-report on each against cat and single-threaded
# ripgrep over the same files (page cache warm, run in turn, medians of ratios), measures peak
# memory, checks that the streaming and literal scanners agree on every file, runs the
# scanner micro-benchmarks, and removes the sites again; then the whole-site benchmarks
# (site.sh, and sites.sh against cat and rg on sites of 1,000 to 100,000 pages).
#
#   bash bench/run.sh            # PAGETALLY_BENCH_TMP=DIR puts the sites elsewhere
#   PAGETALLY_BENCH_QUICK=1 bash bench/run.sh    # small sites, one round: the scripts work
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
unset PAGETALLY_BENCH_BUILT # this script builds for the ones that it runs
bench_build ripgrep time

parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
need_kib=$((4900 * 1024))
free_kib=$(df -Pk "$parent" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "bench: $parent has $((free_kib / 1024)) MiB free; the sites need about 4.8 GiB" >&2
  exit 1
fi
bench_folder bench

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "== generating sites in $data"
"$bin/make-sites" "$data" ${quick:+--media-mib 4 --big-mib 4 --turned-millions 1}

tokens=(-e src= -e SRC= -e background= -e BACKGROUND= -e 'include (')

# median_seconds RUNS COMMAND...: the median wall time of RUNS runs, output discarded.
median_seconds() {
  local runs=$1 i
  shift
  local times=()
  for ((i = 0; i < runs; i++)); do times+=("$(wall_seconds "$@")"); done
  median "${times[@]}"
}

# peak_mib COMMAND...: the peak resident memory of one run, in MiB.
peak_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "ok" : "MISSED" }'; }

# bench_site NAME RUNS DOCUMENT FILE...: FILE... are the files that the report reads. The
# three commands run in turn, RUNS rounds of cat, rg and the report, so that a slow moment of
# the machine falls on all of them; each ratio is the median of the rounds' own ratios.
bench_site() {
  local name=$1 runs=$2 document=$3
  shift 3
  local files=("$@")
  local bytes
  bytes=$(cat "${files[@]}" | wc -c)
  cat "${files[@]}" >/dev/null # warm the page cache
  echo
  echo "== $name: ${#files[@]} files, $((bytes / 1024 / 1024)) MiB, $runs rounds"
  # Only the summary: a chance token in random bytes names a file of random bytes.
  "$bin/pagetally-report" --lang English "$document" |
    grep -aE '^(Processed|Absent|Total|Total size|List full, not followed): ' |
    sed 's/^/   report: /'
  local i t_cat t_rg t_rep
  local cats=() rgs=() reps=() per_cat=() per_rg=()
  for ((i = 0; i < runs; i++)); do
    t_cat=$(wall_seconds cat "${files[@]}")
    t_rg=$(wall_seconds rg -j1 --mmap -a -c -F "${tokens[@]}" "${files[@]}")
    t_rep=$(wall_seconds "$bin/pagetally-report" --lang English "$document")
    cats+=("$t_cat") rgs+=("$t_rg") reps+=("$t_rep")
    per_cat+=("$(ratio "$t_rep" "$t_cat")") per_rg+=("$(ratio "$t_rep" "$t_rg")")
  done
  local m_cat m_rg m_rep
  m_cat=$(peak_mib cat "${files[@]}")
  m_rg=$(peak_mib rg -j1 --mmap -a -c -F "${tokens[@]}" "${files[@]}")
  m_rep=$(peak_mib "$bin/pagetally-report" --lang English "$document")
  printf '   %-18s %10s %10s\n' "" "median s" "peak MiB"
  printf '   %-18s %10.4f %10s\n' "cat" "$(median "${cats[@]}")" "$m_cat" \
    "rg -j1 (mmap)" "$(median "${rgs[@]}")" "$m_rg" \
    "pagetally-report" "$(median "${reps[@]}")" "$m_rep"
  local r_cat r_rg
  r_cat=$(median "${per_cat[@]}")
  r_rg=$(median "${per_rg[@]}")
  printf '   report / cat = %s, report / rg = %s (medians of the rounds)\n' "$r_cat" "$r_rg"
  eval "${name}_cat=$r_cat ${name}_rg=$r_rg ${name}_mem=$m_rep"
}

media_files=("$data/media/index.html" "$data"/media/img/*)
media4_files=("$data/media4/index.html" "$data"/media4/img/*)
linked_files=("$data"/linked/*.html "$data"/linked/img/*)
big_files=("$data/big/big.html" "$data"/big/small*.gif)

bench_site media "$(rounds 15)" "$data/media/index.html" "${media_files[@]}"
bench_site media4 "$(rounds 15)" "$data/media4/index.html" "${media4_files[@]}"
bench_site linked "$(rounds 15)" "$data/linked/d0000.html" "${linked_files[@]}"
bench_site big "$(rounds 9)" "$data/big/big.html" "${big_files[@]}"

echo
# Memory only: the list fills at once, and the count of the rest must stay bounded.
turned_bytes=$(wc -c <"$data/turned/index.html")
echo "== turned away: one document of $((turned_bytes / 1024 / 1024)) MiB, 30 M distinct references"
"$bin/pagetally-report" --lang English "$data/turned/index.html" | tail -n 1 | sed 's/^/   report: /'
turned_s=$(median_seconds "$(rounds 3)" "$bin/pagetally-report" --lang English "$data/turned/index.html")
turned_mem=$(peak_mib "$bin/pagetally-report" --lang English "$data/turned/index.html")
printf '   pagetally-report %10.4f s %10s MiB\n' "$turned_s" "$turned_mem"

echo
echo "== streaming and literal scanners on every file"
agree=ok
"$bin/scanner-agree" "${media_files[@]}" "${media4_files[@]}" "${linked_files[@]}" "${big_files[@]}" ||
  agree=MISSED

echo
echo "== scanner alone, in memory (Google Benchmark)"
"$bin/scanner_bench" --benchmark_min_time="$([ -n "$quick" ] && echo 0.01 || echo 0.5)" 2>&1 | grep -v 'Library was built as DEBUG'

echo
echo "== long climbing entries: one path, and the scan of a page that names itself so"
"$bin/path_bench" --benchmark_min_time="$([ -n "$quick" ] && echo 0.01 || echo 0.5)" 2>&1 | grep -v 'Library was built as DEBUG'

echo
folder_files=$([ -n "$quick" ] && echo 20000 || echo 200000)
echo "== large folder: 1000 references (half in another case, half missing), $folder_files files"
folder=$data/folder
"$bin/make-large-folder" "$folder" --files "$folder_files"
find "$folder" -maxdepth 1 | wc -l >/dev/null # warm the directory cache
count_files() { find "$1" -maxdepth 1 | wc -l; }
"$bin/pagetally-report" --lang English "$folder/index.html" |
  grep -aE '^(Processed|Absent|Total|List full, not followed): ' | sed 's/^/   report: /'
read -r folder_ratio folder_rep folder_find < <(paired "$(rounds 7)" \
  "$bin/pagetally-report" --lang English "$folder/index.html" -- count_files "$folder")
fill_html=$("$bin/file-list-fill" "$folder" '*.html' "$(rounds 7)" 2>/dev/null)
fill_all=$("$bin/file-list-fill" "$folder" '*.*' "$(rounds 3)" 2>/dev/null)
printf '   %-36s %10s\n' "" "median s"
printf '   %-36s %10.4f\n' "find DIR -maxdepth 1 | wc -l" "$folder_find" \
  "pagetally-report" "$folder_rep" "file list, *.html (${fill_html#* } listed)" "${fill_html% *}" \
  "file list, *.* (${fill_all#* } listed)" "${fill_all% *}"
fill_ratio=$(ratio "${fill_html% *}" "$folder_find")
fill_all_ratio=$(ratio "${fill_all% *}" "$folder_find")
printf '   report / find = %.2f (median of paired runs), file list / find = %s, *.*: %s\n' \
  "$folder_ratio" "$fill_ratio" "$fill_all_ratio"

echo
echo "== targets"
target() { printf '   %-44s %6s  <= %-5s %s\n' "$1" "$2" "$3" "$(verdict "$2" "$3")"; }
target "media: report / rg -j1 (mmap)" "$media_rg" 1.0
target "media: report / cat" "$media_cat" 1.1
target "media, four files: report / rg -j1 (mmap)" "$media4_rg" 1.0
target "media, four files: report / cat" "$media4_cat" 0.6
target "media, four files: report peak MiB" "$media4_mem" 64
target "linked: report / cat" "$linked_cat" 3.0
target "big single line: report / cat" "$big_cat" 0.6
target "big single line: report peak MiB" "$big_mem" 64
target "30 M turned away: report peak MiB" "$turned_mem" 64
printf '   %-44s %6s           %s\n' "streaming and literal agree" "" "$agree"
r=$(awk -v v="$folder_ratio" 'BEGIN { printf "%.2f", v }')
printf '   %-44s %6s  <= 2.0   %s\n' "large folder: report / find" "$r" "$(verdict "$r" 2.0)"
printf '   %-44s %6s  <= 2.0   %s\n' "large folder: file list (*.html) / find" "$fill_ratio" \
  "$(verdict "$fill_ratio" 2.0)"

# The other sites go first: their files (the large folder's 200,000 among them) would
# otherwise share the caches with the site's.
rm -rf "$data"
PAGETALLY_BENCH_BUILT=1 bash bench/site.sh
PAGETALLY_BENCH_BUILT=1 bash bench/sites.sh
