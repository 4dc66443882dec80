#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the window icon's 32 and 16 pixel pictures from its drawing, in 16 colours.
# The pictures are committed; this is only needed after the drawing changes, and needs
# rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 32 16; do
  rsvg-convert -w "$size" -h "$size" diskette.svg -o "diskette-$size.png"
done
python3 ../../scripts/quantize-icon.py diskette-32.png diskette-16.png
