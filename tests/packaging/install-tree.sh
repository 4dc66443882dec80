#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An install into a temporary prefix holds exactly the files that a desktop needs, named
# so that the desktop entry, the AppStream metadata and the icon theme find each other.
set -euo pipefail
# shellcheck source=tests/packaging/common.sh
. "$(dirname "$0")/common.sh"
build=$1
id=$2
with_window=$3

install_into "$build"
cd "$PREFIX"

expected=(bin/pagetally-report share/man/man1/pagetally-report.1.gz
  share/doc/pagetally/report.schema.json share/doc/pagetally/site-report.schema.json
  share/doc/pagetally/config.schema.json
  share/doc/pagetally/copyright share/doc/pagetally/changelog.gz)
pages=(pagetally-report)
if [ "$with_window" = 1 ]; then
  pages+=(pagetally)
  expected+=(
    bin/pagetally
    share/man/man1/pagetally.1.gz
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/16x16/apps/$id.png"
    "share/icons/hicolor/32x32/apps/$id.png"
    "share/icons/hicolor/scalable/apps/$id.svg"
  )
else
  echo "note: built without the window; checking the report's files only"
fi
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
have=$(find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$have" = "$want" ] || fail "installed files differ from the expected ones:"$'\n'"$(diff <(echo "$want") <(echo "$have"))"

for f in "${expected[@]}"; do
  case $f in
    bin/*) [ -x "$f" ] || fail "$f is not executable" ;;
    *) [ ! -x "$f" ] || fail "$f is executable" ;;
  esac
done

# The manual pages: sound markup, every build value filled in, and a NAME line that
# mandb can index for apropos. The changelog and the licence carry no build value unfilled.
for name in "${pages[@]}"; do
  page=share/man/man1/$name.1.gz
  gzip -t "$page" || fail "$page is not a gzip file"
  ! zgrep -q '@[A-Z_]*@' "$page" || fail "$page has unfilled build values"
  if command -v groff >/dev/null; then
    warnings=$(zcat "$page" | groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"
  fi
  if command -v lexgrog >/dev/null; then
    lexgrog "$page" | grep -q "\"$name - " || fail "lexgrog finds no NAME line in $page"
  fi
done
# The report's page names each schema where this install put it, whatever the prefix.
named=$(zcat share/man/man1/pagetally-report.1.gz | sed -n 's/^\(.*\.schema\.json\)$/\1/p' | sed 's/\\-/-/g')
[ "$(wc -l <<<"$named")" = 3 ] || fail "the report's page names these schemas:"$'\n'"$named"
while read -r schema; do
  case $schema in
    "$PREFIX"/share/doc/pagetally/*) [ -f "$schema" ] || fail "the page names $schema, which is not installed" ;;
    *) fail "the page names $schema, outside the prefix $PREFIX" ;;
  esac
done <<<"$named"
! zgrep -q '@[A-Z_]*@' share/doc/pagetally/changelog.gz || fail "the changelog has unfilled build values"
! grep -q '@[A-Z_]*@' share/doc/pagetally/copyright || fail "the copyright file has unfilled build values"

[ "$with_window" = 1 ] || { echo "ok: $PREFIX"; exit 0; }

entry="share/applications/$id.desktop"
value() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exec_line=$(value Exec)
[ -x "bin/${exec_line%% *}" ] || fail "$entry starts '$exec_line', which is not installed in bin/"
[ "$(value Icon)" = "$id" ] || fail "$entry names the icon '$(value Icon)', not '$id'"

metainfo="share/metainfo/$id.metainfo.xml"
! grep -q '@[A-Z_]*@' "$metainfo" || fail "$metainfo has unfilled build values"
grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo does not carry the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "$metainfo does not launch $id.desktop"
grep -q "<icon type=\"stock\">$id</icon>" "$metainfo" || fail "$metainfo does not name the icon $id"
while read -r binary; do
  [ -x "bin/$binary" ] || fail "$metainfo provides $binary, which is not installed"
done < <(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32; do
  png="share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    fail "$png is ${width}x${height}, its folder says ${size}x${size}"
  fi
done
grep -q '<svg' "share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

echo "ok: $PREFIX"
