#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the Windows program under Wine and the Linux program on the same documents and
compares their reports, text and CSV, row by row.

A row may differ only when the file of known differences lists it (case, entries, reason):
there Wine is known to answer otherwise than Windows does. A listed row that no longer
differs fails as well, so that the list stays true.

  compare.py LINUX_PROGRAM WINDOWS_PROGRAM KNOWN_DIFFERENCES [--site DIR]...

Each --site DIR adds every .html and .htm document below DIR, in English.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import trees  # noqa: E402


def load_known(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or not fields[2].strip():
                sys.exit("%s:%d: want CASE<TAB>ENTRY[ ENTRY...]<TAB>REASON" % (path, number))
            # Names hold no blanks here, so one row may list several entries.
            for entry in fields[1].split(" "):
                known[(fields[0], entry)] = fields[2]
    return known


def csv_rows(output):
    """The rows of kind "entry" of a CSV report, in order (the totals row follows from them,
    as the summary lines do)."""
    text = output.decode("utf-8", "surrogateescape")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return [row for row in rows[1:] if row and row[0] == "entry"]


class Runner:
    def __init__(self, linux, windows, wine, prefix, top):
        self.linux, self.windows, self.wine, self.top = linux, windows, wine, top
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")

    def both(self, folder, args):
        linux = subprocess.run([self.linux] + args, cwd=folder, capture_output=True)
        windows = subprocess.run([self.wine, self.windows] + args, cwd=folder,
                                 capture_output=True, env=self.env)
        return linux, windows


def compare(case, runner, folder, args, known, seen):
    """Compares the text and CSV reports of one command line; returns the unexplained
    differences and the number of entries."""
    problems = []
    text_l, text_w = runner.both(folder, args)
    csv_l, csv_w = runner.both(folder, args + ["--format", "csv"])
    where = "%s: %s" % (os.path.relpath(folder, runner.top), " ".join(args))
    if text_l.returncode != text_w.returncode:
        problems.append("%s: status %d on Linux, %d under Wine (%s)" %
                        (where, text_l.returncode, text_w.returncode,
                         text_w.stderr.decode("utf-8", "replace").strip()))
    rows_l, rows_w = csv_rows(csv_l.stdout), csv_rows(csv_w.stdout)
    lines_l = text_l.stdout.split(b"\n")
    lines_w = text_w.stdout.split(b"\n")
    excused = False
    for i in range(max(len(rows_l), len(rows_w))):
        row_l = rows_l[i] if i < len(rows_l) else None
        row_w = rows_w[i] if i < len(rows_w) else None
        line_l = lines_l[i] if i < len(lines_l) else None
        line_w = lines_w[i] if i < len(lines_w) else None
        entry = (row_l or row_w)[2]
        key = (case, entry)
        differs = row_l != row_w or line_l != line_w
        if key in known:
            seen.add(key)
            if not differs:
                problems.append("%s: '%s' is listed as a known difference but agrees" %
                                (where, entry))
            excused = True
            continue
        if differs:
            problems.append("%s: row %d differs\n  Linux: %s | %s\n  Wine:  %s | %s" %
                            (where, i + 1, row_l, line_l, row_w, line_w))
    # The counts and totals follow from the rows, so they may differ only with a listed row.
    entries = max(len(rows_l), len(rows_w))
    if not excused and lines_l[entries:] != lines_w[entries:]:
        problems.append("%s: the summary differs\n  Linux: %s\n  Wine:  %s" %
                        (where, lines_l[entries:], lines_w[entries:]))
    return problems, entries


# What the Windows build lacks: asking for it is bad usage there, and --help says so.
NOT_IN_THIS_BUILD = [["--compressed", "br"], ["--compressed", "gzip,br"], ["--site", "public"]]


def command_checks(runner, folder, known, seen):
    """The README's example and the options around it, from the folder above the site."""
    problems, rows = [], 0
    page = "public/index.html"
    for args in [["--lang", "English", "--budget", "512000", page],
                 ["--lang", "Russian", "--budget", "10", page],
                 ["--lang", "English", "--compressed", "gzip", "--budget-on", "gzip", page],
                 ["--lang", "English", "--refs", "extended", page],
                 ["--lang", "English", "missing.html"],
                 ["--lang", "English", "public/о нас.html"]]:
        found, count = compare("road", runner, folder, args, known, seen)
        problems += found
        rows += count
    for extra in NOT_IN_THIS_BUILD:
        _, windows = runner.both(folder, extra + ([] if "--site" in extra else [page]))
        message = windows.stderr.decode("utf-8", "replace")
        if windows.returncode != 2 or "not in this build" not in message:
            problems.append("%s: status %d under Wine, want 2 and 'not in this build' (%s)" %
                            (" ".join(extra), windows.returncode, message.strip()))
    linux, windows = runner.both(folder, ["--help"])
    if not windows.stdout.startswith(linux.stdout) or b"Not in this build" not in windows.stdout:
        problems.append("--help under Wine does not add what the build lacks to the text:\n%s" %
                        windows.stdout.decode("utf-8", "replace"))
    return problems, rows


def site_runs(top):
    for base, _, files in os.walk(top):
        for name in sorted(files):
            if name.lower().endswith((".html", ".htm")):
                yield os.path.relpath(os.path.join(base, name), top)


def main():
    args = sys.argv[1:]
    sites = []
    while "--site" in args:
        at = args.index("--site")
        sites.append(os.path.abspath(args[at + 1]))
        del args[at:at + 2]
    linux, windows, known_path = (os.path.abspath(a) for a in args)
    wine = shutil.which("wine64") or "/usr/lib/wine/wine64"
    wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
    known = load_known(known_path)
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="pagetally-wine-")
    problems, seen, rows = [], set(), 0
    try:
        prefix = os.path.join(work, "prefix")
        runner = Runner(linux, windows, wine, prefix, os.path.join(work, "trees"))
        # One prefix for the run, made once and kept up by one wineserver.
        # The server outlives these calls: it must not hold their output pipes open.
        quiet = {"env": runner.env, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run([wineserver, "-p"], **quiet)
        subprocess.run([wine, "wineboot", "-i"], **quiet)
        tops = os.path.join(work, "trees")
        for case, make in trees.CASES.items():
            folder = os.path.join(tops, case)
            for document, lang in make(folder):
                found, count = compare(case, runner, os.path.join(folder, os.path.dirname(document)),
                                       ["--lang", lang, os.path.basename(document)], known, seen)
                problems += found
                rows += count
        found, count = command_checks(runner, os.path.join(tops, "road"), known, seen)
        problems += found
        rows += count
        for site in sites:
            for document in site_runs(site):
                folder = os.path.join(site, os.path.dirname(document))
                found, count = compare("site:" + document, runner, folder,
                                       ["--lang", "English", os.path.basename(document)], known,
                                       seen)
                problems += found
                rows += count
        problems += ["'%s' in '%s' is listed as a known difference but was not run" % (e, c)
                     for (c, e) in known if (c, e) not in seen and not c.startswith("site:")]
    finally:
        subprocess.run([wineserver, "-k"],
                       env=dict(os.environ, WINEPREFIX=os.path.join(work, "prefix")),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)
    for problem in problems:
        print(problem)
    print("windows comparison: %d rows, %d known differences, %d unexplained, %.0f s" %
          (rows, len(seen), len(problems), time.monotonic() - started))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
