#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the window program, and opens it in the directory this
# was run from (where a first run starts browsing).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "pagetally: the window needs a display: run this in a desktop session, or under xvfb-run" >&2
  exit 1
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$repo"
  bash scripts/install-deps.sh
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target pagetally
)
exec "$repo/build/dev/bin/pagetally" "$@"
