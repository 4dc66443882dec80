#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CPack makes a Debian package whose control fields and contents would install cleanly:
# the maintainer is the contact address, Depends was worked out by dpkg-shlibdeps from the
# programs, every file sits under /usr, owned by root, and lintian finds no error and no
# warning in it.
set -euo pipefail
# shellcheck source=tests/packaging/common.sh
. "$(dirname "$0")/common.sh"
build=$1
contact=$2
with_window=$3

need_tool dpkg-deb dpkg
need_tool dpkg-shlibdeps dpkg-dev
# Not a skip: a package that was never checked must not pass for a clean one.
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (scripts/install-deps.sh installs it)"
out=$(mktemp -d "${TMPDIR:-/tmp}/pagetally-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1) || fail "cpack failed:"$'\n'"$log"
debs=("$out"/pagetally_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then fail "cpack made no single pagetally_*.deb in $out"; fi
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pagetally ] || fail "package name is '$(field Package)'"
case $(field Maintainer) in *"<$contact>") ;; *) fail "maintainer '$(field Maintainer)' lacks <$contact>" ;; esac
depends=$(field Depends)
wanted=(libc6 libstdc++6)
[ "$with_window" = 1 ] && wanted+=(libqt6widgets6 libqt6core6 libqt6svg6)
for lib in "${wanted[@]}"; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done

listing=$(dpkg-deb -c "$deb")
outside=$(awk '$6 !~ /^\.\/usr\// && $6 != "./usr/" { print $6 }' <<<"$listing")
[ -z "$outside" ] || fail "files outside /usr:"$'\n'"$outside"
owners=$(awk '$2 != "root/root" { print $2, $6 }' <<<"$listing")
[ -z "$owners" ] || fail "files not owned by root:"$'\n'"$owners"
for f in ./usr/bin/pagetally-report ./usr/share/man/man1/pagetally-report.1.gz \
  ./usr/share/doc/pagetally/copyright ./usr/share/doc/pagetally/changelog.gz; do
  grep -q " $f\$" <<<"$listing" || fail "the package lacks $f"
done
if [ "$with_window" = 1 ]; then
  for f in ./usr/bin/pagetally ./usr/share/man/man1/pagetally.1.gz ./usr/share/applications/ ./usr/share/metainfo/ ./usr/share/icons/hicolor/; do
    grep -q " $f" <<<"$listing" || fail "the package lacks $f"
  done
fi

# The packed program runs from where dpkg would put it, without the build tree.
dpkg-deb -x "$deb" "$out/root"
# Its manual page names the schemas where the package puts them.
zgrep -qxF '/usr/share/doc/pagetally/report.schema.json' \
  "$out/root/usr/share/man/man1/pagetally-report.1.gz" || fail "the packed manual page does not name /usr/share/doc/pagetally/report.schema.json"
"$out/root/usr/bin/pagetally-report" --help >/dev/null || fail "the packed pagetally-report does not run"
# Errors and warnings only: informational tags and the note about running as root are not
# findings about the package.
findings=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$findings" ] || fail "lintian:"$'\n'"$findings"

echo "ok: $deb"
echo "Depends: $depends"
