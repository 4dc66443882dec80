# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the packaging checks: failing, skipping, and a throw-away install.
# CTest reads exit status 77 as "skipped" (SKIP_RETURN_CODE in CMakeLists.txt).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed (Debian package $2; scripts/install-deps.sh installs it)"
}

# install_into BUILD_DIR: installs the build into a fresh temporary prefix, kept in $PREFIX
# and removed when the script ends. Called directly, not in $(...), so that the trap
# belongs to the script's own shell.
install_into() {
  PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pagetally-install.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$PREFIX'" EXIT
  cmake --install "$1" --prefix "$PREFIX" >/dev/null || fail "cmake --install $1 --prefix $PREFIX failed"
}
