#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test: the whole suite in the development
# build (and the Windows build under Wine against it) and again under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report, a leak included, fails the test that made it),
# with every fuzz target run for a short while (PAGETALLY_FUZZ_SECONDS each, 20 by default)
# and the site's workers under ThreadSanitizer in between, so that the sanitizer suite's
# summary is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j "$(nproc)"

# The Windows program, judged under Wine against the Linux one.
bash scripts/windows-compare.sh

bash fuzz/run.sh "${PAGETALLY_FUZZ_SECONDS:-20}"

# The site's workers, the threads that search a large file in stretches and the table that
# a site's scans share, under ThreadSanitizer: only their tests are built.
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)"

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
