#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole runs on what a hostile page author or a careless user hands pagetally-report, one
# run each, with its time and peak memory (GNU time), on one worker and on one per core:
#   a site with a link to / in it (links are not followed, and never out of the tree);
#   15 names of one page that turns away 10 M references, --site, classic and extended;
#   15 pages that each pull in a file of 8 MiB of random bytes, --site --compressed br;
#   one document that names a 1 GiB file by 4 spellings, --compressed gzip,br;
#   a sparse file of 1 TiB, and 64 MiB of random bytes and of base64 text, --compressed br;
#   one document of 18 bytes whose one page of 2.8 KB names itself by two ways that climb
#   in and out of its folder 200 times: the work list fills with 1,000 entries of 1.4 to
#   14 KB, each resolved several times.
# A site run stays within 256 MiB at any --jobs; the compressed runs are bounded in time
# (each file once, holes not read, what does not compress counted as it is). The pages
# that take the HTML reader down are in bench/extended.sh.
#
#   bash bench/hostile.sh     # PAGETALLY_BENCH_TMP=DIR puts the files elsewhere (about 1.4 GiB)
#                             # PAGETALLY_BENCH_QUICK=1: a tenth of every size or less
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_build time
report=$bin/pagetally-report
cores=$(nproc)
bench_folder hostile

if [ -n "$quick" ]; then
  turned=1000000 random_mib=1 big_mib=64 stream_mib=8
else
  turned=10000000 random_mib=8 big_mib=1024 stream_mib=64
fi

# The site with a link to the root of the host.
mkdir -p "$data/rooted"
echo x >"$data/rooted/i.html"
ln -s / "$data/rooted/root"
# One page of `turned` distinct references, under 15 names.
mkdir -p "$data/turned"
awk -v n="$turned" 'BEGIN { for (i = 0; i < n; i++) printf "<img src=t%x.gif>\n", i }' \
  >"$data/turned/p0.html"
for i in $(seq 1 14); do ln "$data/turned/p0.html" "$data/turned/p$i.html"; done
# 15 pages, each with a random file of its own.
mkdir -p "$data/random"
for i in $(seq 0 14); do
  head -c "$((random_mib << 20))" /dev/urandom >"$data/random/r$i.bin"
  printf '<img src="r%d.bin">\n' "$i" >"$data/random/p$i.html"
done
# One big random file named four ways.
mkdir -p "$data/spellings/x"
head -c "$((big_mib << 20))" /dev/urandom >"$data/spellings/big.bin"
printf '<img src="big.bin"><img src="BIG.BIN"><img src="./big.bin"><img src="x/../big.bin">\n' \
  >"$data/spellings/index.html"
# A hole of 1 TiB; random bytes and base64 text.
mkdir -p "$data/streams"
truncate -s 1T "$data/streams/sparse.bin"
head -c "$((stream_mib << 20))" /dev/urandom >"$data/streams/random.bin"
head -c "$((stream_mib * 3 / 4 << 20))" /dev/urandom | base64 -w 0 >"$data/streams/base64.txt"
# The climbing page: each entry's two references lead to two entries 1.4 KB longer.
mkdir -p "$data/climb/sub"
up=$(printf '..\\sub\\%.0s' $(seq 199))
printf 'src=%s..\\sub\\climb.htm src=%s..\\SUB\\climb.htm ' "$up" "$up" >"$data/climb/sub/climb.htm"
printf 'src=sub/climb.htm ' >"$data/climb/doc.html"
for f in sparse.bin random.bin base64.txt; do printf '<img src="%s">\n' "$f" >"$data/streams/${f%.*}.html"; done
sync

# run LIMIT_MIB COMMAND...: one row, "seconds  peak MiB  verdict" (verdict against the limit
# when one is given; 0 for none); a run past 300 s is cut short and shown as such.
run() {
  local limit=$1 wall peak
  shift
  read -r wall _ peak < <(timed timeout 300 "$@")
  local verdict=""
  if [ "$limit" -gt 0 ]; then
    verdict=$(awk -v p="$peak" -v l="$limit" 'BEGIN { print (p <= l) ? "ok" : "MISSED" }')
  fi
  awk -v w="$wall" 'BEGIN { exit !(w >= 299) }' && wall="timeout"
  printf '%9s %9s %8s' "$wall" "$peak" "$verdict"
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $cores CPUs, load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-52s %-6s %9s %9s %8s\n' case jobs seconds "peak MiB" "<= 256"
row() {
  local what=$1 jobs=$2 limit=$3
  shift 3
  printf '%-52s %-6s %s\n' "$what" "$jobs" "$(run "$limit" "$@")"
}
for jobs in 1 "$cores"; do
  row "--site with a link to / in it" "$jobs" 256 \
    "$report" --lang English --site "$data/rooted" --jobs "$jobs"
  row "--site --follow-links, a link to / in it" "$jobs" 256 \
    "$report" --lang English --site "$data/rooted" --follow-links --jobs "$jobs"
  row "--site, 15 names of a page turning away $((turned / 1000000)) M" "$jobs" 256 \
    "$report" --lang English --site "$data/turned" --jobs "$jobs"
  row "the same, --refs extended" "$jobs" 256 \
    "$report" --lang English --site "$data/turned" --refs extended --jobs "$jobs"
  row "--site --compressed br, 15 pages x $random_mib MiB random" "$jobs" 256 \
    "$report" --lang English --site "$data/random" --compressed br --jobs "$jobs"
done
row "--compressed gzip,br, $big_mib MiB random by 4 spellings" 1 0 \
  "$report" --lang English --compressed gzip,br "$data/spellings/index.html"
row "--compressed gzip,br, a sparse file of 1 TiB" 1 0 \
  "$report" --lang English --compressed gzip,br "$data/streams/sparse.html"
row "--compressed br, $stream_mib MiB of random bytes" 1 0 \
  "$report" --lang English --compressed br "$data/streams/random.html"
row "--compressed br, $stream_mib MiB of base64 text" 1 0 \
  "$report" --lang English --compressed br "$data/streams/base64.html"
row "a document climbing to 1,000 entries of up to 14 KB" 1 0 \
  "$report" --lang English "$data/climb/doc.html"
