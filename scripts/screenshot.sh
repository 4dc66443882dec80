#!/usr/bin/env bash
# Builds a small demonstration site in a temporary directory, opens the window on it under
# a virtual X server, clicks its document as a user would, and saves docs/screenshot.png.
#
# The program is copied next to its own settings file in the temporary directory, so the
# settings of the build directory are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target pagetally

work=$(mktemp -d -t pagetally-demo.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/site/img/gallery" "$work/site/img/banners" "$work/site/css"
cp build/dev/bin/pagetally "$work/app/"

# The site: a gallery page with a background, a style sheet, twenty-four photographs, a
# banner with a long name and one missing picture, so that the report runs past the 26
# rows the list shows and the list scrolls to its end.
{
  printf '<html><head><link rel="stylesheet" href="css/site.css"></head>\r\n'
  printf '<body background="img/paper.gif">\r\n'
  printf '<img src="img/logo.gif"> <img src="img/gone.png">\r\n'
  printf '<img src="img/banners/spring-exhibition-banner-for-the-front-page.png">\r\n'
  for i in $(seq -w 1 24); do
    printf '<img src="img/gallery/photo-%s.jpg">\r\n' "$i"
  done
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

# C: is the host's root, so /tmp/x/site is C:\tmp\x\site.
site_drive_path="C:$(printf '%s' "$work/site" | tr '/' '\\')"
printf 'English\r\nhtml\r\n%s\r\nC:\\\r\n' "$site_drive_path" >"$work/app/!DorivazuzOze.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
work=$1
out=$2
"$work/app/pagetally" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Pagetally' | head -n 1)
sleep 1
# The file list's first entry, about.html, then the second, index.html: 8 px from the
# list's left, in its second row.
xdotool mousemove --window "$window" 40 240 click 1
sleep 0.3
xdotool mousemove --window "$window" 40 256 click 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$out"
kill -TERM "$pid"
wait "$pid"
SESSION
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$work" "$root/docs/screenshot.png"
echo "saved docs/screenshot.png"
