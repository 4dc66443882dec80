#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/spdx.sh in a small repository of its own: --check names exactly the source files
# without the licence line and fails; adding puts the line first, or after a "#!" line,
# leaves other files and files that have it alone, and --check then passes; a file in
# conflict during a merge gets the line once.
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d -t pagetally-spdx.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
git init -q .
mkdir -p scripts src
cp "$script" scripts/spdx.sh
printf 'int x;\n' >src/a.cpp
printf '#pragma once\n' >src/a.h
printf '#!/usr/bin/env bash\necho hi\n' >src/run.sh
chmod +x src/run.sh
printf '# SPDX-License-Identifier: MIT\nprint(1)\n' >src/done.py
printf 'add_library(x)\n' >src/CMakeLists.txt
printf 'plain text\n' >src/notes.txt
printf 'int y;\n' >src/ignored.cpp
printf 'src/ignored.cpp\n' >.gitignore
git add -A 2>/dev/null

status=0
out=$(bash scripts/spdx.sh --check 2>&1) || status=$?
[ "$status" = 1 ] || fail "--check with files lacking the line: status $status"
listed=$(grep '^  ' <<<"$out" | sed 's/^  //' | sort | tr '\n' ' ')
[ "$listed" = "src/CMakeLists.txt src/a.cpp src/a.h src/run.sh " ] || fail "--check listed: $listed"

bash scripts/spdx.sh >/dev/null
[ "$(head -n 1 src/a.cpp)" = "// SPDX-License-Identifier: MIT" ] || fail "a.cpp: $(head -n 1 src/a.cpp)"
[ "$(sed -n 2p src/a.cpp)" = "int x;" ] || fail "a.cpp lost its first line"
[ "$(head -n 1 src/run.sh)" = "#!/usr/bin/env bash" ] || fail "run.sh lost its #! line"
[ "$(sed -n 2p src/run.sh)" = "# SPDX-License-Identifier: MIT" ] || fail "run.sh: $(sed -n 2p src/run.sh)"
[ -x src/run.sh ] || fail "run.sh is no longer executable"
[ "$(head -n 1 src/CMakeLists.txt)" = "# SPDX-License-Identifier: MIT" ] || fail "CMakeLists.txt"
[ "$(cat src/done.py)" = $'# SPDX-License-Identifier: MIT\nprint(1)' ] || fail "done.py was changed"
[ "$(cat src/notes.txt)" = "plain text" ] || fail "notes.txt was changed"
[ "$(cat src/ignored.cpp)" = "int y;" ] || fail "an ignored file was changed"
bash scripts/spdx.sh --check >/dev/null || fail "--check after adding"

# In the middle of a merge, git lists a conflicted file once per stage; it gets one line.
git -c user.name=t -c user.email=t@t commit -qm base
git checkout -qb other
printf 'int a;\n' >src/both.cpp
git add src/both.cpp && git -c user.name=t -c user.email=t@t commit -qm other
git checkout -q -
printf 'int b;\n' >src/both.cpp
git add src/both.cpp && git -c user.name=t -c user.email=t@t commit -qm mine
git -c user.name=t -c user.email=t@t merge -q other >/dev/null 2>&1 && fail "the merge did not conflict"
bash scripts/spdx.sh >/dev/null
[ "$(grep -c SPDX-License-Identifier src/both.cpp)" = 1 ] || fail "a conflicted file got the line more than once"
echo "scripts/spdx.sh: lists, adds after #!, leaves the rest alone"
