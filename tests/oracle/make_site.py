# SPDX-License-Identifier: MIT
"""Random but repeatable web sites for the report cross-check.

A site is a directory "site" (the scan directory) inside a base directory that holds
a few files of its own, so that references which climb out of the site with ".."
stay inside the base. Documents hold references of every kind; binary files hold
random bytes and now and then a reference.

Case twins (files, directories, a file beside a directory), references and names
on disk that end with dots or blanks, letters whose full and simple case mappings
differ, and names that are not UTF-8 are all generated. Input classes that the rules
leave open are not: drive letters in references, hidden directories, and names with
"*" or "?" on disk.
"""

import base64
import os
import random

DIRS = ["img", "IMG", "pages", "pages/sub", "pages/sub/deep", "css", "Картинки", "été",
        "Img2/x"]
STEMS = ["index", "logo", "a", "b", "Back", "menu", "картинка", "Фон", "ёлка", "été",
         "httpd", "HTTPlogo", "top", "x1", "two words", "straße", "STRASSE", "ﬁle", "file",
         "\u212Aelvin", "kelvin", "ΣΊΣΥΦΟΣ", "σοφός", "ΣΟΦΌΣ", "\u00B5m", "ıi"]
# Code pages of 8-bit sites: the Python codec and the charset labels that declare it.
CODE_PAGES = [("cp1251", ["windows-1251", "WINDOWS-1251"]),
              ("cp1252", ["windows-1252", "ISO-8859-1"]), ("koi8_r", ["koi8-r"])]
# Directories whose names only differ in case; the first is left empty.
TWIN_DIRS = [("Images", "images"), ("PICS", "pics"), ("Ёж", "ёж")]
DOC_EXTS = ["html", "htm", "inc", "css"]
BIN_EXTS = ["gif", "jpg", "png"]
BIG_SIZES = [9_999_999, 10_000_000, 12_345_665, 12_345_675, 16_777_215, 16_777_216,
             16_777_217, 33_554_431, 5_000_000]
TOKENS = ["src=", "SRC=", "background=", "BACKGROUND=", "include ("]
NOISE = ["Src=", "Background=", "include(", "INCLUDE (", "srC=", "<a href=\"page.html\">",
         "src", "background", "sr c=", "http", "</p>", "(", ")", "\"", "'", "   ",
         "src=src=a.gif", "SRC=src=a.gif", "background=background=x", "BACKGROUND=SRC=a.gif",
         "include (include (a.gif)", "src=a.gifsrc=b.gif", "src=''", "src=\"\"", "src=' '",
         "include ( a.gif)", "src=\"http", "src=htt", "SRC=HTTP://x.gif", "src=\t.gif"]


def _vary_case(rng, text):
    return "".join(c.swapcase() if rng.random() < 0.4 else c for c in text)


def _join(rng, parts):
    seps = ["/"] * 6 + ["\\"] * 3 + ["//", "\\/"]
    out = parts[0]
    for part in parts[1:]:
        out += rng.choice(seps) + part
    return out


def _relative(from_dir, to_path):
    """Components that lead from directory from_dir to to_path (both site-relative,
    "" is the site itself, ".." stands for the base)."""
    a = [p for p in from_dir.split("/") if p]
    b = [p for p in to_path.split("/") if p]
    if b and b[0] == "..":
        return [".."] * (len(a) + 1) + b[1:]
    common = 0
    while common < min(len(a), len(b) - 1) and a[common] == b[common]:
        common += 1
    return [".."] * (len(a) - common) + b[common:]


class Site:
    def __init__(self, seed, base):
        self.rng = random.Random(seed)
        self.base = base
        self.site = os.path.join(base, "site")
        self.dirs = [""] + self.rng.sample(DIRS, self.rng.randint(0, len(DIRS)))
        # A site written in an 8-bit code page: its references to non-ASCII names hold the
        # code page's bytes, while the names on disk are UTF-8; some documents declare it.
        self.codec, self.labels = (self.rng.choice(CODE_PAGES) if self.rng.random() < 0.3
                                   else (None, []))
        self.empty_twins = []
        if self.rng.random() < 0.3:
            empty, full = self.rng.choice(TWIN_DIRS)
            self.empty_twins.append(empty)
            self.dirs.append(full)
        self.docs = []    # site-relative paths of the documents
        self.files = []   # every file, documents included
        self.big = self.rng.random() < 0.05
        self.big_files = 0
        self.flood = not self.big and self.rng.random() < 0.05
        # Documents that reach each other through ".." make entries that grow without end,
        # so the list fills up; only some sites do that.
        self.climb = not self.big and self.rng.random() < 0.08

    def make(self):
        rng = self.rng
        os.makedirs(self.site)
        for d in self.dirs + self.empty_twins:
            os.makedirs(os.path.join(self.site, d), exist_ok=True)
        for d in self.dirs:
            for _ in range(rng.randint(1, 5)):
                ext = rng.choice(DOC_EXTS + BIN_EXTS)
                path = (d + "/" if d else "") + rng.choice(STEMS) + "." + ext
                if path not in self.files:
                    self.files.append(path)
                    if ext in DOC_EXTS:
                        self.docs.append(path)
            if rng.random() < 0.3 and self.files:
                twin = os.path.dirname(self.files[-1]) + "/" + _vary_case(
                    rng, os.path.basename(self.files[-1]))
                twin = twin.lstrip("/")
                if twin not in self.files and not os.path.isdir(os.path.join(self.site, twin)):
                    self.files.append(twin)
        self.files += ["../up.gif", "../shared.css"]
        if not any("/" not in p for p in self.docs):
            self.docs.append("index.html")
            self.files.append("index.html")
        if self.flood:
            self.files += ["many/f%04d.gif" % k for k in range(rng.choice([0, 1100]))]
        if rng.random() < 0.2:
            self.files.append("dotted.gif.")  # found by its exact spelling only
        for path in self.files:
            self._write(path)
        if rng.random() < 0.3:
            # A directory beside a file whose name is the same but for case.
            name = rng.choice(self.files)
            shadow = os.path.join(self.site, os.path.dirname(name), _vary_case(
                rng, os.path.basename(name)))
            if not os.path.lexists(shadow) and not name.startswith(".."):
                os.makedirs(shadow)
        if rng.random() < 0.3:
            with open(os.path.join(self.site, ".hidden.gif"), "wb") as f:
                f.write(b"GIF")
        if rng.random() < 0.3:
            # A name that is not UTF-8: its bytes match themselves, its letters ignore case.
            with open(os.path.join(self.site.encode(), b"caf\xe9.gif"), "wb") as f:
                f.write(b"GIF89a")
        top = [p for p in self.docs if "/" not in p]
        if rng.random() < 0.1:
            top = [p for p in self.files if "/" not in p]
        return self.site, rng.choice(top)

    def _write(self, path):
        rng = self.rng
        host = os.path.normpath(os.path.join(self.site, path))
        os.makedirs(os.path.dirname(host), exist_ok=True)
        if path.startswith("many/"):
            data = b"x" * rng.randint(0, 3)
        elif path.startswith(".."):
            data = rng.randbytes(rng.randint(0, 300)).replace(b"=", b"-")  # no references
        elif path in self.docs:
            data = self._document(path)
        else:
            data = self._binary(path)
        with open(host, "wb") as f:
            f.write(data)
        if self.big and path not in self.docs and path[0] != "." and rng.random() < 0.3:
            if self.big_files < 3:
                self.big_files += 1
                size = rng.choice(BIG_SIZES)
                os.truncate(host, size)
                if rng.random() < 0.5:  # a reference at the end of a very long line
                    with open(host, "r+b") as f:
                        f.seek(size - 40)
                        f.write(b"src=\"" + self._reference(path).encode("utf-8", "surrogateescape")[:30] + b"\"")

    def _binary(self, path):
        rng = self.rng
        large = rng.random() < 0.03
        data = bytearray(rng.randbytes(rng.randint(300_000, 600_000) if large else rng.randint(0, 2000)))
        for _ in range(rng.randint(50, 200) if large else int(rng.random() < 0.3)):
            at = rng.randrange(len(data) + 1)
            data[at:at] = ("src=\"" + self._reference(path) + "\"").encode("utf-8", "surrogateescape")
        return bytes(data)

    def _document(self, path):
        rng = self.rng
        ending = rng.choice(["\r\n", "\n", "\r", "mixed"])
        lines = []
        if self.codec and rng.random() < 0.6:
            label = rng.choice(self.labels + ["utf-8", "x-unknown"])
            lines.append(rng.choice(["<meta charset=\"%s\">",
                                     "<META http-equiv=\"Content-Type\" "
                                     "content=\"text/html; charset=%s\">"]) % label)
        for _ in range(rng.randint(0, 14)):
            lines.append(self._line(path))
        if rng.random() < 0.05 and not self.climb:
            lines.append("y" * rng.randint(65_530, 70_000) + self._tag(path))
        if rng.random() < 0.03:  # a file larger than a read, with line ends and tokens at all places
            lines += [self._line(path) + "z" * rng.randint(0, 3000) for _ in range(rng.randint(200, 600))]
        if self.flood and rng.random() < 0.5:
            count = rng.choice([997, 998, 999, 1000, 1100])
            lines.append(" ".join("<img src=m%04d.gif>" % k for k in range(count)))
            lines.append(" ".join("<img src=m%04d.gif>" % k for k in range(0, count, 7)))
        if self.flood and rng.random() < 0.3:
            lines.append(" ".join("<img src=\"many/f%04d.gif\">" % k for k in range(1100)))
        out = ""
        for line in lines:
            end = rng.choice(["\r\n", "\n", "\r"]) if ending == "mixed" else ending
            out += line + end
        if lines and rng.random() < 0.3:
            out = out[: -len(end)]  # the last line without its end
        return out.encode("utf-8", "surrogateescape")

    def _line(self, path):
        rng = self.rng
        pieces = []
        for _ in range(rng.randint(0, 4)):
            if rng.random() < 0.3:
                pieces.append(rng.choice(NOISE))
            else:
                pieces.append(self._tag(path))
            pieces.append(rng.choice([" ", "", "<br>", "\n", "text "]))
        if rng.random() < 0.1:
            pieces.append(rng.choice(TOKENS))  # a token at the very end of the line
        return "".join(pieces)

    def _tag(self, path):
        rng = self.rng
        ref = self._reference(path)
        kind = rng.randrange(8)
        if kind == 0:
            return "<img src=\"%s\">" % ref
        if kind == 1:
            return "<img SRC='%s' alt=x>" % ref
        if kind == 2:
            return "<body background=%s>" % ref
        if kind == 3:
            return "<td BACKGROUND=%s width=1>" % ref
        if kind == 4:
            return "include (\"%s\");" % ref
        if kind == 5:
            return "include (%s);" % ref
        chain = "".join(t for t in TOKENS if rng.random() < 0.5) or rng.choice(TOKENS)
        opener = rng.choice(["", "\"", "'", " ", "  ", " \""])
        closer = rng.choice(["\"", "'", " ", ">", ")", "", "\n", "\"\"", "x>"])
        return "<x " + chain + opener + ref + closer

    def _target(self, here):
        """A file to reference from directory here, as path components. Unless the site
        climbs, ".." leads only to the base's files, which hold no references."""
        target = self.rng.choice(self.files)
        if target.startswith("many/"):
            target = "index.html"
        parts = _relative(here, target)
        if ".." in parts and not self.climb:
            parts = _relative(here, "../up.gif")
        return parts

    def _in_code_page(self, ref):
        """ref as an 8-bit page holds it: its bytes in the site's code page, as text whose
        bytes that are not UTF-8 stand as surrogates."""
        if not self.codec or self.rng.random() < 0.2:
            return ref
        try:
            return ref.encode(self.codec).decode("utf-8", "surrogateescape")
        except UnicodeEncodeError:
            return ref

    def _reference(self, path):
        rng = self.rng
        here = os.path.dirname(path)
        kind = rng.randrange(20)
        if kind <= 6:
            parts = self._target(here)
            if rng.random() < 0.3:
                parts = [_vary_case(rng, p) if p != ".." else p for p in parts]
            if rng.random() < 0.15 and self.climb:
                parts = ["."] + parts
            if rng.random() < 0.1 and here and self.climb:
                parts = [".."] + [os.path.basename(here)] + parts
            if rng.random() < 0.1 and len(parts) > 1 and parts[0] != "..":
                parts[0] += rng.choice([".", ". ", ".."])  # Windows drops one dot here
            ref = _join(rng, parts)
            if rng.random() < 0.08:
                ref += rng.choice(["?x", "#top", "?", "*", ".", "..", " .", ". "])
            return self._in_code_page(ref)
        if kind == 7:
            return rng.choice(self.docs) if rng.random() < 0.5 else os.path.basename(path)
        if kind == 8:
            return rng.choice(["http://example.org/a.gif", "https://x.example/b.png",
                               "httpd.gif", "HTTP://example.org/a.gif", "HTTPlogo.gif",
                               "Http://x", "htt"])
        if kind == 9:
            return ""
        if kind == 10:
            return rng.choice(["missing.gif", "img/none.png", "../nowhere.css", "a.gif.bak",
                               "нет.gif", "img/", "/", "\\", "*.gif", "img/*", "?.html",
                               ".hidden.gif", "img\\logo.gif", "pages/../img/a.gif", "img",
                               "pages/sub", ".", "..", "./", "a.gif/b.gif", "*/logo.gif",
                               "im?/logo.gif", "nul\0.gif", "caf\udce9.gif", "tab\there.gif",
                               "index.html/", "IMG\\", "..\\site", "*/../index.html",
                               "im?\\..\\a.gif", "CAF\udce9.GIF", "caf\udcc9.gif",
                               "caf?.gif", "dotted.gif.", "dotted.gif", "index.html.",
                               "index.html. .", "Index.HTML ", "...", "img../a.gif",
                               "STRASSE.gif", "straße.gif", "KELVIN.gif", "\u212A\u212A"])
        if kind == 11:
            return rng.choice(["/top.gif", "\\index.html", "//index.html",
                               self.site + "/index.html", self.site.replace("/", "\\")
                               + "\\index.html", "/" + os.path.basename(self.base) + "/up.gif"])
        if kind == 13 and not self.climb and rng.random() < 0.3:
            # An inline image far longer than any path.
            data = base64.b64encode(rng.randbytes(rng.randint(20_000, 90_000))).decode()
            return "data:image/png;base64," + data.rstrip("=")
        if kind == 12:
            return rng.choice(["../up.gif", "../UP.GIF", "..\\shared.css"]
                              + ["../site/index.html"] * self.climb)
        return _join(rng, self._target(here))


def make_site(seed, base):
    """Builds the site of one seed under base; gives (scan directory, document name)."""
    return Site(seed, base).make()
