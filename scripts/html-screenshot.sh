#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a small demonstration site, writes its page with pagetally-report --format html and
# saves headless Chromium's screenshot of it as docs/html-report.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target pagetally-report

work=$(mktemp -d -t pagetally-html-demo.XXXXXX)
trap 'rm -rf "$work"' EXIT
site=$work/site
mkdir -p "$site/img/gallery" "$site/css" "$site/js" "$site/fonts" "$site/media"
{
  printf '<html><head><link rel="stylesheet" href="css/site.css">\r\n'
  printf '<link rel="stylesheet" href="css/gallery.css"></head>\r\n'
  printf '<body background="img/paper.gif">\r\n'
  printf '<script src="js/app.js"></script><script src="js/vendor.js"></script>\r\n'
  printf '<img src="img/logo.png"> <img src="img/gone.png">\r\n'
  printf '<video poster="img/poster.jpg"><source src="media/intro.mp4"></video>\r\n'
  for i in $(seq -w 1 40); do printf '<img src="img/gallery/photo-%s.jpg">\r\n' "$i"; done
  printf '</body></html>\r\n'
} >"$site/index.html"
printf '@font-face { src: url(../fonts/body.woff2) }\r\nbody { margin: 0 }\r\n' >"$site/css/site.css"
head -c 9000 /dev/urandom >>"$site/css/site.css"
head -c 14000 /dev/urandom >"$site/css/gallery.css"
printf 'wOF2' >"$site/fonts/body.woff2" && head -c 60000 /dev/urandom >>"$site/fonts/body.woff2"
head -c 48000 /dev/urandom >"$site/js/app.js"
head -c 140000 /dev/urandom >"$site/js/vendor.js"
printf 'GIF89a' >"$site/img/paper.gif" && head -c 4000 /dev/urandom >>"$site/img/paper.gif"
printf '\x89PNG\r\n\x1a\n' >"$site/img/logo.png" && head -c 12000 /dev/urandom >>"$site/img/logo.png"
printf '\xff\xd8\xff' >"$site/img/poster.jpg" && head -c 70000 /dev/urandom >>"$site/img/poster.jpg"
printf '\0\0\0\x18ftypmp42' >"$site/media/intro.mp4" && head -c 260000 /dev/urandom >>"$site/media/intro.mp4"
for i in $(seq -w 1 40); do
  printf '\xff\xd8\xff' >"$site/img/gallery/photo-$i.jpg"
  head -c $((3000 + 90000 / 10#$i)) /dev/urandom >>"$site/img/gallery/photo-$i.jpg"
done

(cd "$site" && "$root/build/dev/bin/pagetally-report" --lang English --refs extended \
  --compressed gzip --budget 600000 --format html index.html >"$work/index.html.html") || true
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --user-data-dir="$work/profile" --window-size=1100,860 \
  --screenshot="$root/docs/html-report.png" "file://$work/index.html.html" 2>/dev/null
echo "docs/html-report.png"
