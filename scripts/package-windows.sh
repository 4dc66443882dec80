#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds pagetally-report for Windows (the `windows` preset, mingw-w64) and puts the one
# .exe with its licence and readme into a zip; prints the path of the zip. Build output
# goes to standard error, so that
#   zip=$(bash scripts/package-windows.sh)
# gets the path alone.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f LICENSE ] || { echo "package-windows.sh: LICENSE is missing at the top of the repository" >&2; exit 1; }
bash scripts/install-deps.sh >&2

build=build/windows
cmake --preset windows >&2
cmake --build --preset windows >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$build/bin/pagetally-report.exe" "$stage/"
# Windows' own editors want CR LF.
sed 's/\r*$/\r/' LICENSE >"$stage/LICENSE.txt"
cp packaging/windows/README.txt "$stage/README.txt"
zip_path=$(realpath "$build")/pagetally-report-$version-windows-x86_64.zip
rm -f "$zip_path"
(cd "$stage" && zip -X -q "$zip_path" pagetally-report.exe README.txt LICENSE.txt)
echo "$zip_path"
