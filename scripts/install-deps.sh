#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing Pagetally need.
# Only packages that are missing are installed; runs apt-get as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbrotli-dev gzip brotli
  xvfb xauth xdotool scrot openbox libxcb1-dev x11-utils
  clang libfuzzer-14-dev libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev groff-base lintian x11-xserver-utils
  python3 python3-jsonschema python3-html5lib git nlohmann-json3-dev chromium
  ntfs-3g
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 zip
)
if [ "${PAGETALLY_DEPS_EXTRA:-}" != "" ]; then
  read -r -a extra <<<"$PAGETALLY_DEPS_EXTRA"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "pagetally: these Debian packages are missing: ${missing[*]}" >&2
  echo "pagetally: run this script as root or install sudo, or install them yourself with apt-get." >&2
  exit 1
fi

echo "pagetally: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
