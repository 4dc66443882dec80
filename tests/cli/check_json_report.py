#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""pagetally-report --format json against docs/report.schema.json, on sites made here.

Every document must validate against the schema (python3-jsonschema, Draft 7), and must
agree with the disk it describes: each found entry's path names a file of its size, each
text with a "...Bytes" key decodes back to its exact bytes, each reference stands on the
line of its referrer that the report gives, and the counts add up.
"""
import gzip
import json
import os
import subprocess
import sys
import tempfile

from json_report_checks import exact, validator_from_arguments, write


def lines_of(data):
    """The document line rule: CR LF or a lone CR ends a line, a lone LF does not."""
    return data.replace(b"\r\n", b"\r").split(b"\r")


def editor_lines_of(data):
    """LF, CR LF and a lone CR each end a line."""
    return data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")


def check(report, site, args, validator):
    result = subprocess.run([report, "--format", "json", "--lang", "English"] + args,
                            cwd=site, capture_output=True, check=False)
    if result.returncode not in (0, 1):
        raise AssertionError(f"{args}: exit {result.returncode}: {result.stderr!r}")
    doc = json.loads(result.stdout.decode("utf-8"))
    validator.validate(doc)
    entries = doc["entries"]
    by_index = {e["index"]: e for e in entries}
    for e in entries:
        entry = exact(e, "entry")
        reference = exact(e, "reference")
        if "column" not in e:
            assert entry.endswith(reference), e
        if e["referrer"] is not None:
            referrer = by_index[e["referrer"]]
            assert referrer["state"] == "found", e
            with open(os.path.join(os.fsencode(site), exact(referrer, "path")), "rb") as f:
                data = f.read()
            if "column" in e:
                # The extended rules count lines as an editor does and know the column
                # (in characters) where the address stands as written.
                line = editor_lines_of(data)[e["line"] - 1].decode("utf-8", "surrogateescape")
                assert line[e["column"] - 1:].startswith(
                    reference.decode("utf-8", "surrogateescape")), (e, line)
            else:
                line = lines_of(data)[e["line"] - 1]
                assert reference in line, (e, line)
        if e["state"] == "found":
            assert os.path.getsize(os.path.join(os.fsencode(site), exact(e, "path"))) == e["size"], e
    if "why" not in doc:
        found = [e for e in entries if e["state"] == "found"]
        external = [e for e in entries if e["state"] == "external"]
        assert doc["processed"] == len(found)
        assert doc["absent"] == len(entries) - len(found) - len(external)
        assert doc["total"] == len(entries) - len(external)
        assert doc.get("external", 0) == len(external)
        assert doc["totalBytes"] == sum(e["size"] for e in found)
    return doc


def main():
    report, validator = validator_from_arguments()

    with tempfile.TemporaryDirectory() as root:
        site = os.path.join(root, "site")
        write(os.path.join(site, "index.html"),
              b'<img src="IMG/Logo.gif">\r\n<a src=pages\\a.html>\r'
              b"src=missing.gif \n src=img src=pipe src=.hidden\r"
              b"src='f\xf8rs.gif' src=t.gif src=big.bin src=*.gif src=\x1b\x7f")
        write(os.path.join(site, "img", "logo.gif"), b"G" * 300)
        write(os.path.join(site, "pages", "a.html"), b"\r\r<img src=\"../img/logo.gif\">")
        write(os.path.join(site, b"f\xf8rs.gif".decode("utf-8", "surrogateescape")), b"8bit")
        write(os.path.join(site, "t.gif"), b"t")
        write(os.path.join(site, "T.gif"), b"T")
        write(os.path.join(site, ".hidden"), b"h")
        os.mkfifo(os.path.join(site, "pipe"))
        with open(os.path.join(site, "big.bin"), "wb") as f:
            f.truncate(3 << 30)  # sparse: a total in exponent form
        doc = check(report, site, ["index.html"], validator)
        assert doc["totalText"].endswith("E+09"), doc["totalText"]
        states = {e["entry"]: (e["state"], e.get("reason")) for e in doc["entries"]}
        assert states["img"] == ("unusable", "directory"), states
        assert states["pipe"] == ("unusable", "device"), states
        assert states[".hidden"] == ("unusable", "hidden"), states
        assert states["*.gif"] == ("unusable", "wildcard"), states
        checked = check(report, site, ["index.html", "--fail-on", "absent,audit", "--budget", "1"],
                        validator)
        checks = {c["check"]: c for c in checked["checks"]}
        assert all(c["failed"] for c in checks.values()) and len(checks) == 3, checks
        assert checks["budget"]["figure"] == checked["totalBytes"], checks["budget"]
        assert len(checks["absent"]["failures"]) == checked["absent"], checks["absent"]
        audited_entries = [e for e in checked["entries"]
                           if e["audit"]["findings"] or e["audit"]["twins"]]
        assert len(checks["audit"]["failures"]) == len(audited_entries), checks["audit"]
        audited = check(report, site, ["index.html", "--audit"], validator)
        assert any(e["audit"]["findings"] for e in audited["entries"])
        assert any(e["audit"]["twins"] for e in audited["entries"])
        chain = check(report, site, ["index.html", "--why", "pages\\../img/logo.gif"],
                      validator)
        assert [e["index"] for e in chain["entries"]][0] == 1 and len(chain["entries"]) == 3

        # A list that fills up: 1,200 distinct references, 1,000 entries, the rest counted.
        full = os.path.join(root, "full")
        write(os.path.join(full, "index.html"),
              b"".join(b"src=f%d.gif\r\n" % i for i in range(1200)))
        doc = check(report, full, ["index.html"], validator)
        assert len(doc["entries"]) == 1000 and doc["turnedAway"] == 201, doc["turnedAway"]

        # Today's forms with transfer sizes: each entry's rule, its reference on the line
        # given, and gzip sizes as a gzip member of level 9 without name or time has them.
        modern = os.path.join(root, "modern")
        write(os.path.join(modern, "index.html"),
              b"<html>\r\n<head><link rel=stylesheet href=\"css/site.css?v=2\">\r\n"
              b"<style>\r\n/* url(old.png) */\r\n.a{background:url(img/a.png),url(img/b.png)}"
              b"</style></head>\r\n<body><img src=\"img/a.png\"\r\n"
              b" srcset=\"img/a2.png 2x\"><a href=\"other.html\">x</a>\n"
              b"<script src=\"https://cdn.example/lib.js\"></script></body></html>")
        write(os.path.join(modern, "css", "site.css"),
              b"@import 'print.css';\r\n\r\nbody{background:url(../img/bg.png)}\r\n" * 3)
        write(os.path.join(modern, "css", "print.css"), b"p{color:red}")
        write(os.path.join(modern, "img", "a.png"), b"\x89PNG\r\n\x1a\n" + b"P" * 50)
        write(os.path.join(modern, "img", "b.png"), b"B" * 500)
        write(os.path.join(modern, "img", "bg.png"), b"bg")
        audited = check(report, modern, ["index.html", "--refs", "extended", "--audit"],
                        validator)
        assert [(l["target"], l["exists"]) for l in audited["links"]] == [("other.html", False)]
        doc = check(report, modern,
                    ["index.html", "--refs", "extended", "--compressed", "gzip,br"], validator)
        rules = {e["entry"]: e["rule"] for e in doc["entries"]}
        assert rules == {"index.html": "document", "img/a.png": "<style>",
                         "css/site.css": "link href", "img/b.png": "<style>",
                         "img/a2.png": "srcset", "css/print.css": "css @import",
                         "css/../img/bg.png": "css url()",
                         "https://cdn.example/lib.js": "script src"}, rules
        assert doc["external"] == 1, doc
        assert doc["classicTotalBytes"] < doc["totalBytes"], doc
        for e in doc["entries"]:
            if e["state"] != "found":
                continue
            with open(os.path.join(os.fsencode(modern), exact(e, "path")), "rb") as f:
                data = f.read()
            if e.get("sentAsIs"):
                assert e["sentAsIs"] == "PNG" and e["gzip"] == e["br"] == len(data), e
            else:
                assert e["gzip"] == len(gzip.compress(data, 9, mtime=0)), e
        assert doc["gzipBytes"] == sum(e.get("gzip", 0) for e in doc["entries"]), doc
    print("json report: every document valid against the schema and true to the disk")
    return 0


if __name__ == "__main__":
    sys.exit(main())
