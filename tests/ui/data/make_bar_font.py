#!/usr/bin/env python3
"""Writes asset/fnt/testBFG.fnt and its page: a bitmap font whose glyphs are bars whose
heights encode the character, so that tests can read rendered numbers back from pixels.

Each glyph is a white bar 3 pixels wide advancing 6; its height is 3 x (code + 1) with the
codes below, bottoms on the baseline."""
import struct
import zlib

CODES = ".0123456789-k"
WIDTH, ADVANCE, BASE = 3, 6, 39
PAGE_W, PAGE_H = 64, 64


def height(code):
    return 3 * (code + 1)


def png(width, height_, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height_, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


rows = [[0] * (PAGE_W * 4) for _ in range(PAGE_H)]
lines = ['info face="Zr Bars" size=40 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=0 padding=0,0,0,0 spacing=1,1',
         "common lineHeight=40 base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (BASE, PAGE_W, PAGE_H),
         'page id=0 file="testBFG.png"',
         "chars count=%d" % (len(CODES) + 1),
         "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" % ADVANCE]
for code, ch in enumerate(CODES):
    x = code * (WIDTH + 1)
    h = height(code)
    for y in range(h):
        for i in range(WIDTH):
            rows[y][(x + i) * 4:(x + i) * 4 + 4] = [255, 255, 255, 255]
    lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0 chnl=15"
                 % (ord(ch), x, WIDTH, h, BASE - h, ADVANCE))
with open("asset/fnt/testBFG.fnt", "w") as f:
    f.write("\n".join(lines) + "\n")
with open("asset/fnt/testBFG.png", "wb") as f:
    f.write(png(PAGE_W, PAGE_H, rows))
