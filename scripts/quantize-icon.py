#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Reduce an RGBA PNG to a 16-colour palette PNG (standard 16-colour palette, one entry
# used for transparency), nearest colour per pixel, alpha thresholded at half.
import struct, sys, zlib
def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos+4]); t = data[pos+4:pos+8]; c = data[pos+8:pos+8+n]
        if t == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', c[:10]); assert depth == 8 and ctype == 6
        elif t == b'IDAT': idat += c
        pos += 12 + n
    raw = zlib.decompress(idat); stride = w * 4; rows = []; prev = bytearray(stride); i = 0
    for y in range(h):
        f = raw[i]; line = bytearray(raw[i+1:i+1+stride]); i += 1 + stride
        for x in range(stride):
            a = line[x-4] if x >= 4 else 0; b = prev[x]; c = prev[x-4] if x >= 4 else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p-a), abs(p-b), abs(p-c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line); prev = line
    return w, h, rows
PAL = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
       (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
TRANSPARENT = 1  # maroon is not used by the drawing; it stands for "no colour"
def chunk(t, c): return struct.pack('>I', len(c)) + t + c + struct.pack('>I', zlib.crc32(t + c) & 0xffffffff)
def write(path, w, h, rows):
    out = b''
    for line in rows:
        out += b'\0'
        for x in range(w):
            r, g, b, a = line[4*x:4*x+4]
            if a < 128: out += bytes([TRANSPARENT]); continue
            best = min((k for k in range(16) if k != TRANSPARENT), key=lambda k: sum((u-v)**2 for u, v in zip(PAL[k], (r, g, b))))
            out += bytes([best])
    trns = bytes([255] * 16); trns = trns[:TRANSPARENT] + b'\0' + trns[TRANSPARENT+1:]
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 3, 0, 0, 0))
    png += chunk(b'PLTE', b''.join(bytes(c) for c in PAL)) + chunk(b'tRNS', trns)
    png += chunk(b'IDAT', zlib.compress(out, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(png)
for path in sys.argv[1:]:
    write(path, *read_png(path))
