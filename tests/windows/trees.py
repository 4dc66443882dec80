#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the trees on which the Windows program and the Linux one must agree.

Each case is a folder with one or more documents and the files they name, built to ask
one question of the name rules: letter case over the whole Basic Multilingual Plane,
trailing dots and blanks, case twins, names in 8-bit code pages, hidden and system marks,
deep paths, wildcards. Prints one line per run to make: CASE<TAB>DOCUMENT<TAB>LANGUAGE.
"""
import errno
import os
import sys
import unicodedata

# Characters that no Windows name holds, or that end a reference in a document.
UNUSABLE = set('\\/:*?"<>|= \'\t')


def write(path, data=b""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def document(lines):
    return "".join('<img src="%s">\n' % name for name in lines).encode("utf-8")


def usable(c):
    return c not in UNUSABLE and unicodedata.category(c)[0] not in "CZ"


def letter_case(root):
    """Every character whose upper or lower case is one other character, named on disk in
    one case and in the document in the other; and a few that Windows maps differently
    from the full Unicode mappings. In folders of a few hundred names, each with its own
    document, so that no reference is turned away from the work list."""
    pairs = []
    points = list(range(0x80, 0xD800)) + list(range(0xF900, 0x10000))
    points += list(range(0x10400, 0x10450)) + list(range(0x1E900, 0x1E944))
    for cp in points:
        c = chr(cp)
        if not usable(c):
            continue
        for other in sorted({c.upper(), c.lower()} - {c}):
            if len(other) == 1 and usable(other):
                pairs.append(("%04X-%s.t" % (cp, c), "%04X-%s.t" % (cp, other), cp % 7 + 1))
    # Full mappings and foldings that a volume's table leaves alone.
    for disk, ref in [("straße.t", "STRASSE.t"), ("ﬁle.t", "FILE.t"), ("ǆ.t", "ǅ.t"),
                      ("ΐ.t", "Ϊ́.t")]:
        pairs.append((disk, ref, 2))
    runs = []
    for start in range(0, len(pairs), 300):
        folder = "part%d" % (start // 300 + 1)
        refs = []
        for disk, ref, size in pairs[start:start + 300]:
            write(os.path.join(root, folder, disk), b"x" * size)
            refs.append(ref)
        write(os.path.join(root, folder, "index.html"), document(refs))
        runs.append((folder + "/index.html", "English"))
    return runs


def trailing(root):
    for name in ["README", "dotted", "img/logo.gif", "img/sub/deep.gif", "spaced"]:
        write(os.path.join(root, name), b"t" * 3)
    refs = ["README.", "README. .", "readme ", "README..", "img./logo.gif", "img../logo.gif",
            "img /logo.gif", "img/logo.gif.", "img/logo.gif . .", "IMG\\LOGO.GIF",
            "img\\\\logo.gif", "img/./logo.gif", "img/sub/../logo.gif", "./img/logo.gif",
            "img./sub./deep.gif", "dotted.", "dotted...", "spaced   ", ".\\README"]
    write(os.path.join(root, "index.html"), document(refs))
    # From a folder below: parents, in both separators, and back down.
    write(os.path.join(root, "sub", "index.html"),
          document(["../README", "..\\img\\logo.gif", "../../trailing/dotted", "..", "../",
                    "../img/sub/../../README."]))
    return [("index.html", "English"), ("sub/index.html", "English")]


def twins(root):
    for name in ["Images/a.gif", "images/b.gif", "q.GIF", "Q.GIF/inside.gif", "фото.jpg",
                 "фото.JPG", "Mixed/Case/File.GIF", "mixed/other.gif"]:
        write(os.path.join(root, name), b"w" * len(name))
    refs = ["images/a.gif", "IMAGES/b.gif", "Images/b.gif", "q.gif", "Q.GIF", "ФОТО.JPG",
            "фото.jpg", "MIXED/CASE/FILE.gif", "MIXED/OTHER.GIF"]
    write(os.path.join(root, "index.html"), document(refs))
    return [("index.html", "English")]


def code_pages(root):
    for name in ["фото.jpg", "forsøk/a.gif", "Ёлка.png", "café.gif"]:
        write(os.path.join(root, name), b"c" * 5)
    refs = ["фото.jpg".encode("cp1251"), "forsøk/a.gif".encode("cp1252"),
            "ЁЛКА.PNG".encode("cp1251"), "café.gif".encode("cp1252"),
            "CAFÉ.GIF".encode("cp1252")]
    body = b"".join(b'<img src="%s">\n' % r for r in refs)
    write(os.path.join(root, "plain.html"), body)
    koi = b'<meta charset="koi8-r">\n<img src="%s">\n' % "фото.jpg".encode("koi8_r")
    write(os.path.join(root, "koi.html"), koi)
    runs = [("plain.html", "English"), ("plain.html", "Russian"), ("koi.html", "English")]
    # Every byte from 0x80 up in each of a few code pages that a page declares: the file on
    # disk has the character's UTF-8 name, the page the byte.
    for label, codec in [("windows-1251", "cp1251"), ("windows-1252", "cp1252"),
                         ("koi8-r", "koi8_r"), ("ibm866", "cp866"), ("iso-8859-5", "iso8859_5"),
                         ("windows-1250", "cp1250")]:
        body = b'<meta charset="%s">\n' % label.encode()
        for byte in range(0x80, 0x100):
            try:
                c = bytes([byte]).decode(codec)
            except UnicodeDecodeError:
                continue
            if not usable(c):
                continue
            write(os.path.join(root, label, "%02X-%s.t" % (byte, c)), b"b" * (byte % 5 + 1))
            body += b'<img src="%02X-%s.t">\n' % (byte, bytes([byte]))
        write(os.path.join(root, label, "index.html"), body)
        runs.append((label + "/index.html", "English"))
    return runs


def marks(root):
    """Files that Windows' attribute bits hide, kept as Samba and Wine keep them. Returns no
    runs when the file system here takes no user attributes."""
    marked = {"hidden.gif": b"0x2", "system.gif": b"0x4", "both.gif": b"0x6",
              "readonly.gif": b"0x1", "archive.gif": b"0x20", "hiddendir": b"0x2"}
    for name in ["plain.gif", ".dotted.gif", "hiddendir/inside.gif"] + list(marked):
        if name != "hiddendir":
            write(os.path.join(root, name), b"m" * 4)
    for name, value in marked.items():
        try:
            os.setxattr(os.path.join(root, name), "user.DOSATTRIB", value)
        except OSError as error:
            if error.errno in (errno.ENOTSUP, errno.EPERM):
                print("trees: no user attributes here; the marks case is left out",
                      file=sys.stderr)
                return []
            raise
    refs = ["plain.gif", ".dotted.gif", "hiddendir/inside.gif"] + [m for m in marked if m != "hiddendir"]
    write(os.path.join(root, "index.html"), document(refs))
    return [("index.html", "English")]


def deep(root):
    refs = []
    for length, levels in [(40, 8), (60, 18), (90, 40)]:
        parts = ["d%02d%s" % (i, "x" * (length - 3)) for i in range(levels)]
        path = "/".join(parts + ["deep.gif"])
        write(os.path.join(root, *path.split("/")), b"d" * levels)
        refs.append(path)
        refs.append(path.upper())
    write(os.path.join(root, "index.html"), document(refs))
    return [("index.html", "English")]


def wildcards(root):
    for name in ["a.gif", "b.gif", "noext", "x.html"]:
        write(os.path.join(root, name), b"q")
    refs = ["*.gif", "?.gif", "a*", "*.", "*.*", "??.gif", "a?gif", "*/a.gif", "a.gif"]
    write(os.path.join(root, "index.html"), document(refs))
    return [("index.html", "English")]


def road(root):
    """The README's example: a start page in a folder of the site, weighed from above it."""
    write(os.path.join(root, "public", "index.html"),
          b'<body background="img/paper.jpg">\n<img src="img/Logo.PNG"><img src="gone.gif">\n'
          b'<script src="js/app.js"></script>\n')
    write(os.path.join(root, "public", "img", "paper.jpg"), b"\xff\xd8\xff" + b"j" * 3000)
    write(os.path.join(root, "public", "img", "logo.png"), b"\x89PNG" + b"p" * 700)
    write(os.path.join(root, "public", "js", "app.js"), b"var text = 'aaaa';\n" * 400)
    write(os.path.join(root, "public", "о нас.html"), b'<img src="img/logo.png">\n')
    return []


CASES = {"case": letter_case, "trailing": trailing, "twins": twins, "codepage": code_pages,
         "marks": marks, "deep": deep, "wildcards": wildcards, "road": road}


def main():
    top = sys.argv[1]
    for name, make in CASES.items():
        for doc, lang in make(os.path.join(top, name)):
            print("%s\t%s\t%s" % (name, doc, lang))


if __name__ == "__main__":
    main()
