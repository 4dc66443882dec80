#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream metadata validates offline, and its newest release is the version being
# built, so that software centres never show a stale version.
set -euo pipefail
# shellcheck source=tests/packaging/common.sh
. "$(dirname "$0")/common.sh"
metainfo=$1
version=$2

need_tool appstreamcli appstream
[ -f "$metainfo" ] || fail "no AppStream metadata at $metainfo"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
  fail "appstreamcli rejects $metainfo:"$'\n'"$report"

# Releases are listed newest first.
newest=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -n 1 | sed 's/.*version="\([^"]*\)".*/\1/')
[ "$newest" = "$version" ] ||
  fail "the newest release in $metainfo is '$newest', the project version is '$version'"
echo "ok: $metainfo (release $version)"
