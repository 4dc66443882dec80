#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the extended reading of a real site against two link checkers from npm
(linkinator and hyperlink, installed outside the repository, for instance with
`mkdir -p /tmp/peers && cd /tmp/peers && npm install linkinator hyperlink`) on the same
tree:

    bench/peers-compare.py --report build/dev/bin/pagetally-report \\
        --peers /tmp/peers/node_modules/.bin [--jobs 4] [--show] SITE...

For each site it prints our absent embedded files, each checker's missing embedded files,
how many of those we report absent or find only through a portability finding (letter
case, "\\", the code page), the differences either way, and every absent of ours that a
file on disk contradicts (in any letter case); the exit status is 1 when there is one.
Links (<a>, <area>) are compared apart, from --audit's link findings. The checkers need
node and no network; this is not part of the test command.
"""
import argparse
import concurrent.futures
import json
import os
import posixpath
import re
import subprocess
import sys
import urllib.parse

PAGE_EXTENSIONS = (".html", ".htm", ".php")
LINK_TAGS = {"a", "area"}


def pages_of(site):
    pages = []
    for folder, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "node_modules")
        for name in sorted(files):
            if name.lower().endswith(PAGE_EXTENSIONS):
                pages.append(os.path.relpath(os.path.join(folder, name), site))
    return pages


def site_path(page, entry):
    """The site-relative path of `entry`, written relative to `page`'s folder."""
    return posixpath.normpath(posixpath.join(posixpath.dirname(page), entry))


def exists_on_disk(site, path):
    """Whether a file answers to `path` as written, or in other letter case (which the
    lookups forgive, so that an absent entry there is a fault of ours too)."""
    if os.path.isfile(os.path.join(site, path)):
        return True
    folder = site
    for segment in path.split("/"):
        try:
            names = {n.lower(): n for n in os.listdir(folder)}
        except OSError:
            return False
        if segment.lower() not in names:
            return False
        folder = os.path.join(folder, names[segment.lower()])
    return os.path.isfile(folder)


# --- ours -----------------------------------------------------------------------------

def our_reading(report, site, page):
    result = subprocess.run(
        [report, "--lang", "English", "--refs", "extended", "--root", site, "--audit",
         "--format", "json", os.path.join(site, page)], capture_output=True)
    if result.returncode not in (0, 1):
        raise RuntimeError("%s: %s" % (page, result.stderr.decode(errors="replace")))
    return json.loads(result.stdout.decode("utf-8", "surrogateescape"))


def our_findings(report, site, pages, jobs):
    """{path: set(rules)} of absent embedded files, of files found only through a
    portability finding, and of links to nothing or found only so."""
    absent, forgiven, links_absent, links_forgiven, seen = {}, {}, {}, {}, {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        readings = pool.map(lambda p: (p, our_reading(report, site, p)), pages)
        for page, reading in readings:
            entries = reading["entries"]
            for e in entries[1:]:
                if e["state"] == "external":
                    continue
                path = site_path(page, e["entry"])
                seen.setdefault(path, set()).add(e["rule"])
                referrer = site_path(page, entries[e["referrer"] - 1]["entry"])
                where = "%s:%s:%s" % (referrer, e.get("line"), e.get("column"))
                if e["state"] == "absent":
                    absent.setdefault(path, []).append((where, e["rule"], e["reference"]))
                elif e["audit"]["findings"]:
                    forgiven.setdefault(path, []).append((where, e["rule"], e["audit"]["findings"]))
            for link in reading.get("links", []):
                path = site_path(page, link["target"])
                where = "%s:%s:%s" % (page, link.get("line"), link.get("column"))
                if not link["exists"]:
                    links_absent.setdefault(path, []).append((where, link["reference"]))
                elif link["audit"]["findings"]:
                    links_forgiven.setdefault(path, []).append((where, link["audit"]["findings"]))
                seen.setdefault(path, set()).add(link["rule"])
    return absent, forgiven, links_absent, links_forgiven, seen


# --- hyperlink ------------------------------------------------------------------------

def hyperlink_missing(peers, site, pages, jobs):
    """{path: [(where, tag)]} of what hyperlink fails to load, embedded and links apart.
    One run a page: given many pages at once, it checks a different part of them each
    time."""
    html = [p for p in pages if not p.lower().endswith(".php")]
    run = lambda page: subprocess.run(
        [os.path.join(peers, "hyperlink"), "-i", "--root", ".", page], cwd=site,
        capture_output=True).stdout.decode("utf-8", "replace")
    embedded, links = {}, {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        outputs = list(pool.map(run, html))
    for output in outputs:
        block, missing = None, False
        for line in output.splitlines():
            m = re.match(r"not ok \d+ load (.*)", line)
            if m:
                block, missing = urllib.parse.unquote(m.group(1)), False
                continue
            if line.startswith(("ok ", "not ok ")):
                block = None
                continue
            # A file that is there but that it fails to read is no missing file.
            missing = missing or "ENOENT" in line
            m = re.match(r"\s+at: (\S+?):(\d+):(\d+) (.*)", line)
            if block is not None and missing and m:
                source = m.group(4)
                tag = re.match(r"<([A-Za-z][\w:-]*)", source)
                kind = tag.group(1).lower() if tag else source.split("(")[0]
                into = links if kind in LINK_TAGS else embedded
                found = into.setdefault(posixpath.normpath(block), [])
                where = ("%s:%s:%s" % m.group(1, 2, 3), kind)
                if where not in found:
                    found.append(where)
                block = None
    return embedded, links


# --- linkinator -----------------------------------------------------------------------

def linkinator_broken(peers, site, pages):
    """{path: [parent]} of the local addresses that linkinator's own server answers 404."""
    globs = sorted({"**/*" + os.path.splitext(p)[1] for p in pages
                    if not p.lower().endswith(".php")})
    result = subprocess.run(
        [os.path.join(peers, "linkinator"), *globs, "--check-css", "--format", "json",
         "--concurrency", "8", "--skip", r"^(?!http://localhost)"],
        cwd=site, capture_output=True)
    data = json.loads(result.stdout.decode("utf-8", "replace") or '{"links": []}')
    broken = {}
    for link in data["links"]:
        if link["state"] != "BROKEN":
            continue
        # Its own server's addresses come back as paths from the site folder.
        url = urllib.parse.urlsplit(link["url"])
        if url.scheme and url.hostname != "localhost":
            continue
        path = posixpath.normpath(urllib.parse.unquote(url.path).lstrip("/"))
        parent = urllib.parse.unquote(link.get("parent", ""))
        broken.setdefault(path, []).append(parent)
    return broken


def compare(name, ours, peer_embedded, show):
    absent, forgiven, links_absent, links_forgiven, seen = ours
    agreed = {p for p in peer_embedded if p in absent}
    forgiven_agreed = {p for p in peer_embedded if p not in absent and p in forgiven}
    missed = {p for p in peer_embedded if p not in absent and p not in forgiven}
    ours_only = {p for p in absent if p not in peer_embedded}
    print("  %-10s missing embedded %4d: we report absent %4d, found only by a portability "
          "finding %3d, not absent with us %3d; absent with us only %3d"
          % (name, len(peer_embedded), len(agreed), len(forgiven_agreed), len(missed),
             len(ours_only)))
    if show:
        for p in sorted(missed):
            print("    %s misses, we do not: %s %s (our rules: %s)"
                  % (name, p, peer_embedded[p][:2], sorted(seen.get(p, []))))
        for p in sorted(ours_only):
            print("    absent with us only: %s %s" % (p, absent[p][:2]))
    return missed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--peers", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--show", action="store_true")
    parser.add_argument("sites", nargs="+")
    args = parser.parse_args()
    report = os.path.abspath(args.report)
    status = 0
    for site in args.sites:
        site = os.path.abspath(site)
        pages = pages_of(site)
        ours = our_findings(report, site, pages, args.jobs)
        absent, forgiven, links_absent, links_forgiven, seen = ours
        contradicted = sorted(p for p in absent if exists_on_disk(site, p))
        print("%s: %d pages; we: %d absent embedded files (%d references), %d found only by a "
              "portability finding, %d absent link targets; absent yet on disk: %d"
              % (os.path.basename(site), len(pages), len(absent),
                 sum(len(v) for v in absent.values()), len(forgiven), len(links_absent),
                 len(contradicted)))
        for p in contradicted:
            print("    ABSENT BUT ON DISK: %s %s" % (p, absent[p][:2]))
            status = 1
        hl_embedded, hl_links = hyperlink_missing(args.peers, site, pages, args.jobs)
        lk_broken = linkinator_broken(args.peers, site, pages)
        # linkinator tells no element: what our readers read as a link is a link.
        lk_embedded = {p: v for p, v in lk_broken.items()
                       if not (seen.get(p) and seen[p] <= {"a href", "area href"})}
        lk_links = {p: v for p, v in lk_broken.items() if p not in lk_embedded}
        # What a checker misses and we do not is for judging by hand (--show).
        compare("hyperlink", ours, hl_embedded, args.show)
        compare("linkinator", ours, lk_embedded, args.show)
        for name, peer_links in (("hyperlink", hl_links), ("linkinator", lk_links)):
            missed = {p for p in peer_links if p not in links_absent and p not in links_forgiven}
            print("  %-10s links to nothing %4d: with us absent %4d, by a finding %3d, not %3d"
                  % (name, len(peer_links), sum(p in links_absent for p in peer_links),
                     sum(p in links_forgiven and p not in links_absent for p in peer_links),
                     len(missed)))
            if args.show:
                for p in sorted(missed):
                    print("    %s link, not ours: %s %s" % (name, p, peer_links[p][:2]))
    return status


if __name__ == "__main__":
    sys.exit(main())
