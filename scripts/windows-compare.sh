#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds pagetally-report for Windows and runs it under Wine against the Linux build
# on generated trees (tests/windows): the reports must agree row for row but where
# tests/windows/known-differences.tsv says why Wine answers otherwise than Windows does.
# Needs the development build (cmake --preset dev). Any further argument is a folder whose
# .html and .htm documents are compared too:
#
#   bash scripts/windows-compare.sh [--site DIR]...
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows
python3 tests/windows/compare.py build/dev/bin/pagetally-report \
  build/windows/bin/pagetally-report.exe tests/windows/known-differences.tsv "$@"
