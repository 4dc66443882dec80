#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a release build in build/release and prints the path of
# the .deb. Build output goes to standard error, so that
#   deb=$(bash scripts/package.sh)
# gets the path alone.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2

build=build/release
cmake --preset release >&2
cmake --build --preset release >&2
# A package left from an earlier version must not be taken for this one.
rm -f "$build"/pagetally_*.deb
(cd "$build" && cpack -G DEB >&2)

debs=("$build"/pagetally_*.deb)
[ -f "${debs[0]}" ] || { echo "package.sh: cpack made no package" >&2; exit 1; }
realpath "${debs[0]}"
