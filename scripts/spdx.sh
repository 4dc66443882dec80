#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence's SPDX line at the top of every source file of the repository that
# lacks one, or with --check lists those files and fails when there is any.
#
#   bash scripts/spdx.sh            # add the line where it is missing
#   bash scripts/spdx.sh --check    # list what lacks it; exit status 1 when anything does
#
# Source files are the C and C++ sources and headers (.h.in templates too), the shell and
# Python scripts, and the CMake files, among the files git knows (tracked, or new and not
# ignored). The line is a comment in the file's own syntax, after a "#!" line if there is
# one; a file with "SPDX-License-Identifier:" in its first three lines is left as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=add
case ${1:-} in
  --check) mode=check ;;
  "") ;;
  *) echo "usage: bash scripts/spdx.sh [--check]" >&2; exit 2 ;;
esac

identifier="SPDX-License-Identifier: MIT"

# The comment that starts a line in `file`, or nothing when it is no source file.
comment_for() {
  case $1 in
    *.cpp | *.h | *.c | *.h.in) echo "//" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt) echo "#" ;;
    *) ;;
  esac
}

missing=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  comment=$(comment_for "$file")
  [ -n "$comment" ] || continue
  head -n 3 "$file" | grep -q "SPDX-License-Identifier:" && continue
  missing+=("$file")
  [ "$mode" = add ] || continue
  line="$comment $identifier"
  tmp=$(mktemp "$file.spdx.XXXXXX")
  if head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$tmp"
  else
    { echo "$line"; cat "$file"; } >"$tmp"
  fi
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
done < <(git ls-files -z --cached --others --exclude-standard)

if [ "$mode" = check ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "these source files lack the line '$identifier' (bash scripts/spdx.sh adds it):" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
  fi
  echo "every source file carries '$identifier'"
else
  echo "added '$identifier' to ${#missing[@]} files"
fi
