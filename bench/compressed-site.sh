#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What --compressed gzip,br costs on a site against compressing each distinct file that its
# pages pull in once, with the commands themselves: `gzip -9 -n -c` and `brotli -q 11 -c`.
#
# The site is generated: 1,000 pages sharing 300 files, and what a framework's pages all
# load, a 2 MiB script bundle, a 230 KB style sheet and an 80 KB script, and a script of
# each page's own (4 to 44 KB). With PAGETALLY_COMPRESSED_SITE=DIR, a site of one's own is
# measured as well; its distinct files are those that the single-document report finds for
# its pages.
#
# For W workers (one per core, then one), in turn (A B A B ..., page cache warm):
#   A  pagetally-report --site --compressed gzip,br --jobs W,
#   B  the anchor on W cores: one xargs -P W over a brotli process for each file and a gzip
#      process for each 64 files (each its own member), Brotli of the longest files first,
#      so that the anchor's longest task starts first as well.
# Prints the medians of the per-round ratios A/B (the aim: at most 1.1) and the peak memory
# of A. The anchor carries the start-up of its processes (about 1 ms each here).
#
#   bash bench/compressed-site.sh     # PAGETALLY_BENCH_TMP=DIR puts the site elsewhere
#                                     # PAGETALLY_BENCH_QUICK=1: 100 pages, one round
#                                     # PAGETALLY_COMPRESSED_ROUNDS=N: N rounds (3)
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_build
rounds=${PAGETALLY_COMPRESSED_ROUNDS:-$(rounds 3)}
cores=$(nproc)
bench_folder compressed
site=$data/site
"$bin/make-page-site" "$site" --pages "$([ -n "$quick" ] && echo 100 || echo 1000)" --shared 300 >/dev/null
# The shared bundle, style sheet and script: lines like theirs, the same bytes on every run.
awk 'BEGIN { for (i = 0; n < 2097152; i++) { l = sprintf("var v%d = \"item %d\" + f(%d);\n", i, i % 97, i % 13); printf "%s", l; n += length(l) } }' \
  >"$site/shared/app.js"
awk 'BEGIN { srand(7); for (i = 0; n < 230000; i++) { l = sprintf(".c%d-%d { margin: %dpx; padding: %dpx %dpx; color: #%06x }\n", i % 500, i, i % 17, i % 9, i % 5, int(rand() * 16777215)); printf "%s", l; n += length(l) } }' \
  >"$site/shared/framework.css"
awk 'BEGIN { srand(8); for (i = 0; n < 80000; i++) { l = sprintf("function g%d(a){return a*%d+h(%d)}\n", i, int(rand() * 1000), i % 31); printf "%s", l; n += length(l) } }' \
  >"$site/shared/framework.js"
# Each page: the three shared files and a script of its own beside it.
find "$site" -name '*.html' | sort | awk '{
  srand(NR); own = $0; sub(/\.html$/, ".js", own); name = own; sub(/.*\//, "", name)
  size = 4000 + int(rand() * 40000)
  for (k = n = 0; n < size; k++) { l = sprintf("var q%d = [%d, %d, \"%x\"];\n", k, int(rand() * 1e6), k, int(rand() * 1e9)); printf "%s", l > own; n += length(l) }
  close(own)
  printf "<script src=\"../shared/app.js\"></script>\n<script src=\"../shared/framework.js\"></script>\n<img src=\"../shared/framework.css\">\n<script src=\"%s\"></script>\n", name >> $0
  close($0)
}'

# The distinct files that the pages of `site` pull in, the pages themselves included, the
# longest first.
distinct_files() {
  python3 - "$bin/pagetally-report" "$1" <<'EOF'
import json, os, subprocess, sys
report, site = sys.argv[1], sys.argv[2]
found = {}
for folder, _, names in os.walk(site):
    for name in names:
        if name.rsplit(".", 1)[-1].lower() not in ("html", "htm", "php"):
            continue
        page = subprocess.run([report, "--lang", "English", "--format", "json", os.path.join(folder, name)],
                              capture_output=True, text=True, errors="surrogateescape").stdout
        try:
            entries = json.loads(page)["entries"]
        except (ValueError, KeyError):
            continue
        for entry in entries:
            path = os.path.realpath(os.path.join(folder, entry.get("path", "").replace("\\", "/")))
            if entry.get("state") == "found" and os.path.isfile(path):
                found[path] = os.path.getsize(path)
for path, _ in sorted(found.items(), key=lambda item: (-item[1], item[0])):
    print(path)
EOF
}

# measure NAME SITE: the rounds at one worker per core and at one.
measure() {
  local name=$1 dir=$2 files=$data/$1.files jobs=$data/$1.jobs
  distinct_files "$dir" >"$files"
  # xargs splits its lines at blanks and quotes: a name with either is left out.
  grep -v "[[:space:]\"'\\\\]" "$files" >"$files.plain" || true
  { awk '{ print "brotli -q 11 -c " $0 }' "$files.plain"; xargs -n 64 echo gzip -9 -n -c <"$files.plain"; } >"$jobs"
  xargs -d '\n' cat <"$files" >/dev/null # warm the page cache
  echo
  echo "== $name: $(find "$dir" -type f | wc -l) files, $(wc -l <"$files") pulled in ($(wc -l <"$files.plain") in the anchor)," \
    "$(du -sm "$dir" | cut -f1) MiB, $rounds rounds, $cores cores"
  printf '   %-8s %-6s %16s %10s %8s %6s\n' workers round "report s (MiB)" "anchor s" ratio load
  local workers i a a_mib c ratios
  for workers in "$cores" 1; do
    ratios=()
    for ((i = 1; i <= rounds; i++)); do
      read -r a _ a_mib < <(timed "$bin/pagetally-report" --lang English --site "$dir" \
        --compressed gzip,br --jobs "$workers")
      read -r c _ _ < <(timed xargs -P "$workers" -L 1 env <"$jobs")
      ratios+=("$(awk -v a="$a" -v c="$c" 'BEGIN { printf "%.3f", a / c }')")
      printf '   %-8s %-6s %16s %10s %8s %6s\n' "$workers" "$i" "$a ($a_mib)" "$c" "${ratios[-1]}" \
        "$(cut -d' ' -f1 /proc/loadavg)"
    done
    echo "   $workers workers / each file once: $(median "${ratios[@]}")x (median of rounds)"
  done
}

measure generated "$site"
if [ -n "${PAGETALLY_COMPRESSED_SITE:-}" ]; then measure own "$PAGETALLY_COMPRESSED_SITE"; fi
