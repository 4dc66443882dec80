#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed window program starts from the install tree alone, stays up until it is
# told to stop, and then ends cleanly.
set -euo pipefail
# shellcheck source=tests/packaging/common.sh
. "$(dirname "$0")/common.sh"

install_into "$1"
# Its own home, so that nothing of the user's settings is read or written.
export HOME=$PREFIX/home XDG_CONFIG_HOME='' QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$PREFIX/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$PREFIX/bin/pagetally" >"$PREFIX/log" 2>&1 &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "pagetally ended on its own at start-up:"$'\n'"$(cat "$PREFIX/log")"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "pagetally exits $status on SIGTERM:"$'\n'"$(cat "$PREFIX/log")"
echo "ok: $PREFIX/bin/pagetally"
