#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks every #include of the product's folders against the layer table of ARCHITECTURE.md.

A folder may include its own headers, the standard library and what the "may use" column of
its row names: project folders and headers in backticks, libraries by name, and the system
headers of POSIX and Linux one by one, as "POSIX `<unistd.h>` `<fcntl.h>` (what for)". Every folder that
holds C++ code, outside tests/, bench/, fuzz/ and build trees, must have a row. Prints each
breach as "file:line: what" and exits 1 when there is one.

--self-test runs the check on a small tree of its own making, with one breach of each kind,
and fails unless each is found.
"""

import argparse
import os
import re
import sys
import tempfile

# Angle-bracket headers that belong to a library the table can name; any other is taken for
# the standard library or the compiler's own.
LIBRARY_HEADERS = [
    ("Qt", re.compile(r"Q[A-Za-z]*(/|$)")),
    ("ICU", re.compile(r"unicode/")),
    ("zlib", re.compile(r"zlib\.h$")),
    ("brotli", re.compile(r"brotli/")),
    ("gumbo", re.compile(r"gumbo\.h$")),
    ("Win32", re.compile(r"(windows|shellapi|direct|io)\.h$")),
]
# The headers of POSIX and of the Linux and GNU system interfaces (those of ISO C are the
# standard library's): a folder may include only those that its row names.
SYSTEM_HEADER = re.compile(
    r"(sys|arpa|net|netinet|linux|asm|asm-generic|bits|gnu)/.*"
    r"|(aio|cpio|dirent|dlfcn|fcntl|fmtmsg|fnmatch|ftw|glob|grp|iconv|langinfo|libgen|"
    r"monetary|mqueue|ndbm|netdb|nl_types|poll|pthread|pwd|regex|sched|search|semaphore|"
    r"spawn|strings|stropts|syslog|tar|termios|trace|ulimit|unistd|utime|utmpx|wordexp|"
    r"execinfo|malloc|mntent|pty|shadow|utmp|err|error|features|link|elf|"
    r"ifaddrs|resolv|sysexits|paths)\.h")
POSIX_HEADER_IN_ROW = re.compile(r"`<([^>`]+)>`")
UNMAPPED_ROOTS = ("tests/", "bench/", "fuzz/", "build/", ".git/")
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def split_entries(cell):
    """The comma-separated entries of a cell; a comma inside parentheses stays in its entry."""
    entries, depth, current = [], 0, ""
    for character in cell:
        depth += {"(": 1, ")": -1}.get(character, 0)
        if character == "," and depth == 0:
            entries.append(current.strip())
            current = ""
        else:
            current += character
    entries.append(current.strip())
    return [entry for entry in entries if entry]


def read_table(architecture_path):
    """The layer table: {folder: (allowed project paths, allowed libraries, allowed system
    headers)}, each a set."""
    rows = {}
    in_layers = False
    with open(architecture_path, encoding="utf-8") as text:
        for line in text:
            if line.startswith("## "):
                in_layers = line.strip() == "## Layers"
                continue
            if not in_layers or not line.startswith("| `"):
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            folder = cells[0].strip("`")
            paths, libraries, system = set(), set(), set()
            for entry in split_entries(cells[-1]):
                if entry.startswith("`"):
                    paths.add(entry.strip("`"))
                elif entry.startswith("POSIX"):
                    # "POSIX `<unistd.h>` `<fcntl.h>` (what for)": those headers alone
                    system.update(POSIX_HEADER_IN_ROW.findall(entry.split(" (")[0]))
                else:
                    libraries.add(entry.split(" (")[0])  # "zlib (what for)" names zlib
            rows[folder] = (paths, libraries, system)
    return rows


def folder_of(path, rows):
    """The longest folder of the table that holds `path`, or None."""
    best = None
    for folder in rows:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def breaches(root, rows):
    found = []
    roots = {folder.split("/")[0] + "/" for folder in rows}
    for directory, subdirectories, files in os.walk(root):
        relative_directory = os.path.relpath(directory, root).replace(os.sep, "/") + "/"
        if relative_directory == "./":
            relative_directory = ""
        subdirectories[:] = sorted(
            d for d in subdirectories
            if not (relative_directory + d + "/").startswith(UNMAPPED_ROOTS) and not d.startswith(".")
        )
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = relative_directory + name
            folder = folder_of(path, rows)
            if folder is None:
                found.append(f"{path}:1: its folder is not in the layer table of ARCHITECTURE.md")
                continue
            allowed_paths, allowed_libraries, allowed_system = rows[folder]
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, header = match.groups()
                    if kind == '"':
                        if header.startswith(folder) or not any(header.startswith(r) for r in roots):
                            continue
                        if any(header == p or (p.endswith("/") and header.startswith(p))
                               for p in allowed_paths):
                            continue
                        found.append(f"{path}:{number}: {folder} may not use \"{header}\"")
                    elif SYSTEM_HEADER.fullmatch(header):
                        if header not in allowed_system:
                            found.append(f"{path}:{number}: {folder} may not use POSIX (<{header}>)")
                    else:
                        for library, pattern in LIBRARY_HEADERS:
                            if pattern.match(header) and library not in allowed_libraries:
                                found.append(f"{path}:{number}: {folder} may not use {library} (<{header}>)")
    return found


def self_test():
    table = """# Architecture
## Layers
| folder | what | may use |
|---|---|---|
| `low/` | the bottom | POSIX `<unistd.h>` `<sys/stat.h>` (files, a note, with a comma) |
| `mid/` | the middle | `low/`, `top/Api.h` |
| `top/` | the top | `mid/`, Qt |
## Seams
| `ignored/` | not a layer row | |
"""
    files = {
        "ARCHITECTURE.md": table,
        "low/Fine.cpp": '#include "low/Fine.h"\n#include <unistd.h>\n#include <sys/stat.h>\n'
                        '#include <vector>\n#include <stdio.h>\n#include <immintrin.h>\n',
        "low/Threads.cpp": "#include <pthread.h>\n#include <sys/mman.h>\n",
        "mid/Sched.cpp": "#include <sched.h>\n",
        "low/Up.cpp": '#include "mid/Thing.h"\n',
        "mid/Ok.cpp": '#include "low/Fine.h"\n#include "top/Api.h"\n',
        "mid/Other.cpp": '#include "top/Window.h"\n',
        "mid/Gui.cpp": "#include <QWidget>\n",
        "top/Fine.cpp": '#include "mid/Ok.h"\n#include <QtCore/QString>\n',
        "loose/Stray.cpp": "int x;\n",
        "tests/Anything.cpp": '#include "top/Window.h"\n',
    }
    expected = {
        'low/Up.cpp:1: low/ may not use "mid/Thing.h"',
        'mid/Other.cpp:1: mid/ may not use "top/Window.h"',
        "mid/Gui.cpp:1: mid/ may not use Qt (<QWidget>)",
        "low/Threads.cpp:1: low/ may not use POSIX (<pthread.h>)",
        "low/Threads.cpp:2: low/ may not use POSIX (<sys/mman.h>)",
        "mid/Sched.cpp:1: mid/ may not use POSIX (<sched.h>)",
        "loose/Stray.cpp:1: its folder is not in the layer table of ARCHITECTURE.md",
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        got = set(breaches(root, read_table(os.path.join(root, "ARCHITECTURE.md"))))
    if got != expected:
        print("layer check self-test: expected", sorted(expected), "got", sorted(got))
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    rows = read_table(os.path.join(arguments.root, "ARCHITECTURE.md"))
    if not rows:
        print("ARCHITECTURE.md has no layer table")
        return 1
    found = breaches(arguments.root, rows)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
