#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run.sh in a copy of the repository whose installer, cmake and window program are
# stand-ins that write down how they were called: without a display it says so in one line
# and exits 1 before installing or building anything; with one it builds the window
# program alone and opens it in the directory the user ran it from.
set -euo pipefail
script=$1
work=$(mktemp -d -t pagetally-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/repo/scripts" "$work/repo/build/dev/bin" "$work/bin" "$work/user dir"
cp "$script" "$work/repo/scripts/run.sh"
log=$work/log
printf '#!/usr/bin/env bash\necho "install-deps" >>"%s"\n' "$log" >"$work/repo/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\necho "cmake $*" >>"%s"\n' "$log" >"$work/bin/cmake"
printf '#!/usr/bin/env bash\necho "pagetally in $PWD" >>"%s"\n' "$log" >"$work/repo/build/dev/bin/pagetally"
chmod +x "$work/bin/cmake" "$work/repo/build/dev/bin/pagetally"

cd "$work/user dir"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" \
  bash "$work/repo/scripts/run.sh" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "without a display: status $status, not 1"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "without a display: not one line: $(cat "$work/err")"
grep -q "display" "$work/err" || fail "without a display: the line does not say what is needed"
[ ! -e "$log" ] || fail "without a display, it still ran: $(cat "$log")"

env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99 PATH="$work/bin:$PATH" \
  bash "$work/repo/scripts/run.sh" >"$work/out" 2>"$work/err" || fail "with a display: $(cat "$work/err")"
expected="install-deps
cmake --preset dev
cmake --build --preset dev --target pagetally
pagetally in $work/user dir"
[ "$(cat "$log")" = "$expected" ] || fail "with a display, it ran:
$(cat "$log")"
echo "scripts/run.sh: display check, window-only build, user's directory"
