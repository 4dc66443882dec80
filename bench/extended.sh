#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --refs extended against the classic scan: the hostile pages that a page reader must
# survive (time and peak memory of one run each, classic and extended side by side), and
# a generated site of 20,000 pages sharing 5,000 pictures, stylesheets and scripts (runs
# taken in turn, classic then extended, the median of the paired ratios; the anchor is
# cat over the same files).
#
#   bash bench/extended.sh       # PAGETALLY_BENCH_TMP=DIR puts the files elsewhere
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

PAGETALLY_DEPS_EXTRA="time" bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target pagetally-report >/dev/null
report=$PWD/build/bench/bin/pagetally-report

parent=${PAGETALLY_BENCH_TMP:-${TMPDIR:-/tmp}}
data=$(mktemp -d "$parent/pagetally-extended.XXXXXX")
trap 'rm -rf "$data"' EXIT

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs"
python3 - "$data" <<'PY'
import os, sys
d = sys.argv[1]
pages = {
    "div-10k.html": "<div>" * 10000,
    "div-40k.html": "<div>" * 40000,
    "div-100k.html": "<div>" * 100000,
    "div-200k.html": "<div>" * 200000,
    "div-1m.html": "<div>" * 1000000,
    "table-200k.html": "<table><tr><td>" * 200000,
    "b-1m.html": "<b>" * 1000000,
    "i-20m.html": "<i>" * 20000000,
    "img-6m-attributes.html": "<img " + " ".join("a%d=1" % i for i in range(6000000)) + " src=x.gif>",
    # Millions of references to one name: the classic search's finds, not the list, cost.
    "img-3m-same.html": "<img src=a.png>" * 3300000,
    # Millions of addresses in one value: a srcset's candidates, a style='s url()s.
    "srcset-3m.html": '<img srcset="' + "a 1x," * 3000000 + '">',
    "style-1m.html": '<div style="' + "b:url(a);" * 1500000 + '">',
}
for name, text in pages.items():
    with open(os.path.join(d, name), "w") as f:
        f.write(text)
# Hostile SVG: a <style> whose CSS is assembled from millions of pieces (comments, CDATA
# sections, "<" that open nothing), decoded character references and NULs, styles, style=
# and <use> by the million, deep nesting and end tags that close nothing, inline and in
# an SVG file that a page loads.
M = 1000 * 1000
def rep(unit, size):
    return unit * (size // len(unit))
piece = "i{background:url(a.png)}<!---->"
svg = {
    "svg-style-pieces.html": "<svg><style>" + rep(piece, 55 * M) + "</style></svg>",
    "svg-style-amp.html": "<svg><style>i{background:url(a.png)}" + rep("&amp;", 50 * M) + "</style>",
    "svg-style-charrefs.html": "<svg><style>" + rep("&#x75;&#x72;&#108;(b.png)", 50 * M) + "</style>",
    "svg-style-cdata.html": "<svg><style>" + rep("<![CDATA[u{}]]>", 50 * M) + "</style></svg>",
    "svg-style-one-piece.html": "<svg><style>" + rep("i{background:url(a.png)}", 55 * M) + "</style>",
    "svg-style-nul.html": "<svg><style>" + "x" * 2048 + "\0" * (50 * M) + "</style></svg>",
    "svg-style-lt.html": "<svg><style>" + "<" * (50 * M) + "</style></svg>",
    "svg-styles-many.html": "<svg>" + rep("<style>u{background:url(a.png)}</style>", 50 * M),
    "svg-style-attributes.html": "<svg>" + rep('<rect style="fill:url(#g);background:url(a.png)"/>', 50 * M),
    "svg-use-many.html": "<svg>" + rep('<use href="u.svg#a"/><image xlink:href="a.png"/>', 50 * M),
    "svg-deep.html": "<svg>" + rep("<g>", 30 * M) + "<image href=x.png />",
    "svg-end-tags.html": "<svg>" + "<g>" * 255 + rep("</x>", 50 * M),
    # An SVG style's references come when it ends, after those of its children.
    "svg-style-children.html": "<svg>" + rep('<style>u{background:url(a.png)}<image href="b.png"/></style>\n', 5 * M),
    "svg-pieces.svg": '<svg xmlns="http://www.w3.org/2000/svg"><style>' + rep(piece, 55 * M) + "</style></svg>",
    "svg-object.html": '<object data="svg-pieces.svg"></object>',
    "svg-use.html": '<svg><use href="svg-pieces.svg#a"/></svg>',
    "self.svg": '<svg xmlns="http://www.w3.org/2000/svg"><use href="self.svg#a"/><image href="self.svg"/>'
                '<style>@import "self.svg";</style></svg>',
    "svg-object-self.html": '<object data="self.svg"></object>',
    "svg-use-chain.html": '<svg><use href="chain0.svg#a"/></svg>',
}
for i in range(2000):
    svg["chain%d.svg" % i] = '<svg><use href="chain%d.svg#a"/><style>u{background:url(a%d.png)}</style></svg>' % (i + 1, i)
for name, text in svg.items():
    with open(os.path.join(d, name), "w", newline="") as f:
        f.write(text)
# A 60 MB page as a site's largest would be: markup, references, comments, scripts, styles.
chunk = ('<tr><td background="img/bg%d.gif"><img src="img/p%d.gif" srcset="img/p%d@2x.gif 2x">'
         '<!-- <img src="old.gif"> --><a href="p%d.html">page</a>'
         '<script>var s="<img src=no.gif>";</script><span style="background:url(img/s.png)">'
         'some text of the page, &amp; more</span></td></tr>\n')
with open(os.path.join(d, "page-60mb.html"), "w") as f:
    written, i = 0, 0
    while written < 60 * 1000 * 1000:
        line = chunk % (i % 50, i % 50, i % 50, i)
        f.write(line)
        written += len(line)
        i += 1
PY

# run MODE FILE [FORMAT]: "seconds peak-MiB" of one run, or "timeout" past 120 s; the peak
# in KiB is left in $data/peak.
run() {
  local mode=$1 file=$2 format=${3:-text} out
  out=$( { /usr/bin/time -f '%e %M' timeout 120 "$report" --lang English --refs "$mode" \
           --format "$format" "$file" >/dev/null; } 2>&1 | tail -1) || true
  case $out in
    *[0-9]\ [0-9]*)
      echo "${out#* }" >"$data/peak"
      awk -v t="${out% *}" -v m="${out#* }" 'BEGIN { printf "%7.2f s %8.1f MiB", t, m / 1024 }' ;;
    *) echo 0 >"$data/peak"; printf '%18s' "timeout" ;;
  esac
}

# A row: the page, the size of what it reads (the page and the SVG file it loads), both
# runs, and the extended run's peak above that size (the bound is 64 MiB).
row() {
  local page=$1 size=$2 format=${3:-text} classic extended
  classic=$(run classic "$data/$page" "$format")
  extended=$(run extended "$data/$page" "$format")
  printf '%-26s %7d KiB  %-22s %-22s %7.1f MiB\n' "$page" $((size / 1024)) "$classic" \
    "$extended" "$(awk -v p="$(cat "$data/peak")" -v s="$size" 'BEGIN { print p / 1024 - s / 1048576 }')"
}

echo "== hostile pages: one run each"
printf '%-26s %10s  %-22s %-22s %s\n' page size classic extended "above size"
for page in div-10k div-40k div-100k div-200k div-1m table-200k b-1m i-20m img-6m-attributes img-3m-same \
  srcset-3m style-1m \
  page-60mb \
  svg-style-pieces svg-style-amp svg-style-charrefs svg-style-cdata svg-style-one-piece \
  svg-style-nul svg-style-lt svg-styles-many svg-style-attributes svg-use-many svg-deep \
  svg-end-tags svg-object-self svg-use-chain; do
  row "$page.html" "$(stat -c %s "$data/$page.html")"
done
for page in svg-object svg-use; do
  row "$page.html" $(($(stat -c %s "$data/$page.html") + $(stat -c %s "$data/svg-pieces.svg")))
done
# Positions are asked for by the formats that print lines.
row svg-style-children.html "$(stat -c %s "$data/svg-style-children.html")" json

echo "== generated site: 20,000 pages sharing 5,000 pictures, stylesheets and scripts"
site=$data/site
python3 - "$site" <<'PY'
import os, random, sys
site = sys.argv[1]
rng = random.Random(20000)
assets = []
for i in range(5000):
    kind = ("img/p%d.gif", "css/s%d.css", "js/j%d.js")[i % 3] % i
    assets.append(kind)
    path = os.path.join(site, kind)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if kind.endswith(".css"):
            f.write("body{background:url(../img/p%d.gif)}\n" % (rng.randrange(5000) // 3 * 3))
        elif kind.endswith(".js"):
            # Modules share one library, which imports nothing.
            f.write(("import {x} from './j2.js';\n" if i != 2 else "") + "export var y = 1;\n")
        else:
            f.write("GIF89a" + "x" * 200)
for p in range(20000):
    folder = os.path.join(site, "s%d" % (p % 100))
    os.makedirs(folder, exist_ok=True)
    refs = []
    for a in rng.sample(assets, 12):
        if a.endswith(".gif"):
            refs.append('<img src="../%s" alt="">' % a)
        elif a.endswith(".css"):
            refs.append('<link rel="stylesheet" href="/%s">' % a)
        else:
            refs.append('<script type="module" src="../%s"></script>' % a)
    body = "\n".join("<p>Paragraph %d of page %d, with <a href=\"p%d.html\">a link</a>.</p>" % (k, p, k)
                     for k in range(20))
    with open(os.path.join(folder, "p%d.html" % p), "w") as f:
        f.write("<!DOCTYPE html>\n<html><head><title>p%d</title>\n%s\n</head><body>\n%s\n"
                "<!-- <img src=\"old.gif\"> --></body></html>\n" % (p, "\n".join(refs), body))
PY
files=$(find "$site" -type f | wc -l)
seconds() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }'
}
ratios=() classic=() extended=() cats=()
for _ in 1 2 3 4 5; do
  c=$(seconds "$report" --lang English --site "$site" --jobs 4)
  e=$(seconds "$report" --lang English --site "$site" --jobs 4 --refs extended)
  k=$(seconds sh -c "find '$site' -type f -print0 | xargs -0 cat >/dev/null")
  classic+=("$c") extended+=("$e") cats+=("$k")
  ratios+=("$(awk -v a="$e" -v b="$c" 'BEGIN { printf "%.3f", a / b }')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[(NR + 1) / 2] }'; }
echo "files: $files; medians of 5: classic $(median "${classic[@]}") s, extended" \
  "$(median "${extended[@]}") s, cat $(median "${cats[@]}") s (4 workers)"
echo "extended / classic, median of the paired ratios: $(median "${ratios[@]}") (target <= 1.5)"
