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

# The files that comment_for knows a comment for, once each: during a merge git lists an
# unmerged path once per stage.
sources=()
while IFS= read -r -d '' file; do
  case $file in
    *.cpp | *.h | *.c | *.h.in | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt)
      [ -f "$file" ] && sources+=("$file") ;;
  esac
done < <(git ls-files -z --cached --others --exclude-standard | sort -zu)

# One pass over the first three lines of every source: those without the line.
missing=()
if [ ${#sources[@]} -gt 0 ]; then
  while IFS= read -r file; do
    missing+=("$file")
  done < <(awk 'FNR == 1 { if (NR > 1 && !found) print previous; found = 0; previous = FILENAME }
                /SPDX-License-Identifier:/ { found = 1 }
                FNR == 3 { if (!found) print FILENAME; found = 1; nextfile }
                END { if (NR > 0 && !found) print previous }' "${sources[@]}")
fi

if [ "$mode" = add ]; then
  for file in "${missing[@]}"; do
    line="$(comment_for "$file") $identifier"
    tmp=$(mktemp "$file.spdx.XXXXXX")
    if head -n 1 "$file" | grep -q '^#!'; then
      { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$tmp"
    else
      { echo "$line"; cat "$file"; } >"$tmp"
    fi
    chmod --reference="$file" "$tmp"
    mv "$tmp" "$file"
  done
fi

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
