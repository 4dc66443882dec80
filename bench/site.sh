#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole-site benchmark: a generated site of 10,000 documents sharing 300 files, weighed
#   A  by the single-document report run over every document in one process,
#   B  by pagetally-report --site on one worker,
#   C  by pagetally-report --site on one worker per core,
# in turn (A B C, A B C, ...), page cache warm. The figures are medians of the per-round
# ratios B/A and B/C, so that a change in the machine's load hits both sides of a ratio.
# Beside the wall times it prints the CPU seconds (user + system) of B and C and the load
# average: equal CPU seconds mean the workers add no work of their own, so a speed-up
# short of the cores is the machine's other load, not contention in the program.
# bench/run.sh runs it last; alone:
#
#   bash bench/site.sh            # PAGETALLY_BENCH_TMP=DIR puts the site elsewhere
#                                 # PAGETALLY_BENCH_QUICK=1: 500 documents, one round
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_build
rounds=${PAGETALLY_SITE_ROUNDS:-$(rounds 5)}
cores=$(nproc)
bench_folder site
"$bin/make-page-site" "$data/pages" ${quick:+--pages 500}
pages=$(find "$data/pages" -name '*.html' | wc -l)
files=$(find "$data/pages" -type f | wc -l)
cat "$data"/pages/*/* >/dev/null # warm the page cache
sync                             # and write the new site out before anything is timed

echo
echo "== site: $pages documents, $files files, $(du -sm "$data/pages" | cut -f1) MiB, $rounds rounds, $cores cores"
"$bin/pagetally-report" --lang English --site "$data/pages" | grep -A3 '^Pages:' | sed 's/^/   report: /'
one_over_single=()
one_over_all=()
printf '   %-6s %9s %16s %16s %6s\n' round "single s" "1 worker s (cpu)" \
  "$cores workers s (cpu)" load
cpu_ratio=()
for ((i = 1; i <= rounds; i++)); do
  read -r a _ _ < <(timed "$bin/single-documents" "$data/pages")
  read -r b b_cpu _ < <(timed "$bin/pagetally-report" --lang English --site "$data/pages" --jobs 1)
  read -r c c_cpu _ < <(timed "$bin/pagetally-report" --lang English --site "$data/pages" \
    --jobs "$cores")
  printf '   %-6s %9s %16s %16s %6s\n' "$i" "$a" "$b ($b_cpu)" "$c ($c_cpu)" \
    "$(cut -d' ' -f1 /proc/loadavg)"
  cpu_ratio+=("$(awk -v b="$b_cpu" -v c="$c_cpu" 'BEGIN { printf "%.4f", c / b }')")
  one_over_single+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", b / a }')")
  one_over_all+=("$(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.4f", b / c }')")
done
r1=$(printf '%s\n' "${one_over_single[@]}" | median)
r2=$(printf '%s\n' "${one_over_all[@]}" | median)
r3=$(printf '%s\n' "${cpu_ratio[@]}" | median)
want=$(awk -v n="$cores" 'BEGIN { printf "%.1f", 0.7 * n }')
echo
echo "== site targets"
printf '   %-44s %6.2f  <= 1.2   %s\n' "site: 1 worker / single-document runs" "$r1" \
  "$(awk -v v="$r1" 'BEGIN { print (v <= 1.2) ? "ok" : "MISSED" }')"
printf '   %-44s %6.2f  >= %-5s %s\n' "site: speed-up of $cores workers over 1" "$r2" "$want" \
  "$(awk -v v="$r2" -v t="$want" 'BEGIN { print (v >= t) ? "ok" : "MISSED" }')"
printf '   %-44s %6.2f  (1.00: no work added by the workers)\n' \
  "site: cpu seconds, $cores workers / 1" "$r3"
