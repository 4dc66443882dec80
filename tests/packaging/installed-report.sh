#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed pagetally-report, not the one in the build tree, weighs a tiny site and
# answers scripts with the documented exit statuses.
set -euo pipefail
# shellcheck source=tests/packaging/common.sh
. "$(dirname "$0")/common.sh"

install_into "$1"
report=$PREFIX/bin/pagetally-report
site=$PREFIX/site
mkdir -p "$site/img"
# 600 bytes of document: a picture that is there and a style sheet that is not.
printf '%-600s' '<img src="img/logo.gif"><body background="css/none.png">' >"$site/index.html"
printf '%300s' '' >"$site/img/logo.gif"

# run EXPECTED_STATUS ARGS...: runs the report in the site; leaves out, err.
run() {
  local expected=$1 status=0
  shift
  (cd "$site" && LC_ALL=C "$report" "$@" >"$PREFIX/out" 2>"$PREFIX/err") || status=$?
  out=$(cat "$PREFIX/out")
  err=$(cat "$PREFIX/err")
  [ "$status" = "$expected" ] || fail "pagetally-report $* exits $status, not $expected; stderr: $err"
}

english='index.html :  600 bytes
img/logo.gif :  300 bytes
css/none.png - absent
Processed:  2 files
Absent:  1 files
Total:  3 files
Total size:  900 bytes'
russian='index.html :  600 байт
img/logo.gif :  300 байт
css/none.png - отсутствует
Обработано:  2 файлов
Отсутствует:  1 файлов
Всего:  3 файлов
Общий размер:  900 байт'

run 0 index.html --lang English
[ "$out" = "$english" ] || fail "English report differs:"$'\n'"$out"
[ -z "$err" ] || fail "a clean run writes to stderr: $err"
run 0 --lang=Russian "$site/index.html"
[ "$out" = "$russian" ] || fail "Russian report differs:"$'\n'"$out"

# The budget is the boundary: equal passes, one byte less fails, the report is printed
# either way.
run 0 index.html --lang English --budget 900
[ "$out" = "$english" ] || fail "report within budget differs"
run 1 index.html --lang English --budget 899
[ "$out" = "$english" ] || fail "report over budget differs"

# Usage errors and a missing document: status 2, a message, no report.
for args in "missing.html" "index.html --lang French" "index.html --budget lots" "" "index.html --bogus"; do
  # shellcheck disable=SC2086
  run 2 $args
  [ -n "$err" ] || fail "pagetally-report $args gives status 2 without a message"
  [ -z "$out" ] || fail "pagetally-report $args prints a report on a usage error"
done

run 0 --help
case $out in *--budget*) ;; *) fail "--help does not describe --budget" ;; esac
echo "ok: $report"
