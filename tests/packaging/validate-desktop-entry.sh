#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry passes desktop-file-validate with nothing to say: no error, no
# warning and no hint, since launchers differ in what they forgive.
set -euo pipefail
# shellcheck source=tests/packaging/common.sh
. "$(dirname "$0")/common.sh"
entry=$1

need_tool desktop-file-validate desktop-file-utils
[ -f "$entry" ] || fail "no desktop entry at $entry"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry:"$'\n'"$report"
[ -z "$report" ] || fail "desktop-file-validate has remarks on $entry:"$'\n'"$report"
echo "ok: $entry"
