#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page reader held against an independent reading of the same bytes: html5lib's
tokenizer (Debian's python3-html5lib), driven as a tree builder drives it for the few facts
that references depend on (raw-text elements, <template>, <svg> and <math>), and the same
table of what a browser loads. Every page, generated or given, must give the same
references in the same order.

    html5lib_differential.py --dump DUMP_REFERENCES [--pages N] [--seed S] [FILE ...]
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

from html5lib import _tokenizer
from html5lib.constants import tokenTypes, namespaces

START, END, CHARS, SPACE, ERROR = (tokenTypes[k] for k in (
    "StartTag", "EndTag", "Characters", "SpaceCharacters", "ParseError"))

LOADING_RELS = {"stylesheet", "icon", "apple-touch-icon", "apple-touch-icon-precomposed",
                "mask-icon", "preload", "modulepreload", "manifest"}
JAVASCRIPT = {"application/ecmascript", "application/javascript", "application/x-ecmascript",
              "application/x-javascript", "text/ecmascript", "text/javascript",
              "text/javascript1.0", "text/javascript1.1", "text/javascript1.2",
              "text/javascript1.3", "text/javascript1.4", "text/javascript1.5", "text/jscript",
              "text/livescript", "text/x-ecmascript", "text/x-javascript"}
BREAKOUT = set("b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 "
               "head hr i img li listing menu meta nobr ol p pre ruby s small span strong "
               "strike sub sup table tt u ul var".split())
BACKGROUND = {"body", "table", "thead", "tbody", "tfoot", "tr", "td", "th"}
BLANKS = " \t\n\r\f"


class Element:
    def __init__(self, namespace):
        self.namespace = namespace


class Tree:
    """What html5lib's tokenizer asks of a parser: the namespace of the current node."""
    defaultNamespace = namespaces["html"]

    def __init__(self):
        self.openElements = []


class Parser:
    def __init__(self):
        self.tree = Tree()


def css_references(css):
    """url() and @import of a stylesheet by pattern, comments left out; CSS's blanks
    are ASCII ones."""
    css = re.sub(r"/\*.*?(\*/|\Z)", " ", css, flags=re.S)
    found = []
    # A page cut short ends a url() or a string where it ends, as CSS Syntax has it; a
    # newline ends a string as a bad one; a url() in a string is none.
    for m in re.finditer(r"@import[ \t\n\r\f]+(?:url\([ \t\n\r\f]*)?(['\"])([^\n\r\f]*?)(?:\1|\Z)"
                         r"|url\([ \t\n\r\f]*(['\"])([^\n\r\f]*?)(?:\3[ \t\n\r\f]*\)|\3?\Z)"
                         r"|url\([ \t\n\r\f]*([^'\"() \t\n\r\f]*)[ \t\n\r\f]*(?:\)|\Z)"
                         r"|(['\"])[^\n\r\f]*?(?:\6|(?=[\n\r\f])|\Z)", css, flags=re.I | re.S):
        if m.group(2) is not None:
            found.append(("import", m.group(2)))
        elif m.group(4) is not None:
            found.append(("url", m.group(4)))
        elif m.group(5) is not None:
            found.append(("url", m.group(5)))
    return found


def srcset_addresses(value):
    out, at = [], 0
    while at < len(value):
        while at < len(value) and (value[at] in BLANKS or value[at] == ","):
            at += 1
        if at >= len(value):
            break
        end = at
        while end < len(value) and value[end] not in BLANKS:
            end += 1
        address, at = value[at:end], end
        if address.endswith(","):
            address = address.rstrip(",")
        else:
            depth = 0
            while at < len(value) and (value[at] != "," or depth > 0):
                depth += value[at] == "("
                depth -= value[at] == ")" and depth > 0
                at += 1
        if address:
            out.append(address)
    return out


def lower_trimmed(text):
    return text.strip(BLANKS).lower()


def script_kind(attrs):
    if "type" in attrs:
        t = lower_trimmed(attrs["type"])
        if t == "" or t in JAVASCRIPT:
            return "classic"
        return "module" if t == "module" else None
    if attrs.get("language"):
        return "classic" if "text/" + lower_trimmed(attrs["language"]) in JAVASCRIPT else None
    return "classic"


def html5lib_references(text):
    parser = Parser()
    open_elements = parser.tree.openElements
    tokenizer = _tokenizer.HTMLTokenizer(text, parser=parser)
    found = []
    frames = []  # (name, integration point, math) of open foreign elements
    template = 0
    base_seen = False
    raw = None  # what the next text is read for
    pending_text = []
    svg_style = None  # (depth, text pieces) of the open SVG <style> whose CSS applies

    def foreign():
        return bool(frames) and not frames[-1][1]

    def sync():
        # The tokenizer asks whether the current node is HTML; a foreign element is not.
        open_elements[:] = [Element(namespaces["svg"])] if foreign() else []

    def end_svg_style(closed_only=True):
        nonlocal svg_style
        if svg_style is not None and (not closed_only or len(frames) < svg_style[0]):
            for rule, address in css_references("".join(svg_style[1])):
                found.append(("css @import" if rule == "import" else "<style>", address))
            svg_style = None

    def flush():
        nonlocal raw
        if raw is not None:
            data = "".join(pending_text)
            for rule, address in css_references(data) if raw == "style" else []:
                found.append(("css @import" if rule == "import" else "<style>", address))
        raw = None
        pending_text.clear()

    for token in tokenizer:
        kind = token["type"]
        if kind == ERROR:
            continue  # a parse error ends no text
        if kind in (CHARS, SPACE):
            if raw is not None:
                pending_text.append(token["data"])
            elif svg_style is not None and len(frames) == svg_style[0]:
                svg_style[1].append(token["data"])
            continue
        flush()
        if kind == START:
            name, attrs = token["name"], dict(token["data"])
            closing = token["selfClosing"]
            html = True
            space = "html"
            if foreign():
                breaks = name in BREAKOUT or (name == "font" and any(
                    a in attrs for a in ("color", "face", "size")))
                if breaks:
                    while frames and not frames[-1][1]:
                        frames.pop()
                else:
                    html = False
                    space = "math" if frames[-1][2] and name != "svg" else "svg"
                    if not closing:
                        math = frames[-1][2]
                        integration = (name in ("mi", "mo", "mn", "ms", "mtext") or (
                            name == "annotation-xml" and lower_trimmed(
                                attrs.get("encoding", "")) in ("text/html",
                                                               "application/xhtml+xml"))
                            ) if math else name in ("foreignobject", "desc", "title")
                        frames.append((name, integration, math and name != "svg"))
            if html and name in ("svg", "math"):
                html = False
                space = name
                if not closing:
                    frames.append((name, False, name == "math"))
            end_svg_style()
            if html and name == "template":
                template += 1
            in_template = template > 0 and not (html and name == "template")
            if not in_template:
                tag = []
                if "style" in attrs:
                    for rule, address in css_references(attrs["style"]):
                        tag.append(("style", "css @import" if rule == "import" else "style=",
                                    address))
                if html:
                    tag += element_references(name, attrs, lambda: not base_seen)
                    if name == "base" and "href" in attrs:
                        base_seen = True
                elif space == "svg":
                    tag += svg_element_references(name, attrs)
                # The reader gives a tag's references in the order its attributes stand.
                order = list(attrs)
                tag.sort(key=lambda r: order.index(r[0]))
                found += [(rule, address) for _, rule, address in tag]
                t = attrs.get("type")
                if (space == "svg" and name == "style" and not closing and svg_style is None
                        and (t is None or lower_trimmed(t) in ("", "text/css"))):
                    svg_style = (len(frames), [])
            if html:
                if name in ("title", "textarea"):
                    tokenizer.state = tokenizer.rcdataState
                elif name in ("style", "xmp", "iframe", "noembed", "noframes", "noscript"):
                    tokenizer.state = tokenizer.rawtextState
                    t = attrs.get("type")
                    if name == "style" and not in_template and (
                            t is None or lower_trimmed(t) in ("", "text/css")):
                        raw = "style"
                    else:
                        raw = "ignored"
                elif name == "script":
                    tokenizer.state = tokenizer.scriptDataState
                    raw = "ignored"
                elif name == "plaintext":
                    tokenizer.state = tokenizer.plaintextState
        elif kind == END:
            name = token["name"]
            if foreign():
                if name in ("br", "p"):
                    while frames and not frames[-1][1]:
                        frames.pop()
                else:
                    for i in range(len(frames) - 1, -1, -1):
                        if frames[i][1]:
                            break
                        if frames[i][0] == name:
                            del frames[i:]
                            break
            elif frames and frames[-1][0] == name:
                frames.pop()
            elif name == "template" and template > 0:
                template -= 1
            end_svg_style()
        sync()
    flush()
    end_svg_style(closed_only=False)
    return found


def svg_element_references(name, attrs):
    # SVG 2's href first, then the xlink:href of older files.
    attribute = "href" if "href" in attrs else "xlink:href"
    if attribute not in attrs:
        return []
    rules = {"image": "image href", "use": "use href", "feimage": "feImage href", "a": "a href"}
    if name == "script":
        t = attrs.get("type")
        if t is None or lower_trimmed(t) in JAVASCRIPT | {"", "module"}:
            return [(attribute, "script href", attrs[attribute])]
        return []
    return [(attribute, rules[name], attrs[attribute])] if name in rules else []


def element_references(name, attrs, first_base):
    out = []

    def add(attribute, rule):
        if attribute in attrs:
            out.append((attribute, rule, attrs[attribute]))

    def srcset(rule):
        if "srcset" in attrs:
            out.extend(("srcset", rule, a) for a in srcset_addresses(attrs["srcset"]))

    if name in ("img", "image"):
        add("src", "img src")
        srcset("srcset")
    elif name == "source":
        add("src", "source src")
        srcset("source srcset")
    elif name == "video":
        add("src", "video src")
        add("poster", "poster")
    elif name in ("audio", "track"):
        add("src", name + " src")
    elif name == "link":
        if "rel" in attrs and LOADING_RELS & set(attrs["rel"].lower().split()):
            add("href", "link href")
    elif name == "script":
        kind = script_kind(attrs)
        if kind == "module" or (kind == "classic" and "nomodule" not in attrs):
            add("src", "script src")
    elif name in ("iframe", "frame", "embed"):
        add("src", name + " src")
    elif name == "object":
        add("data", "object data")
    elif name == "input":
        if lower_trimmed(attrs.get("type", "")) == "image":
            add("src", "input src")
    elif name in BACKGROUND:
        add("background", "background=")
    elif name in ("a", "area"):
        add("href", name + " href")
    elif name == "base" and first_base():
        add("href", "base href")
    return out


def our_references(dump, paths):
    result = subprocess.run([dump] + paths, capture_output=True, check=True)
    found = [[] for _ in paths]
    for line in result.stdout.decode("ascii").splitlines():
        index, rule, address = line.split("\t")
        found[int(index) - 1].append((rule, bytes.fromhex(address)))
    return found


# Pieces that real pages are made of, and the hostile ones that tell readings apart.
PIECES = [
    '<img src="a.gif">', "<IMG SRC=b.gif>", "<img src='c&amp;d.gif' srcset=\"e.png 1x, f.png 2x\">",
    '<img src="g.gif" src="dup.gif">', "<img\nsrc=h.gif/>", '<img alt="x"src="i.gif">',
    "<a href=page.html>", '<area href="map.html">', '<base href="/b/">',
    '<link rel="stylesheet" href="s.css">', "<link rel=canonical href=no.html>",
    '<link rel="Shortcut Icon" href=f.ico>', '<script src="j.js"></script>',
    "<script type=text/template src=t.js></script>", "<script nomodule src=n.js></script>",
    "<script>document.write('<img src=w.gif>')</script>",
    "<script><!-- <script> </script> <img src=x.gif> --></script>",
    "<script><!-- </script> <img src=after.gif>", "<!-- <img src=k.gif> -->", "<!-->",
    "<!--->", "<!-- a --!>", "<!img src=bogus.gif>", "<?php echo 1 ?>", "</x y=z>", "</>",
    "<!DOCTYPE html>", "<title><img src=t.gif></title>", "<textarea><img src=ta.gif></textarea>",
    "<style>p{background:url(st.png)} /* url(c.png) */</style>", "<style type=text/less>url(l.png)</style>",
    "<xmp><img src=xmp.gif></xmp>", "<noscript><img src=ns.gif></noscript>",
    "<iframe src=fr.html><img src=in.gif></iframe>", "<noembed><img src=ne.gif></noembed>",
    "<template><img src=tp.gif></template>", "<svg><![CDATA[<img src=cd.gif>]]></svg>",
    "<![CDATA[<img src=hcd.gif>]]>", "<svg><style><img src=sv.gif></style></svg>",
    "<svg><foreignObject><img src=fo.gif></foreignObject></svg>", "<math><mi><img src=mi.gif></mi></math>",
    "<svg><p><img src=br.gif>", "<svg><font color=red><img src=ft.gif>", "<svg/>",
    "<div style=\"background:url('sa.png')\">", "<body background=bg.gif>", "<td background=td.gif>",
    "<div background=no.gif>", "<input type=image src=in.gif>", "<input src=no.gif>",
    "<video src=v.mp4 poster=p.jpg><source src=s.webm><track src=t.vtt></video>",
    "<picture><source srcset=\"p.avif\"><img src=p.jpg></picture>", "<object data=o.swf>",
    "<embed src=e.swf>", "<frameset><frame src=fr1.htm></frameset>", "<image src=old.gif>",
    "<img src=\"&#47;x&#x2F;y&notit;&copy=1&amp\">", "<img src=\"\x00n.gif\">", "<img src=>",
    "<img src", "<img src=\"unterminated", "<p>text & more < less</p>", "\r\n", "\n", " ",
    "<plaintext>",
    # SVG: what its elements load, and the CSS of its <style>, which is no raw text.
    '<svg><image href="si.png"/></svg>', "<svg><image xlink:href=sx.png HREF=sh.png>",
    "<svg><use href=#i /><use xlink:href='u.svg#i'/>", '<svg><feImage href="fe.jpg"/>',
    "<svg><script href=ss.js></script>", "<svg><script xlink:href=st.js type=text/x-template>",
    "<svg><a xlink:href=sa.html>", "<math><image href=mm.png /></math>", "<use href=hu.svg>",
    "<svg><style>.a{fill:url(sf.svg#g)}</style></svg>", "<svg><style><![CDATA[ @import 'sc.css'; ]]>",
    "<svg><style>.b{background:url(&quot;sq.png&quot;)}<!-- url(no.png) -->",
    "<svg><style type=text/less>url(nl.png)</style>", "</style>", "</svg>",
    "<svg><style>.c{background:url(s1.png)}<g>.d{background:url(g1.png)}</g>",
]


def generated_pages(count, seed):
    rng = random.Random(seed)
    for _ in range(count):
        pieces = [rng.choice(PIECES) for _ in range(rng.randint(1, 25))]
        # Some cut in the middle, as a broken upload would be.
        page = "".join(pieces)
        if rng.random() < 0.1:
            page = page[:rng.randint(0, len(page))]
        yield page.encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--pages", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=26)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i, page in enumerate(generated_pages(args.pages, args.seed)):
            path = os.path.join(folder, "%d.html" % i)
            with open(path, "wb") as f:
                f.write(page)
            paths.append(path)
        paths += args.files
        ours = our_references(args.dump, paths)
        references = 0
        for path, mine in zip(paths, ours):
            with open(path, "rb") as f:
                data = f.read()
            # Bytes that are no UTF-8 travel through as lone surrogates and come back.
            text = data.decode("utf-8", "surrogateescape")
            theirs = [(rule, address.encode("utf-8", "surrogateescape"))
                      for rule, address in html5lib_references(text)]
            # Module scripts' imports and image-set() are read by readers of their own.
            mine = [r for r in mine if r[0] not in ("script import", "css image-set()")]
            if mine != theirs:
                print("%s: the readings differ\n  page reader: %r\n  html5lib:    %r"
                      % (path, mine, theirs), file=sys.stderr)
                return 1
            references += len(mine)
    print("html5lib differential: %d pages, %d references, the same" % (len(paths), references))
    return 0


if __name__ == "__main__":
    sys.exit(main())
