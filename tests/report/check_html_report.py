#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""pagetally-report --format html as headless Chromium shows it, on a site made here.

For the page of one document: a screenshot must not be blank and must show the legend
under the treemap; the DOM that Chromium builds must hold one rectangle per file found
(0 bytes excepted), each of an area in proportion to the size that the JSON report gives,
within a pixel, and a name made of markup must stay text. For the site's page: one
rectangle per page, in proportion too, and the pages heaviest first. Each check is one
Chromium start with a time limit.
"""
import argparse
import html.parser
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

MARKUP_NAME = '"><script>alert(1)</script>.gif'
LEGEND_COLOURS = {  # the swatches of report/HtmlPage.cpp
    "document": (0x00, 0x72, 0xB2), "stylesheet": (0xCC, 0x79, 0xA7),
    "script": (0xE6, 0x9F, 0x00), "image": (0x00, 0x9E, 0x73), "font": (0x56, 0xB4, 0xE9),
    "media": (0xF0, 0xE4, 0x42), "other": (0x99, 0x99, 0x99),
}
BORDER = (0x88, 0x88, 0x88)
CHROMIUM_SECONDS = 60


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_site(root):
    """Lines end at CR LF, as the scan counts them."""
    write(os.path.join(root, "index.html"), (
        '<html><head><link rel="stylesheet" href="css/site.css">\r\n'
        '<link rel="icon" href="&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;.gif">\r\n'
        '</head><body background="img/logo.gif">\r\n'
        '<img src="img/photo.jpg"><img src="missing.png">\r\n'
        '<script src="app.js"></script>\r\n'
        '<img src="font.woff2"><img src="clip.mp4"><img src="empty.gif">\r\n'
        '<img src="img/картинка.gif">\r\n</body></html>\r\n').encode())
    write(os.path.join(root, "news.html"),
          b'<link rel="stylesheet" href="css/site.css"><img src="img/logo.gif">\r\n')
    write(os.path.join(root, "img", "logo.gif"), b"GIF89a" + b"\0" * 30000)
    write(os.path.join(root, "img", "photo.jpg"), b"\xff\xd8\xff" + b"\1" * 80000)
    write(os.path.join(root, "img", "картинка.gif"), b"GIF89a" + b"\2" * 15000)
    write(os.path.join(root, "css", "site.css"), b"body{}" * 2000)
    write(os.path.join(root, "app.js"), b"var a=1;" * 3000)
    write(os.path.join(root, "font.woff2"), b"wOF2" + b"\0" * 20000)
    write(os.path.join(root, "clip.mp4"), b"\0\0\0\x18ftypmp42" + b"\0" * 50000)
    write(os.path.join(root, MARKUP_NAME), b"GIF89a" + b"\3" * 9000)
    write(os.path.join(root, "empty.gif"), b"")


def run_report(report, cwd, args):
    result = subprocess.run([report, "--lang", "English", "--refs", "extended"] + args, cwd=cwd,
                            capture_output=True, check=False, timeout=60)
    if result.returncode not in (0, 1):
        raise AssertionError(f"{args}: exit {result.returncode}: {result.stderr!r}")
    return result.stdout


def chromium(browser, profile, page, *args):
    command = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
               "--no-first-run", f"--user-data-dir={profile}", *args, "file://" + page]
    result = subprocess.run(command, capture_output=True, check=False, timeout=CHROMIUM_SECONDS)
    if result.returncode != 0:
        raise AssertionError(f"{browser} exit {result.returncode}: {result.stderr[-2000:]!r}")
    return result.stdout.decode("utf-8")


class Dom(html.parser.HTMLParser):
    """The tiles, legends, table cells and elements of a page as Chromium serialised it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tiles = []
        self.svgs = []
        self.legend = []
        self.tags = {}
        self.cells = {}  # section id -> rows of its table, as cell texts
        self._table = None
        self._cell = None
        self._in_legend = False
        self._item = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags[tag] = self.tags.get(tag, 0) + 1
        if tag == "svg":
            self.svgs.append((float(a["width"]), float(a["height"]), []))
        elif tag == "rect" and "tile" in a.get("class", "").split():
            tile = {k: a[k] for k in a}
            for k in ("x", "y", "width", "height"):
                tile[k] = float(a[k])
            self.tiles.append(tile)
            self.svgs[-1][2].append(tile)
        elif tag == "ul" and a.get("class") == "legend":
            self._in_legend = True
            self.legend.append([])
        elif tag == "span" and self._in_legend:
            self.legend[-1].append(a["class"].split()[1])
        elif tag == "section" and "id" in a:
            self._table = a["id"]
            self.cells[self._table] = []
        elif tag == "tr" and self._table:
            self.cells[self._table].append([])
        elif tag in ("td", "th") and self._table:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "ul":
            self._in_legend = False
        elif tag in ("td", "th") and self._cell is not None:
            self.cells[self._table][-1].append(self._cell)
            self._cell = None
        elif tag == "section":
            self._table = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def parsed(text):
    dom = Dom()
    dom.feed(text)
    return dom


def check_areas(svg, sizes, key):
    """Each tile of `svg` stands for sizes[its key] and none is left out; the area of each
    is in proportion, its sides off by less than a pixel."""
    width, height, tiles = svg
    total = sum(sizes.values())
    seen = {}
    for tile in tiles:
        seen.setdefault(tile[key], []).append(tile)
        expected = sizes[tile[key]] / total * width * height
        area = tile["width"] * tile["height"]
        slack = tile["width"] + tile["height"]  # a pixel off along each side
        assert abs(area - expected) <= slack, (tile, expected)
        assert int(tile["data-bytes"]) == sizes[tile[key]], tile
        assert tile["x"] >= 0 and tile["y"] >= 0, tile
        assert tile["x"] + tile["width"] <= width + 0.01, tile
        assert tile["y"] + tile["height"] <= height + 0.01, tile
    assert sorted(seen) == sorted(sizes), (sorted(seen), sorted(sizes))
    assert all(len(t) == 1 for t in seen.values()), seen


def png_rows(path):
    """The pixel rows of an 8-bit, non-interlaced RGB or RGBA PNG, as lists of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour)
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 3 if colour == 2 else 4
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        left = lambda x: line[x - bpp] if x >= bpp else 0
        if kind == 1:
            for x in range(bpp, stride):
                line[x] = (line[x] + line[x - bpp]) & 255
        elif kind == 2 and any(line):
            for x in range(stride):
                line[x] = (line[x] + prev[x]) & 255
        elif kind == 2:
            line = bytearray(prev)
        elif kind == 3:
            for x in range(stride):
                line[x] = (line[x] + (left(x) + prev[x]) // 2) & 255
        elif kind == 4:
            for x in range(stride):
                a, b, c = left(x), prev[x], prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return rows


def check_screenshot(path, drawn_types):
    rows = png_rows(path)
    height, width = len(rows), len(rows[0])
    colours = {}
    for row in rows:
        for pixel in row:
            colours[pixel] = colours.get(pixel, 0) + 1
    assert colours.get((255, 255, 255), 0) < 0.9 * width * height, "the screenshot is blank"
    assert len(colours) > 20, f"only {len(colours)} colours"
    # The treemap's frame: the rows with the longest runs of its border colour.
    frame = [y for y, row in enumerate(rows) if row.count(BORDER) > width // 2]
    assert len(frame) >= 2, "no treemap frame in the screenshot"
    bottom = max(frame)
    band = {pixel for row in rows[bottom + 1:bottom + 60] for pixel in row}
    for kind in drawn_types:
        assert LEGEND_COLOURS[kind] in band, f"legend swatch {kind} missing below the treemap"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--keep", help="copy the screenshot here")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        make_site(site)
        profile = os.path.join(work, "profile")
        page = os.path.join(work, "index.html.html")
        with open(page, "wb") as f:
            f.write(run_report(args.report, site, ["index.html", "--format", "html"]))
        doc = json.loads(run_report(args.report, site, ["index.html", "--format", "json"]))
        found = {str(e["index"]): e["size"] for e in doc["entries"]
                 if e["state"] == "found" and e["size"] > 0}
        assert len(found) == 9, found
        assert any(e["size"] == 0 for e in doc["entries"] if e["state"] == "found")

        dom = parsed(chromium(args.chromium, profile, page, "--dump-dom"))
        assert len(dom.svgs) == 1, dom.svgs
        check_areas(dom.svgs[0], found, "data-entry")
        assert dom.tags.get("script", 0) == 0, "a name became a script element"
        names = [row[1] for row in dom.cells["files"][1:]]
        assert MARKUP_NAME in names, names
        assert "img/картинка.gif" in names, names
        assert [row[1] for row in dom.cells["absent"][1:]] == ["missing.png"]
        drawn = {t["class"].split()[1] for t in dom.tiles}
        assert set(dom.legend[0]) == drawn, (dom.legend, drawn)
        assert drawn == {"document", "stylesheet", "script", "image", "font", "media"}, drawn

        shot = os.path.join(work, "shot.png")
        chromium(args.chromium, profile, page, "--window-size=1100,900",
                 f"--screenshot={shot}")
        check_screenshot(shot, drawn)
        if args.keep:
            shutil.copy(shot, args.keep)

        site_page = os.path.join(work, "site.html")
        with open(site_page, "wb") as f:
            f.write(run_report(args.report, work, ["--site", site, "--format", "html"]))
        pages = json.loads(run_report(args.report, work, ["--site", site, "--format", "json"]))
        weights = {str(i + 1): p["totalBytes"] for i, p in enumerate(pages["pages"])}
        site_dom = parsed(chromium(args.chromium, profile, site_page, "--dump-dom"))
        assert len(site_dom.svgs) == 2, site_dom.svgs
        check_areas(site_dom.svgs[0], weights, "data-page")
        shared = {str(i + 1): f["size"] * f["pages"] for i, f in enumerate(pages["sharedFiles"])}
        check_areas(site_dom.svgs[1], shared, "data-shared")
        assert [row[0] for row in site_dom.cells["pages"][1:]] == \
            [p["path"] for p in pages["pages"]]
        assert [p["path"] for p in pages["pages"]] == ["index.html", "news.html"]
    print("html report: the page, its treemaps and the site's page as Chromium shows them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
