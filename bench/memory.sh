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
#   huge pages    15 names of one page of 60 MB, extended rules (each page is read whole):
#                 a site's markup, 12 million nested <div>, and an SVG <style> cut into 1.7
#                 million pieces (the readers' own memory at its largest)
#   huge include  15 pages, each including the same 60 MB PHP source, extended rules
#   long absent   16 names of one page of 71 MB naming 1,100 distinct absent files of 65 KB
#                 names each (the report keeps every absent entry whole), classic rules;
#                 and with --fail-on absent in JSON, CSV and SARIF (each failure names one)
#   two 16 MiB    16 names of one page naming two absent files of 16 MiB names, classic
#                 and extended rules
#
# Each row is one run's peak resident memory (GNU time) and wall time. With
# PAGETALLY_MEMORY_AGAINST=BINARY each case is run by that program too, in turn with this
# build's (A B, one round), its peak beside ours, and the two outputs compared byte for byte;
# PAGETALLY_MEMORY_REPORT=BINARY measures that build instead of the bench preset's;
# PAGETALLY_MEMORY_ONLY=TEXT runs only the cases whose name holds TEXT.
#
#   bash bench/memory.sh     # PAGETALLY_BENCH_TMP=DIR puts the pages elsewhere (~700 MB)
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
mkdir -p "$data/away" "$data/noise/files" "$data/scripts/files" "$data/huge" "$data/absent" "$data/two16"
awk 'BEGIN { for (i = 0; i < 10000000; i++) printf "<img src=\"r%d\">\n", i }' >"$data/away/big.html"
for i in $(seq -w 1 15); do
  ln -s big.html "$data/away/p$i.html"
  head -c 8388608 /dev/urandom >"$data/noise/files/f$i.bin"
  printf '<img src="files/f%s.bin">\n' "$i" >"$data/noise/p$i.html"
  awk -v seed="$i" 'BEGIN { srand(seed); for (n = 0; n < 2097152; n += 16) printf "var v%06d=%03d;\n", int(rand() * 1e6), int(rand() * 1e3) }' \
    >"$data/scripts/files/s$i.js"
  printf '<script src="files/s%s.js"></script>\n' "$i" >"$data/scripts/p$i.html"
done
python3 - "$data/huge" <<'PY'
import os, sys
d = sys.argv[1]
size = 60 * 1000 * 1000
def rep(unit):
    return unit * (size // len(unit))
row = ('<tr><td background="img/bg.gif"><img src="img/p.gif" srcset="img/p@2x.gif 2x">'
       '<!-- <img src="old.gif"> --><a href="p.html">page</a><script>var s="<img src=no.gif>";'
       '</script><span style="background:url(img/s.png)">some text, &amp; more</span></td></tr>\n')
pages = {
    "markup": rep(row),
    "nested": rep("<div>"),
    "pieces": "<svg><style>" + rep("i{background:url(a.png)}<!---->") + "</style></svg>",
}
for name, text in pages.items():
    os.makedirs(os.path.join(d, name))
    with open(os.path.join(d, name, "big.html"), "w") as f:
        f.write(text)
pad = "a" * 65000
with open(os.path.join(d, "..", "absent", "big.html"), "w") as f:
    for i in range(1100):
        f.write('<img src="%s%05d.png">\n' % (pad, i))
with open(os.path.join(d, "..", "two16", "big.html"), "w") as f:
    for c in "xy":
        f.write('<img src="' + c * (16 << 20) + '.png">\n')
os.makedirs(os.path.join(d, "include"))
with open(os.path.join(d, "include", "big.php"), "w") as f:
    f.write(rep(row))
PY
for i in $(seq -w 1 15); do
  for name in markup nested pieces; do ln -s big.html "$data/huge/$name/p$i.html"; done
  for name in absent two16; do ln -s big.html "$data/$name/p$i.html"; done
  printf '<?php include "big.php"; ?>\n<p>page %s</p>\n' "$i" >"$data/huge/include/p$i.php"
done
cat "$data"/away/big.html "$data"/noise/files/* "$data"/scripts/files/* "$data"/huge/*/big.* \
  "$data"/absent/big.html "$data"/two16/big.html >/dev/null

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
  "huge pages, markup|--site $data/huge/markup --refs extended"
  "huge pages, nested|--site $data/huge/nested --refs extended"
  "huge pages, pieces|--site $data/huge/pieces --refs extended"
  "huge include|--site $data/huge/include --refs extended --ext php"
  "long absent, classic|--site $data/absent"
  "long absent, fail json|--site $data/absent --fail-on absent --format json"
  "long absent, fail csv|--site $data/absent --fail-on absent --format csv"
  "long absent, fail sarif|--site $data/absent --fail-on absent --format sarif"
  "two 16 MiB, classic|--site $data/two16"
  "two 16 MiB, extended|--site $data/two16 --refs extended"
)
if [ -n "$against" ]; then
  printf '   %-24s %5s %10s %9s %10s %9s %9s %8s\n' case jobs "MiB" s "other MiB" "other s" output bound
else
  printf '   %-24s %5s %10s %9s %8s\n' case jobs "MiB" s bound
fi
missed=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  [[ "$name" == *"${PAGETALLY_MEMORY_ONLY:-}"* ]] || continue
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
