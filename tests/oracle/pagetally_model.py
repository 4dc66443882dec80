# SPDX-License-Identifier: MIT
"""A plain, literal model of one document scan, written apart from the C++ scan.

It follows the rules step by step and is meant to be read next to them; speed is
only taken where it cannot change a result (the token search jumps over stretches
that hold no token, and the duplicate test uses a set beside the list).

File system, as a model can do it simply: drive C: is the host root "/", both
separators separate, "." and ".." are resolved lexically. Names compare by each
character's simple upper-case mapping where it leads back to the character, within the
BMP (bytes that are not UTF-8 as they are). A
component is looked up as given and then with its trailing dots and blanks dropped
(every one from the last component, one dot from a directory component); of the names
that compare equal, the exact spelling comes first and then the others in byte order,
and the first that leads to what is wanted is taken: for a directory the one in which
the rest of the path exists, for a file the first ordinary file. Names that begin with
"." are hidden files, and a name with "*" or "?" is a pattern that can never be opened,
so such an entry always reports absent. An entry that finds nothing and is not UTF-8
is read in the code page of the document that referenced it (its declared 8-bit
charset, else windows-1251 for Russian and windows-1252 for English) and looked up
again; the report keeps its bytes.
"""

import os
import re

TOKENS = [b"src=", b"SRC=", b"background=", b"BACKGROUND=", b"include ("]
OPENING = b" \"'"
DELIMITERS = b" \"'>)"
CAPACITY = 1000

TEXTS = {
    "English": {
        "bytes": " bytes", "absent": " - absent", "files": " files",
        "processed": "Processed: ", "absent_count": "Absent: ", "total": "Total: ",
        "total_size": "Total size: ", "full": "List full, not followed: ",
        "references": " references",
    },
    "Russian": {
        "bytes": " байт", "absent": " - отсутствует", "files": " файлов",
        "processed": "Обработано: ", "absent_count": "Отсутствует: ", "total": "Всего: ",
        "total_size": "Общий размер: ", "full": "Список полон, не учтено: ",
        "references": " ссылок",
    },
}


# ---------------------------------------------------------------- file system

def _upper(c):
    """One character's upper case as a Windows volume's table has it: the simple
    mapping, where it leads back to the character (the final sigma and the dotless i keep
    their case), and nothing beyond the BMP. Python only has the full mapping; where that
    gives several characters (ß -> SS) the simple one is the character itself for every
    letter that the generator writes."""
    u = c.upper()
    if len(u) != 1 or ord(c) > 0xFFFF or u.lower() != c:
        return c
    return u


def _key(name):
    # surrogateescape turns each byte that is not UTF-8 into a character of its own,
    # which upper() leaves alone.
    return "".join(_upper(c) for c in name.decode("utf-8", "surrogateescape"))


def _listing(directory, cache):
    """The names in a host directory, by compared form, each list in byte order."""
    if directory not in cache:
        try:
            names = sorted(os.listdir(directory))
        except OSError:
            names = None
        by_key = {}
        for name in names or []:
            by_key.setdefault(_key(name), []).append(name)
        cache[directory] = None if names is None else by_key
    return cache[directory]


def _spellings(part, last):
    trimmed = part.rstrip(b". ") if last else (part[:-1] if part.endswith(b".") else part)
    if trimmed != part and trimmed.strip(b"."):
        return [part, trimmed]
    return [part]


def _names_for(directory, part, last, cache):
    """The names on disk that a component denotes, in the order they are tried."""
    by_key = _listing(directory, cache)
    if by_key is None:
        return []
    out = []
    for spelling in _spellings(part, last):
        same = by_key.get(_key(spelling), [])
        for name in ([spelling] if spelling in same else []) + same:
            if name not in out:
                out.append(name)
    return out


def _components(path):
    """Splits a drive path or a host-relative remainder into components, "." and ".."
    resolved lexically; ".." at the root stays at the root."""
    out = []
    for part in re.split(rb"[\\/]+", path):
        if part in (b"", b"."):
            continue
        if part == b"..":
            if out:
                out.pop()
            continue
        out.append(part)
    return out


def _walk(host, parts, last_is_final, accept, cache):
    """The on-disk names of the first chain of directories below host that parts
    denote and for whose end accept gives a result; (names, result) or None."""
    if not parts:
        result = accept(host)
        return None if result is None else ([], result)
    for name in _names_for(host, parts[0], last_is_final and len(parts) == 1, cache):
        below = os.path.join(host, name)
        if not os.path.isdir(below):
            continue
        found = _walk(below, parts[1:], last_is_final, accept, cache)
        if found is not None:
            return [name] + found[0], found[1]
    return None


def _has_wildcard(parts):
    return any(b"*" in p or b"?" in p or b"\0" in p for p in parts)


def _drive_parts(drive_path):
    assert drive_path[:2].upper() == b"C:", drive_path
    return _components(drive_path[2:])


def find_file(name, current_dir, cache):
    """The file a name denotes from the current directory (a drive path), or None.
    A name that begins with a separator is taken from the root of the drive."""
    if name == b"" or name[-1:] in (b"\\", b"/"):
        return None
    base = b"" if name[:1] in (b"\\", b"/") else b"/".join(_drive_parts(current_dir))
    parts = _components(base + b"/" + name)
    if not parts or _has_wildcard(parts):
        return None

    def first_file(directory):
        for candidate in _names_for(directory, parts[-1], True, cache):
            host = os.path.join(directory, candidate)
            if not candidate.startswith(b".") and os.path.isfile(host):
                return host
        return None

    found = _walk(b"/", parts[:-1], False, first_file, cache)
    return None if found is None else found[1]


def resolve_directory(drive_path, cache):
    """The drive path of a directory as spelt on disk, or None."""
    parts = _drive_parts(drive_path)
    if _has_wildcard(parts):
        return None
    final = drive_path[-1:] not in (b"\\", b"/")
    found = _walk(b"/", parts, final, lambda host: True, cache)
    return None if found is None else b"C:\\" + b"\\".join(found[0])


# ---------------------------------------------------------------- entries

def entry_exists(entry, seek_dir, cache):
    if entry == b"" or entry == b" " * len(entry):
        return False
    return find_file(entry, seek_dir, cache) is not None


def split_entry(entry, seek_dir):
    """(fullFilePath, directory made current, fileName)."""
    isl = 0
    for pos in range(len(entry), 0, -1):
        if entry[pos - 1:pos] in (b"\\", b"/"):
            isl = pos
            break
    if isl > 1:
        return entry[:isl], seek_dir + b"\\" + entry[:isl - 1], entry[isl:]
    return b"", seek_dir, entry


def use_entry(entry, name, seek_dir, cache):
    """(fullFilePath as the entry holds it, the directory part of the name that found
    it, host file) for an entry whose file can be read and measured, None for one that
    is reported absent. name is the text by which the entry is found."""
    full_file_path, _, _ = split_entry(entry, seek_dir)
    found_path, dir_name, file_name = split_entry(name, seek_dir)
    if dir_name != seek_dir:
        dir_name = resolve_directory(dir_name, cache)
        if dir_name is None:
            return None
    host = find_file(file_name, dir_name, cache)
    if host is None:
        return None
    return full_file_path, found_path, host


# ---------------------------------------------------------------- code pages

HEAD_BYTES = 1024
# The charset labels that the generator writes, and the Python codec of each 8-bit one;
# ISO-8859-1 is read as windows-1252, as browsers read it.
CODECS = {"windows-1251": "cp1251", "windows-1252": "cp1252", "iso-8859-1": "cp1252",
          "koi8-r": "koi8_r", "utf-8": None, "x-unknown": None}


def declared_charset(head):
    """The label after "charset=" in the first <meta ...> tag of head that has one."""
    lower = head.lower()
    at = lower.find(b"<meta")
    while at >= 0:
        end = lower.find(b">", at)
        inside = lower[at:end if end >= 0 else len(lower)]
        original = head[at:at + len(inside)]
        for m in re.finditer(b"charset", inside):
            i = m.end()
            while i < len(inside) and inside[i:i + 1] in b" \t\r\n\f":
                i += 1
            if inside[i:i + 1] != b"=":
                continue
            i += 1
            while i < len(inside) and inside[i:i + 1] in b" \t\r\n\f":
                i += 1
            if inside[i:i + 1] in (b"\"", b"'"):
                i += 1
            start = i
            while i < len(inside) and inside[i:i + 1] not in b" \t\r\n\f\"';/":
                i += 1
            if i > start:
                return original[start:i].decode("latin-1")
        at = lower.find(b"<meta", at + 5)
    return ""


def codec_for_names(declared, lang):
    codec = CODECS.get(declared.lower())
    if codec:
        return codec
    return "cp1251" if lang == "Russian" else "cp1252"


def is_utf8(text):
    try:
        text.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def decode_legacy(text, codec):
    """Each byte that is not part of valid UTF-8 read in the code page."""
    out = []
    for c in text.decode("utf-8", "surrogateescape"):
        if 0xDC80 <= ord(c) <= 0xDCFF:
            byte = bytes([ord(c) - 0xDC00])
            try:
                out.append(byte.decode(codec).encode("utf-8"))
            except UnicodeDecodeError:
                out.append(byte)
        else:
            out.append(c.encode("utf-8"))
    return b"".join(out)


def found_name(entry, seek_dir, cache, codec, prefix):
    """The text by which an entry is found, or None: the entry itself, else where it is
    not UTF-8 its referrer's found directory part and the rest read in the code page."""
    if entry_exists(entry, seek_dir, cache):
        return entry
    if codec is None or is_utf8(entry):
        return None
    raw_length, found_path = prefix
    name = found_path + decode_legacy(entry[raw_length:], codec)
    if name == entry or not entry_exists(name, seek_dir, cache):
        return None
    return name


# ---------------------------------------------------------------- collection

def split_lines(data):
    """CR LF or a lone CR ends a line; a lone LF is an ordinary character."""
    lines = re.split(rb"\r\n|\r", data)
    if lines and lines[-1] == b"":
        lines.pop()  # the last line needs no end; an empty file has no lines
    return lines


def references(line):
    """The references that the token passes of one line collect, in order."""
    n = len(line)
    found = []
    ahead = [0] * len(TOKENS)  # where each token next occurs, at or after a position
    i2 = 1
    while i2 <= n:
        # A pass at a position where no token starts changes nothing: jump to the next one.
        for k, token in enumerate(TOKENS):
            if 0 <= ahead[k] < i2 - 1:
                ahead[k] = line.find(token, i2 - 1)
        starts = [s for s in ahead if s >= 0]
        if not starts:
            break
        i2 = min(starts) + 1
        matched = False
        for token in TOKENS:
            if line[i2 - 1:i2 - 1 + len(token)] == token:
                i2 += len(token)
                matched = True
        if matched:
            p = i2
            i3 = p if p <= n and line[p - 1] in OPENING else p - 1
            i4 = i3 + 1
            while i4 <= n and line[i4 - 1] not in DELIMITERS:
                i4 += 1
            if line[i3:i3 + 4] != b"http":
                found.append(line[i3:i4 - 1])
        i2 += 1
    return found


def scan(seek_dir, document, lang):
    """Walks the work list from the document; gives (entries, turned away, sizes, long
    bytes): the candidates that found the list full, each time one did, for each entry its
    length or None when it is absent, and the bytes of the references longer than 32768
    that the walk met, of which the program keeps only 64 MiB whole."""
    cache = {}
    used = {}  # entry -> use_entry's answer; the walk and the report ask the same
    found = {}  # host file -> (its references, the code page of its names)
    entries = [document]
    codec = {document: None}  # the code page in which an entry's bytes are read
    prefix = {document: (0, b"")}  # its referrer's (raw prefix length, found prefix)
    stored = {document}
    turned_away = []
    long_bytes = 0
    i_all = 0
    while i_all < len(entries):
        entry = entries[i_all]
        i_all += 1
        name = found_name(entry, seek_dir, cache, codec[entry], prefix[entry])
        used[entry] = None if name is None else use_entry(entry, name, seek_dir, cache)
        if used[entry] is None:
            continue
        full_file_path, found_path, host = used[entry]
        if host not in found:
            with open(host, "rb") as f:
                data = f.read()
            found[host] = ([r for line in split_lines(data) for r in references(line)],
                           declared_charset(data[:HEAD_BYTES]))
        refs, declared = found[host]
        for reference in refs:
            if len(reference) > 32768:
                long_bytes += len(reference)
            candidate = full_file_path + reference
            if candidate in stored:
                continue
            if len(entries) == CAPACITY:
                turned_away.append(candidate)
                continue
            entries.append(candidate)
            stored.add(candidate)
            codec[candidate] = codec_for_names(declared, lang)
            prefix[candidate] = (len(full_file_path), found_path)
    sizes = [None if used[e] is None else os.path.getsize(used[e][2]) for e in entries]
    return entries, turned_away, sizes, long_bytes


# ---------------------------------------------------------------- report

def to_single(value):
    """The nearest single-precision value to a non-negative whole number, ties to even."""
    extra = value.bit_length() - 24
    if extra <= 0:
        return value
    q, r = divmod(value, 1 << extra)
    half = 1 << (extra - 1)
    if r > half or (r == half and q % 2 == 1):
        q += 1
    return q << extra


def integer_text(value):
    return (" " if value >= 0 else "-") + str(abs(value))


def total_text(value):
    if value < 10_000_000:
        return " " + str(value)
    digits = len(str(value))
    unit = 10 ** (digits - 7)
    q, r = divmod(value, unit)
    if 2 * r > unit or (2 * r == unit and q % 2 == 1):
        q += 1
    exponent = digits - 1
    if q == 10 ** 7:
        q //= 10
        exponent += 1
    mantissa = str(q)
    rest = mantissa[1:].rstrip("0")
    return " " + mantissa[0] + ("." + rest if rest else "") + "E+%02d" % exponent


def report(entries, turned_count, sizes, lang):
    """The report lines, as bytes (entries are bytes, the texts are UTF-8)."""
    t = TEXTS[lang]
    lines = []
    total = 0
    present = absent = 0
    for entry, size in zip(entries, sizes):
        if size is None:
            lines.append(entry + t["absent"].encode())
            absent += 1
        else:
            lines.append(entry + (" : " + integer_text(size) + t["bytes"]).encode())
            total = to_single(total + size)
            present += 1
    for label, number in (("processed", present), ("absent_count", absent),
                          ("total", present + absent)):
        lines.append((t[label] + integer_text(number) + t["files"]).encode())
    lines.append((t["total_size"] + total_text(total) + t["bytes"]).encode())
    if turned_count:
        lines.append((t["full"] + integer_text(turned_count) + t["references"]).encode())
    return lines


def drive_path(host_dir):
    """The drive path of a host directory on drive C: ("/" is "C:\\")."""
    parts = [p for p in host_dir.split(b"/") if p]
    return b"C:\\" + b"\\".join(parts)


def self_check():
    """The model's own number rules against the worked values of the rules."""
    for value, text in ((0, " 0"), (9_999_999, " 9999999"), (10_000_000, " 1E+07"),
                        (12_345_678, " 1.234568E+07"), (20_000_000, " 2E+07"),
                        (16_777_216, " 1.677722E+07"), (12_345_665, " 1.234566E+07"),
                        (12_345_675, " 1.234568E+07"), (99_999_995, " 1E+08")):
        assert total_text(value) == text, (value, total_text(value))
    for start, add, total in ((16_777_216, 1, 16_777_216), (16_777_216, 2, 16_777_218),
                              (16_777_216, 3, 16_777_220), (0, 5120, 5120)):
        assert to_single(start + add) == total, (start, add)
    assert references(b'src="img/logo.gif"') == [b"img/logo.gif"]
    assert references(b"<body background=back.jpg>") == [b"back.jpg"]
    assert references(b'src="http://x/a.gif"><img SRC=\'b.gif\'>') == [b"b.gif"]
    assert references(b'include ("menu.inc");') == [b"menu.inc"]
    assert references(b"include (menu.inc);") == [b"menu.inc"]
    assert references(b'src= "a.gif"') == [b""]
    assert references(b"src=SRC=a.gif src=") == [b"a.gif", b""]
    assert split_lines(b"a\r\nb\rc\nd") == [b"a", b"b", b"c\nd"]
