#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a small demonstration site in a temporary directory, opens the window on it under
# a virtual X server with the openbox window manager, clicks its document as a user would,
# and saves a picture of the window with its frame.
#
#   bash scripts/screenshot.sh [--dpi N] [--lang English|Russian] [--tab N] [OUT.png]
#
# --dpi sets Xft.dpi (96 by default), which the window follows as a user's desktop makes
# it; --tab presses Tab N times after the click, to show where the focus goes. OUT.png is
# docs/screenshot.png by default.
#
# The program is copied next to its own settings file in the temporary directory, so the
# settings of the build directory are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dpi=96
lang=English
tabs=0
out=$root/docs/screenshot.png
while [ $# -gt 0 ]; do
  case $1 in
    --dpi) dpi=$2; shift 2 ;;
    --lang) lang=$2; shift 2 ;;
    --tab) tabs=$2; shift 2 ;;
    -*) echo "screenshot.sh: unknown option $1" >&2; exit 2 ;;
    *) out=$(realpath -m "$1"); shift ;;
  esac
done
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target pagetally

work=$(mktemp -d -t pagetally-demo.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/site/img/gallery" "$work/site/img/banners" "$work/site/css"
cp build/dev/bin/pagetally "$work/app/"

# The site: a gallery page with a background, a style sheet, twenty-four photographs, a
# banner with a long name and one missing picture with a long name at the end, so that the
# report runs past the 26 rows the list shows, the list scrolls to its end and both kinds of
# line show elided. Ten more pages make the file list scroll.
{
  printf '<html><head><link rel="stylesheet" href="css/site.css"></head>\r\n'
  printf '<body background="img/paper.gif">\r\n'
  printf '<img src="img/logo.gif">\r\n'
  for i in $(seq -w 1 24); do
    printf '<img src="img/gallery/photo-%s.jpg">\r\n' "$i"
  done
  printf '<img src="img/banners/spring-exhibition-banner-for-the-front-page.png">\r\n'
  printf '<img src="img/another_missing_picture_of_the_gallery.png">\r\n'
  printf '<p>Pagetally demonstration page.</p>\r\n'
  printf '</body></html>\r\n'
} >"$work/site/index.html"
head -c 2048 /dev/zero >"$work/site/img/logo.gif"
head -c 4096 /dev/zero >"$work/site/img/paper.gif"
head -c 48213 /dev/zero >"$work/site/img/banners/spring-exhibition-banner-for-the-front-page.png"
for i in $(seq -w 1 24); do
  head -c $((20000 + 1000 * 10#$i)) /dev/zero >"$work/site/img/gallery/photo-$i.jpg"
done
printf 'body { margin: 0 }\r\n' >"$work/site/css/site.css"
printf '<p>About</p>\r\n' >"$work/site/about.html"
for page in links news offers prices team visit; do
  printf '<p>%s</p>\r\n' "$page" >"$work/site/$page.html"
done

# C: is the host's root, so /tmp/x/site is C:\tmp\x\site.
site_drive_path="C:$(printf '%s' "$work/site" | tr '/' '\\')"
printf '%s\r\nhtml\r\n%s\r\nC:\\\r\n' "$lang" "$site_drive_path" >"$work/app/!DorivazuzOze.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
work=$1 out=$2 dpi=$3 tabs=$4
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$work/app/pagetally" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Pagetally' | head -n 1)
sleep 1
# Client-area pixels at 96 dpi, scaled as the window is: the file list's first entry,
# about.html, then the second, index.html, 8 px from the list's left.
scale() { echo $(( ($1 * dpi + 48) / 96 )); }
xdotool mousemove --window "$window" "$(scale 40)" "$(scale 240)" click 1
sleep 0.3
xdotool mousemove --window "$window" "$(scale 40)" "$(scale 256)" click 1
sleep 1
for _ in $(seq 1 "$tabs"); do xdotool key --window "$window" Tab; sleep 0.2; done
sleep 0.5
# The frame around the client area, as the window manager reports it.
eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "X=" $4}
  /Absolute upper-left Y/ {print "Y=" $4} /Width:/ {print "WIDTH=" $2} /Height:/ {print "HEIGHT=" $2}')"
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
  sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
X=$((X - left)) Y=$((Y - top)) WIDTH=$((WIDTH + left + right)) HEIGHT=$((HEIGHT + top + bottom))
scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$out"
kill -TERM "$pid"
wait "$pid" || true
kill "$wm"
SESSION
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" bash "$work/session.sh" "$work" "$out" "$dpi" "$tabs"
echo "saved $out"
