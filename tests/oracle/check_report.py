#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the whole output of pagetally-report with the model, on generated sites.

    check_report.py --report PATH [--seeds N] [--first S] [--keep DIR] [--jobs J]

Each seed gives one site; the report runs on it in English and in Russian and must
print, byte for byte, what the model gives. Exit 0 when every seed agrees, 1 otherwise.

Two things the written rules leave open are held loosely: the count on the "List full"
line may be of every turned-away reference or of the distinct ones, and a site whose
references longer than any path add up to more than the program keeps whole (64 MiB)
is reported as a failure of the generator rather than compared.
"""

import argparse
import functools
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_site  # noqa: E402
import pagetally_model as model  # noqa: E402

LANGS = ("English", "Russian")


def first_difference(expected, actual):
    want, got = expected.split(b"\n"), actual.split(b"\n")
    for k in range(max(len(want), len(got))):
        w = want[k] if k < len(want) else b"<none>"
        g = got[k] if k < len(got) else b"<none>"
        if w != g:
            same = 0
            while same < min(len(w), len(g)) and w[same] == g[same]:
                same += 1
            cut = max(0, same - 40)
            return "line %d, from byte %d:\n  model:  %r\n  report: %r" % (
                k + 1, cut, w[cut:cut + 300], g[cut:cut + 300])
    return "no line differs"


def check_seed(report, work, keep, seed):
    base = os.path.join(work, "s%d" % seed)
    os.makedirs(base)
    site, document = make_site.make_site(seed, base)
    host_dir = os.path.realpath(site).encode()
    failures = []
    entries = []
    for lang in LANGS:
        entries, turned_away, sizes, long_bytes = model.scan(model.drive_path(host_dir),
                                                             document.encode(), lang)
        if long_bytes > 64 << 20:
            return ["seed %d: the site is outside the compared inputs (too many long "
                    "references)" % seed], len(entries)
        # "List full" may count every turned-away reference or only the distinct texts;
        # both readings are accepted.
        counts = {len(turned_away), len(set(turned_away))}
        accepted = [b"".join(line + b"\n" for line in model.report(entries, n, sizes, lang))
                    for n in sorted(counts)]
        expected = accepted[-1]
        run = subprocess.run([report, os.path.join(site, document), "--lang", lang],
                             capture_output=True, timeout=120)
        if run.returncode != 0 or run.stdout not in accepted:
            failures.append("seed %d, %s, exit %d %s\n%s" % (
                seed, lang, run.returncode, run.stderr.decode(errors="replace").strip(),
                first_difference(expected, run.stdout)))
    if not keep:
        shutil.rmtree(base)
    return failures, len(entries)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--seeds", type=int, default=200)
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--keep", help="leave the sites in this directory")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    model.self_check()

    work = args.keep or tempfile.mkdtemp(prefix="pagetally-oracle-")
    os.makedirs(work, exist_ok=True)
    failed = 0
    longest = 0
    seeds = range(args.first, args.first + args.seeds)
    check = functools.partial(check_seed, args.report, work, bool(args.keep))
    try:
        with multiprocessing.Pool(args.jobs) as pool:
            for failures, count in pool.imap(check, seeds):
                longest = max(longest, count)
                for failure in failures:
                    print(failure, flush=True)
                failed += bool(failures)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("%d of %d sites differ (largest work list: %d entries)" % (failed, args.seeds, longest))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
