#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The HTML report in a browser: the page of a 1,000-entry document (the work list full,
# files of every size from 10 bytes to 2 MiB, most of them small) and the page of a
# 20,000-page site (make-page-site), each written by pagetally-report --format html and
# opened by headless Chromium, which takes a screenshot (so the page is laid out and
# painted). Rounds take the page and an empty page in turn (E P E P ...); the figure is the
# median of the page's run less the empty page's run beside it, what opening the page
# costs beyond starting Chromium. Targets: under 2 s to open and under 5 MB each.
#
#   bash bench/html.sh        # PAGETALLY_BENCH_TMP=DIR puts the sites elsewhere
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

if [ -z "${PAGETALLY_BENCH_BUILT:-}" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target pagetally-report make-page-site >/dev/null
fi
bin=$PWD/build/bench/bin
rounds=${PAGETALLY_HTML_ROUNDS:-5}
browser=${PAGETALLY_CHROMIUM:-chromium}

parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
data=$(mktemp -d "$parent/pagetally-html.XXXXXX")
trap 'rm -rf "$data"' EXIT

# The document: 1,200 references, of which the list keeps 999, to files whose sizes fall
# off as a power law, in 40 folders.
python3 - "$data/doc" <<'PY'
import os, sys
root = sys.argv[1]
refs = []
for i in range(1200):
    folder = f"d{i % 40:02d}"
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    name = f"{folder}/f{i:04d}" + (".gif", ".css", ".js", ".woff2", ".mp4", ".dat")[i % 6]
    size = max(10, int(2 * 1024 * 1024 / (1 + i) ** 1.3))
    with open(os.path.join(root, name), "wb") as f:
        f.write(b"x" * size)
    refs.append(f'<img src="{name}">')
with open(os.path.join(root, "index.html"), "w") as f:
    f.write("<html><body>\r\n" + "\r\n".join(refs) + "\r\n</body></html>\r\n")
PY
"$bin/make-page-site" "$data/site" --pages 20000 >/dev/null
"$bin/pagetally-report" --lang English --format html "$data/doc/index.html" >"$data/doc.html" || true
"$bin/pagetally-report" --lang English --format html --site "$data/site" >"$data/site.html" || true
printf '<!DOCTYPE html><html><body></body></html>\n' >"$data/empty.html"

open_page() {
  local start end
  start=$(date +%s.%N)
  timeout 60 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
    --user-data-dir="$data/profile" --window-size=1100,900 --screenshot="$data/shot.png" \
    "file://$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

open_page "$data/empty.html" >/dev/null # the first start fills the profile
echo
echo "== html: $rounds rounds, Chromium $("$browser" --version 2>/dev/null | awk '{ print $2 }')"
printf '   %-10s %10s %10s %10s\n' round "empty s" "page s" "page-empty"
for page in doc site; do
  rects=$(grep -c '<rect class="tile' "$data/$page.html" || true)
  rows=$(grep -c '<tr' "$data/$page.html" || true)
  bytes=$(wc -c <"$data/$page.html")
  echo "   $page.html: $bytes bytes, $rects rectangles, $rows table rows"
  extra=()
  for ((i = 1; i <= rounds; i++)); do
    e=$(open_page "$data/empty.html")
    p=$(open_page "$data/$page.html")
    extra+=("$(awk -v e="$e" -v p="$p" 'BEGIN { printf "%.3f", p - e }')")
    printf '   %-10s %10s %10s %10s\n' "$page $i" "$e" "$p" "${extra[-1]}"
  done
  m=$(printf '%s\n' "${extra[@]}" | median)
  printf '   %-44s %6.3f s  < 2    %s\n' "$page: opening the page, beyond Chromium's start" "$m" \
    "$(awk -v v="$m" 'BEGIN { print (v < 2) ? "ok" : "MISSED" }')"
  printf '   %-44s %6.2f MB < 5    %s\n' "$page: size" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$bytes" 'BEGIN { print (b < 5e6) ? "ok" : "MISSED" }')"
done
