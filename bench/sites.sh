#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole sites against what reads the same files: `pagetally-report --site` on generated sites
# of 1,000, 20,000 and 100,000 pages, and on 32,000 pages in one folder, each timed in turn
# with `cat` of every file of the site and with `rg -c src=` over its tree on as many
# threads (page cache warm; A B A B ..., medians of the rounds' ratios). Beside them, the
# speed-up of one worker per core over one, and the load average, since other work on the
# machine falls on both sides of a ratio but not always evenly. Each site's report is also
# checked to be the same on one worker and on all.
#
#   bash bench/sites.sh [SITE...]     # sites: pages1k pages20k pages100k flat32k (all)
#   PAGETALLY_BENCH_TMP=DIR puts the sites elsewhere; PAGETALLY_SITES_ROUNDS sets the rounds;
#   PAGETALLY_BENCH_QUICK=1 takes pages1k alone, one round.
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_build ripgrep time
report=$bin/pagetally-report
rounds=${PAGETALLY_SITES_ROUNDS:-$(rounds 3)}
cores=$(nproc)
sites=("$@")
if [ ${#sites[@]} -eq 0 ]; then
  if [ -n "$quick" ]; then sites=(pages1k); else sites=(pages1k pages20k pages100k flat32k); fi
fi
bench_folder sites

# make SITE DIR: writes one generated site.
make() {
  case $1 in
    pages1k) "$bin/make-page-site" "$2" --pages 1000 ;;
    # 5,000 shared files, one in ten of them up to 4 MiB: pages pull in large files too.
    pages20k) "$bin/make-page-site" "$2" --pages 20000 --shared 5000 --large-every 10 ;;
    pages100k) "$bin/make-page-site" "$2" --pages 100000 ;;
    flat32k) "$bin/make-page-site" "$2" --pages 32000 --per-folder 32000 ;;
    *) echo "sites.sh: no site $1" >&2 && exit 2 ;;
  esac
}

catall() { find "$1" -type f -print0 | xargs -0 cat >/dev/null; }
verdict() { awk -v v="$1" -v t="$2" -v d="$3" 'BEGIN { print ((d == "le") ? (v <= t) : (v >= t)) ? "ok" : "MISSED" }'; }
results=()

for site in "${sites[@]}"; do
  dir=$data/$site
  make "$site" "$dir"
  catall "$dir" # warm the page cache
  sync
  pages=$(find "$dir" -name '*.html' | wc -l)
  echo
  echo "== $site: $pages pages, $(find "$dir" -type f | wc -l) files, $(du -sm "$dir" | cut -f1) MiB, $rounds rounds, load $(cut -d' ' -f1 /proc/loadavg)"
  "$report" --lang English --site "$dir" --jobs 1 >"$data/one.txt"
  "$report" --lang English --site "$dir" --jobs "$cores" >"$data/all.txt"
  if cmp -s "$data/one.txt" "$data/all.txt"; then same=yes; else same=NO; fi
  printf '   %-34s %8s %9s %9s\n' "" ratio "report s" "other s"
  for jobs in 1 "$cores"; do
    site_run=("$report" --lang English --site "$dir" --jobs "$jobs")
    read -r r a b < <(paired "$rounds" "${site_run[@]}" -- rg -j"$jobs" -c src= "$dir")
    printf '   %-34s %8.2f %9.3f %9.3f\n' "$jobs jobs / rg -j$jobs -c src=" "$r" "$a" "$b"
    results+=("$site $jobs rg $r")
    read -r r a b < <(paired "$rounds" "${site_run[@]}" -- catall "$dir")
    printf '   %-34s %8.2f %9.3f %9.3f\n' "$jobs jobs / cat of every file" "$r" "$a" "$b"
  done
  read -r r a b < <(paired "$rounds" "$report" --lang English --site "$dir" --jobs 1 -- \
    "$report" --lang English --site "$dir" --jobs "$cores")
  printf '   %-34s %8.2f %9.3f %9.3f\n' "1 job / $cores jobs (speed-up)" "$r" "$a" "$b"
  printf '   %-34s %8s\n' "same report on 1 and $cores jobs" "$same"
  results+=("$site speedup $r")
  rm -rf "$dir"
done

echo
echo "== site targets (load $(cut -d' ' -f1 /proc/loadavg))"
for row in "${results[@]}"; do
  read -r site what value <<<"$row"
  case "$site $what" in
    "pages20k $cores") printf '   %-44s %6.2f  <= 2.0   %s\n' "20,000 pages, $cores jobs / rg" "${value#rg }" "$(verdict "${value#rg }" 2.0 le)" ;;
    "pages100k 1") printf '   %-44s %6.2f  <= 3.0   %s\n' "100,000 pages, 1 job / rg -j1" "${value#rg }" "$(verdict "${value#rg }" 3.0 le)" ;;
    "flat32k 1") printf '   %-44s %6.2f  <= 3.0   %s\n' "32,000 pages in one folder, 1 job / rg -j1" "${value#rg }" "$(verdict "${value#rg }" 3.0 le)" ;;
    "pages20k speedup" | "pages100k speedup") printf '   %-44s %6.2f  >= 12    %s\n' "$site: $cores jobs against 1" "$value" "$(verdict "$value" 12 ge)" ;;
  esac
done
