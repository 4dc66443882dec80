#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Asks Win32, through Wine, how it resolves the file names that the name rules care about
# (trailing dots and blanks, simple against full case mapping, case twins, 8-bit names in
# the ANSI code page). Optional and slow; not part of the test command.
#
#   bash scripts/wine-probe/NameProbe.sh            # English locale: ANSI code page 1252
#   LC_ALL=ru_RU.UTF-8 bash scripts/wine-probe/NameProbe.sh   # Russian: code page 1251
#
# The Russian run needs that locale (localedef -i ru_RU -f UTF-8 ru_RU.UTF-8); without it
# Wine no longer reads the folder's names as UTF-8 and finds none of the non-ASCII ones.
#
# Installs what is missing (install-deps.sh has Wine and mingw-w64). Wine is not Windows:
# see the notes at the end of this file, and tests/windows/known-differences.tsv.
set -euo pipefail
cd "$(dirname "$0")"
bash ../install-deps.sh
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-gcc-posix -municode -O1 -o "$work/NameProbe.exe" NameProbe.c
x86_64-w64-mingw32-gcc-posix -O1 -o "$work/UpcaseTable.exe" UpcaseTable.c

folder=$work/folder
mkdir -p "$folder/img" "$folder/Images" "$folder/images" "$folder/Q.GIF" "$folder/forsøk"
for name in README dotted. img/logo.gif straße.gif file.txt k.gif i.gif σσ.gif photoé.jpg \
  фото.jpg фото.JPG q.GIF images/b.gif forsøk/a.gif; do
  : >"$folder/$name"
done
export WINEPREFIX=$work/prefix WINEDEBUG=-all
"$wine" "$work/NameProbe.exe" "Z:${folder//\//\\}" 2>/dev/null

# The whole table against Unicode's current simple mappings (the program itself keeps only
# the pairs of Unicode 5.1, as an NTFS volume's table does; see ARCHITECTURE.md): the
# simple upper-case mapping where it leads back to the letter (Python's Unicode data stands in for ICU's;
# Python has only full mappings, so the Greek letters with a iota subscript, 1F80..1FFC,
# differ here alone, while ICU's simple mappings give those of Win32).
"$wine" "$work/UpcaseTable.exe" 2>/dev/null | tr -d '\r' >"$work/table.txt"
python3 - "$work/table.txt" <<'PY'
import sys
differ = []
for line in open(sys.argv[1]):
    c, u = (int(x, 16) for x in line.split())
    up = chr(c).upper()
    rule = ord(up) if len(up) == 1 and up.lower() == chr(c) else c
    if rule != u:
        differ.append("%04X: Win32 %04X, rule %04X" % (c, u, rule))
print("upper-case table: %d of 63488 units differ from the rule" % len(differ))
for row in differ[:40]:
    print("  " + row)
PY

# Where Wine is known to differ from Windows:
# - Case: Wine compares names on a Unix folder itself, by its own case table built from
#   the Unicode data; an NTFS volume compares by the upper-case table ($UpCase) written
#   when it was formatted, so old volumes lack newer letters and the Turkish dotless i
#   and a few others may map differently.
# - Case twins cannot exist on a Windows folder that ignores case; Wine shows whichever
#   twin its own search meets first, so twin rows say what Wine does, not Windows.
# - Hidden and system marks: Wine keeps them in user.DOSATTRIB only when asked to.
