#!/usr/bin/env bash
# The whole-site benchmark: a generated site of 10,000 documents sharing 300 files, weighed
#   A  by the single-document report run over every document in one process,
#   B  by pagetally-report --site on one worker,
#   C  by pagetally-report --site on one worker per core,
# in turn (A B C, A B C, ...), page cache warm. The figures are medians of the per-round
# ratios B/A and B/C, so that a change in the machine's load hits both sides of a ratio.
# bench/run.sh runs it last; alone:
#
#   bash bench/site.sh            # PAGETALLY_BENCH_TMP=DIR puts the site elsewhere
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

if [ -z "${PAGETALLY_BENCH_BUILT:-}" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
fi
bin=$PWD/build/bench/bin
rounds=${PAGETALLY_SITE_ROUNDS:-5}
cores=$(nproc)

parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
data=$(mktemp -d "$parent/pagetally-site.XXXXXX")
trap 'rm -rf "$data"' EXIT
"$bin/make-page-site" "$data/pages"
pages=$(find "$data/pages" -name '*.html' | wc -l)
files=$(find "$data/pages" -type f | wc -l)
cat "$data"/pages/*/* >/dev/null # warm the page cache

seconds() {
  local t0 t1
  t0=$EPOCHREALTIME
  "$@" >/dev/null
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo
echo "== site: $pages documents, $files files, $(du -sm "$data/pages" | cut -f1) MiB, $rounds rounds, $cores cores"
"$bin/pagetally-report" --lang English --site "$data/pages" | grep -A3 '^Pages:' | sed 's/^/   report: /'
one_over_single=()
one_over_all=()
printf '   %-6s %12s %12s %12s\n' round "single s" "1 worker s" "$cores workers s"
for ((i = 1; i <= rounds; i++)); do
  a=$(seconds "$bin/single-documents" "$data/pages")
  b=$(seconds "$bin/pagetally-report" --lang English --site "$data/pages" --jobs 1)
  c=$(seconds "$bin/pagetally-report" --lang English --site "$data/pages" --jobs "$cores")
  printf '   %-6s %12s %12s %12s\n' "$i" "$a" "$b" "$c"
  one_over_single+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", b / a }')")
  one_over_all+=("$(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.4f", b / c }')")
done
r1=$(printf '%s\n' "${one_over_single[@]}" | median)
r2=$(printf '%s\n' "${one_over_all[@]}" | median)
want=$(awk -v n="$cores" 'BEGIN { printf "%.1f", 0.7 * n }')
echo
echo "== site targets"
printf '   %-44s %6.2f  <= 1.2   %s\n' "site: 1 worker / single-document runs" "$r1" \
  "$(awk -v v="$r1" 'BEGIN { print (v <= 1.2) ? "ok" : "MISSED" }')"
printf '   %-44s %6.2f  >= %-5s %s\n' "site: speed-up of $cores workers over 1" "$r2" "$want" \
  "$(awk -v v="$r2" -v t="$want" 'BEGIN { print (v >= t) ? "ok" : "MISSED" }')"
