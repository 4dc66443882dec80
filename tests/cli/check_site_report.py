#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""pagetally-report --site DIR --format json against docs/site-report.schema.json.

Every report must validate against the schema (python3-jsonschema, Draft 7) and agree with
the single-document JSON report of each of its pages: the same counts and totals, the
shared files those reports pull in, the budget and the exit status that follow from them.
"""
import json
import os
import subprocess
import sys
import tempfile

from json_report_checks import exact, validator_from_arguments, write


def run(report, args, cwd):
    result = subprocess.run([report, "--format", "json", "--lang", "English"] + args, cwd=cwd,
                            capture_output=True, check=False)
    if result.returncode not in (0, 1):
        raise AssertionError(f"{args}: exit {result.returncode}: {result.stderr!r}")
    return result.returncode, json.loads(result.stdout.decode("utf-8"))


def check(report, site, args, validator, page_args=()):
    """The site report of `site` with `args`; each page checked against its own report,
    which `page_args` (the scan options among `args`) shape the same way."""
    status, doc = run(report, ["--site", site] + args, os.getcwd())
    validator.validate(doc)
    folder = os.fsencode(doc["site"])
    assert folder == os.path.realpath(os.fsencode(site)), doc["site"]
    pages = doc["pages"]
    assert doc["pageCount"] == len(pages)
    order = [(-p["totalBytes"], exact(p, "path")) for p in pages]
    assert order == sorted(order), order

    pulled = {}  # host path: (pages that pull it in, length)
    for page in pages:
        path = os.path.join(folder, exact(page, "path"))
        # Addresses from "/" start at the site folder, for the page alone as well.
        root = ["--root", os.fsdecode(folder)] if "extended" in page_args else []
        _, alone = run(report, [os.path.basename(path)] + list(page_args) + root,
                       os.path.dirname(path))
        for key in ("processed", "absent", "total", "totalBytes", "gzipBytes", "brBytes",
                    "classicTotalBytes"):
            assert page.get(key) == alone.get(key), (key, page, alone)
        assert page["listFull"] == (alone["turnedAway"] > 0), page
        found = set()
        for e in alone["entries"][1:]:
            if e["state"] == "found":
                found.add(os.path.realpath(os.path.join(os.path.dirname(path), exact(e, "path"))))
        for host in found:
            count, _ = pulled.get(host, (0, 0))
            pulled[host] = (count + 1, os.path.getsize(host))
    assert doc["absentPages"] == sum(1 for p in pages if p["absent"] > 0)

    shared = sorted(((-n, -size, host) for host, (n, size) in pulled.items() if n > 1))[:10]
    prefix = folder + b"/"
    expected = [{"path": h[len(prefix):] if h.startswith(prefix) else h, "pages": -n, "size": -s}
                for n, s, h in shared]
    got = [{"path": exact(f, "path"), "pages": f["pages"], "size": f["size"]}
           for f in doc["sharedFiles"]]
    assert got == expected, (got, expected)

    failed = []
    fail_on = args[args.index("--fail-on") + 1].split(",") if "--fail-on" in args else []
    if "absent" in fail_on and any(p["absent"] > 0 for p in pages):
        failed.append("absent")
    if "budget" in doc:
        budget = doc["budget"]
        key = {"raw": "totalBytes", "gzip": "gzipBytes", "br": "brBytes"}[budget["on"]]
        for p in pages:
            assert p["overBudget"] == (p[key] > budget["bytes"]), (p, budget)
        assert budget["overPages"] == sum(1 for p in pages if p["overBudget"])
        if budget["overPages"] > 0:
            failed.append("budget")
    if "skipped" in fail_on and doc.get("skipped"):
        failed.append("skipped")
    assert doc["failed"] == failed, (doc["failed"], failed)
    assert status == (1 if failed else 0), status
    # The verdicts name what fails them: each absent entry of every page, each page over.
    checks = {c["check"]: c for c in doc.get("checks", [])}
    # Skipped paths are no check of the scan's: they stand in "skipped", not among the verdicts.
    verdicts = [f for f in failed if f != "skipped"]
    assert sorted(k for k, c in checks.items() if c["failed"]) == sorted(verdicts), checks
    if "absent" in checks:
        assert len(checks["absent"]["failures"]) == sum(p["absent"] for p in pages), checks
        for f in checks["absent"]["failures"]:
            assert f["line"] is None or f["line"] >= 1, f
    if "budget" in checks:
        over = [exact(p, "path") for p in pages if p["overBudget"]]
        assert [exact(f, "page") for f in checks["budget"]["failures"]] == over, checks
    return doc


def main():
    report, validator = validator_from_arguments()

    with tempfile.TemporaryDirectory() as root:
        # Pages in two folders sharing files inside and outside the site, one of them
        # absent, one page named in an 8-bit code page, one whose list fills up.
        site = os.path.join(root, "site")
        write(os.path.join(root, "shared", "font.woff"), b"F" * 70)
        write(os.path.join(site, "index.html"),
              b'<img src="img/logo.gif"><img src="img/a.gif" src=../shared/font.woff>')
        write(os.path.join(site, "news", "a.html"),
              b'<img src="../img/logo.gif"><img src="gone.gif"> src=../../shared/font.woff')
        write(os.path.join(site, "news", "b.HTM"), b"src=../img/logo.gif src=../IMG/A.GIF")
        write(os.fsdecode(os.path.join(os.fsencode(site), b"caf\xe9.php")),
              b"src=img/logo.gif src=style.css")
        write(os.path.join(site, "style.css"), b"body{background:url(img/bg.png)}")
        write(os.path.join(site, "img", "logo.gif"), b"L" * 300)
        write(os.path.join(site, "img", "a.gif"), b"A" * 50)
        write(os.path.join(site, "img", "bg.png"), b"\x89PNG\r\n\x1a\n" + b"B" * 40)
        write(os.path.join(site, "full", "many.html"),
              b"".join(b"src=f%d.gif\r\n" % i for i in range(1200)))

        doc = check(report, site, [], validator)
        assert len(doc["pages"]) == 5 and doc["refs"] == "classic", doc
        assert any("pathBytes" in p for p in doc["pages"]), doc["pages"]
        assert any(p["listFull"] for p in doc["pages"]), doc["pages"]
        assert any(os.path.isabs(f["path"]) for f in doc["sharedFiles"]), doc["sharedFiles"]
        scan = ["--compressed", "gzip,br", "--refs", "extended"]
        doc = check(report, site,
                    scan + ["--budget", "120", "--budget-on", "gzip", "--fail-on", "absent"],
                    validator, scan)
        assert doc["failed"] == ["absent", "budget"] and doc["refs"] == "extended", doc
        # A budget file: its verdicts fail the run as --budget's do.
        budgets = os.path.join(root, "budget.json")
        write(budgets, b'[{"resourceSizes": [{"resourceType": "image", "budget": 0.2}]},'
                       b' {"path": "/news/", "resourceCounts": [{"resourceType": "total", "budget": 9}]}]')
        status, doc = run(report, ["--site", site, "--budgets", budgets], os.getcwd())
        validator.validate(doc)
        checks = [(c["check"], c.get("resource"), c.get("measure"), c["failed"]) for c in doc["checks"]]
        assert checks == [("budget", "image", "size", True), ("budget", "total", "count", False)], checks
        assert status == 1 and doc["failed"] == ["budget"], (status, doc["failed"])
        # A baseline: the last run's report, then a page that grows and one that goes.
        old = os.path.join(root, "old.json")
        _, before = run(report, ["--site", site], os.getcwd())
        with open(old, "w", encoding="utf-8") as f:
            json.dump(before, f)
        write(os.path.join(site, "news", "b.HTM"), b"src=../img/logo.gif src=../IMG/A.GIF src=../style.css")
        os.rename(os.path.join(site, "full", "many.html"), os.path.join(root, "many.html"))
        status, doc = run(report, ["--site", site, "--baseline", old, "--fail-on", "growth",
                                   "--max-growth", "10%"], os.getcwd())
        validator.validate(doc)
        changes = {exact(c, "path"): c for c in doc["baseline"]["changes"]}
        assert changes[b"news/b.HTM"]["state"] == "changed", changes
        assert changes[b"full/many.html"]["state"] == "gone", changes
        was = {exact(p, "path"): p["totalBytes"] for p in before["pages"]}
        now = {exact(p, "path"): p["totalBytes"] for p in doc["pages"]}
        assert changes[b"news/b.HTM"]["totalBytes"] == {
            "before": was[b"news/b.HTM"], "after": now[b"news/b.HTM"],
            "change": now[b"news/b.HTM"] - was[b"news/b.HTM"]}, changes
        assert set(changes) == {b"news/b.HTM", b"full/many.html"}, changes
        assert status == 1 and doc["failed"] == ["growth"], (status, doc["failed"])
        assert doc["baseline"]["count"] == {"before": 5, "after": 4, "change": -1}, doc["baseline"]
        doc = check(report, site, ["--ext", "htm", "--budget", "5000"], validator)
        assert doc["extensions"] == ["htm"] and doc["failed"] == [], doc

        # Followed links back up and out of the site are skipped, said once each.
        os.symlink(site, os.path.join(site, "news", "up"))
        os.symlink(root, os.path.join(site, "out"))
        doc = check(report, site, ["--follow-links", "--fail-on", "skipped"], validator)
        assert [(s["path"], s["reason"]) for s in doc["skipped"]] == [
            ("news/up", "link-loop"), ("out", "outside-site")], doc["skipped"]
        doc = check(report, site, [], validator)
        assert "skipped" not in doc and len(doc["pages"]) == 4, doc

        empty = os.path.join(root, "empty")
        os.makedirs(empty)
        doc = check(report, empty, [], validator)
        assert doc["pages"] == [] and doc["sharedFiles"] == [], doc
    print("site report: every document valid against the schema and true to its pages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
