#!/usr/bin/env bash
# Installs what is missing, builds, and opens the Pagetally window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
if [ -x build/dev/bin/pagetally ]; then
  exec build/dev/bin/pagetally "$@"
fi
echo "Built. The window program is not part of this build yet; try the headless report:"
echo "  build/dev/bin/pagetally-report path/to/index.html [--lang English|Russian] [--budget BYTES]"
