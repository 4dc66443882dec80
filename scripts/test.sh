#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite in the development
# build and again under AddressSanitizer and UndefinedBehaviorSanitizer (any report, a leak
# included, fails the test that made it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
