#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What --compressed gzip,br costs on a site whose pages share their files: a generated
# site of 1,000 pages sharing 300 files and one 2 MiB script that every page pulls in,
#   A  pagetally-report --site --compressed gzip,br, one worker per core,
#   B  the same on one worker,
#   C  each distinct file that the pages pull in compressed once, by `gzip -9 -n -c` (one
#      process over all the files) and `brotli -q 11 -c` (one process a file),
# in turn (A B C, A B C, ...), page cache warm. Prints the medians of the per-round ratios
# A/C and B/C (each distinct file compressed once by the report: near 1 or below) and the
# peak memory of A and B.
#
#   bash bench/compressed-site.sh     # PAGETALLY_BENCH_TMP=DIR puts the site elsewhere
#                                     # PAGETALLY_BENCH_QUICK=1: 100 pages, one round
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_build
rounds=${PAGETALLY_COMPRESSED_ROUNDS:-$(rounds 3)}
cores=$(nproc)
bench_folder compressed
site=$data/site
"$bin/make-page-site" "$site" --pages "$([ -n "$quick" ] && echo 100 || echo 1000)" --shared 300 >/dev/null
# The script: 2 MiB of lines like a bundle's, the same bytes on every run.
awk 'BEGIN { for (i = 0; n < 2097152; i++) { l = sprintf("var v%d = \"item %d\" + f(%d);\n", i, i % 97, i % 13); printf "%s", l; n += length(l) } }' \
  >"$site/shared/app.js"
for page in "$site"/s*/*.html; do printf '<script src="../shared/app.js"></script>\n' >>"$page"; done
pages=$(find "$site" -name '*.html' | wc -l)

# The distinct files that the pages pull in, the pages themselves included: all of the site.
find "$site" -type f | sort >"$data/files"
cat $(cat "$data/files") >/dev/null # warm the page cache
sync
# gzip takes many files in one process, each its own member; brotli -c takes one file a
# process, whose start-up (about 1 ms each here) the anchor then carries as well.
anchor() { xargs gzip -9 -n -c <"$data/files" >/dev/null && xargs -n 1 brotli -q 11 -c <"$data/files" >/dev/null; }
export -f anchor
export data

echo
echo "== compressed site: $pages pages, $(wc -l <"$data/files") files, $(du -sm "$site" | cut -f1) MiB, $rounds rounds, $cores cores"
printf '   %-6s %18s %18s %12s %6s\n' round "$cores workers s (MiB)" "1 worker s (MiB)" "once s" load
all=()
one=()
for ((i = 1; i <= rounds; i++)); do
  read -r a _ a_mib < <(timed "$bin/pagetally-report" --lang English --site "$site" \
    --compressed gzip,br --jobs "$cores")
  read -r b _ b_mib < <(timed "$bin/pagetally-report" --lang English --site "$site" \
    --compressed gzip,br --jobs 1)
  read -r c _ _ < <(timed bash -c anchor)
  printf '   %-6s %18s %18s %12s %6s\n' "$i" "$a ($a_mib)" "$b ($b_mib)" "$c" \
    "$(cut -d' ' -f1 /proc/loadavg)"
  all+=("$(awk -v a="$a" -v c="$c" 'BEGIN { printf "%.4f", a / c }')")
  one+=("$(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.4f", b / c }')")
done
echo "   $cores workers / each file once: $(printf '%s\n' "${all[@]}" | median)x (median of rounds)"
echo "   1 worker / each file once:  $(printf '%s\n' "${one[@]}" | median)x (median of rounds)"
