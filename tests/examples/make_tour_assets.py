#!/usr/bin/env python3
"""Writes the images and data files of examples/tour (run once; the output is checked in).

Only the standard library: PNGs are written by hand (RGBA, 8 bits, no filter).
Usage: make_tour_assets.py [TOUR_DIR]
"""
import os
import struct
import sys
import wave
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); y down from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


CLEAR = (0, 0, 0, 0)

# --- Sprite sheet: a ship, a star, a coin and a block ----------------------------------------
# Frames at twice their size in points (the player's content scale is 2).
SHEET_FRAMES = {
    "ship.png": (0, 0, 64, 64),
    "star.png": (64, 0, 32, 32),
    "coin.png": (96, 0, 32, 32),
    "block.png": (64, 32, 32, 32),
}


def sheet_pixel(x, y):
    if x < 64:
        # An arrow pointing up: a triangle whose width grows down the frame.
        half = (y + 1) / 2.0
        if abs(x + 0.5 - 32) <= half and y < 60:
            return (255, 210, 0, 255)
        return CLEAR
    if y < 32 and x < 96:
        cx, cy = x - 80 + 0.5, y - 16 + 0.5
        return (0, 220, 255, 255) if abs(cx) + abs(cy) <= 14 else CLEAR
    if y < 32:
        cx, cy = x - 112 + 0.5, y - 16 + 0.5
        return (255, 140, 0, 255) if cx * cx + cy * cy <= 196 else CLEAR
    if x < 96:
        return (220, 0, 200, 255)
    return CLEAR


def sheet_plist():
    entries = []
    for name, (x, y, w, h) in SHEET_FRAMES.items():
        entries.append(
            "        <key>%s</key>\n"
            "        <dict>\n"
            "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "            <key>offset</key><string>{0,0}</string>\n"
            "            <key>rotated</key><false/>\n"
            "            <key>sourceSize</key><string>{%d,%d}</string>\n"
            "        </dict>\n" % (name, x, y, w, h, w, h))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
            "    <key>frames</key>\n    <dict>\n" + "".join(entries) + "    </dict>\n"
            "    <key>metadata</key>\n    <dict>\n"
            "        <key>textureFileName</key><string>tour_sheet.png</string>\n"
            "    </dict>\n</dict>\n</plist>\n")


# --- Bitmap font: 5x7 glyphs drawn at twice their size -------------------------------------------
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "0": ["01110", "10011", "10101", "10101", "10101", "11001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ":": ["00000", "00100", "00100", "00000", "00100", "00100", "00000"],
}
SCALE = 2
CELL = 12  # glyph cell in the page: 10x14 ink and a gap
COLUMNS = 8
ORDER = sorted(GLYPHS)


def font_pixel(x, y):
    column, row = x // CELL, y // 16
    index = row * COLUMNS + column
    gx, gy = (x % CELL) // SCALE, (y % 16) // SCALE
    if index >= len(ORDER) or gx >= 5 or gy >= 7:
        return CLEAR
    return (255, 255, 255, 255) if GLYPHS[ORDER[index]][gy][gx] == "1" else CLEAR


def font_fnt():
    lines = [
        'info face="Tour" size=14 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 '
        'aa=1 padding=0,0,0,0 spacing=2,2',
        "common lineHeight=18 base=14 scaleW=%d scaleH=%d pages=1 packed=0" % (CELL * COLUMNS, 48),
        'page id=0 file="tour.png"',
        "chars count=%d" % (len(ORDER) + 1),
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15",
    ]
    for index, ch in enumerate(ORDER):
        lines.append(
            "char id=%d x=%d y=%d width=10 height=14 xoffset=0 yoffset=2 xadvance=12 page=0 "
            "chnl=15" % (ord(ch), (index % COLUMNS) * CELL, (index // COLUMNS) * 16))
    return "\n".join(lines) + "\n"


# --- Particles -----------------------------------------------------------------------------------
def spark_pixel(x, y):
    cx, cy = x - 3.5, y - 3.5
    d = (cx * cx + cy * cy) ** 0.5
    a = max(0, min(255, int(255 * (1 - d / 4.5))))
    return (255, 255, 255, a)


# The texture by its asset name: the resolver finds it in both modes.
SPARKS = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>totalParticles</key><integer>120</integer>
    <key>emissionRate</key><real>60</real>
    <key>duration</key><real>-1</real>
    <key>life</key><real>1.5</real>
    <key>lifeVariance</key><real>0.3</real>
    <key>angle</key><real>90</real>
    <key>angleVariance</key><real>25</real>
    <key>speed</key><real>50</real>
    <key>speedVariance</key><real>10</real>
    <key>gravityX</key><real>0</real>
    <key>gravityY</key><real>-30</real>
    <key>sourceVarianceX</key><real>6</real>
    <key>sourceVarianceY</key><real>0</real>
    <key>startSize</key><real>10</real>
    <key>startSizeVariance</key><real>2</real>
    <key>endSize</key><real>4</real>
    <key>startColor</key><string>{1,0.3,0.1,1}</string>
    <key>startColorVariance</key><string>{0,0.1,0,0}</string>
    <key>endColor</key><string>{1,0.9,0.2,0.2}</string>
    <key>textureFileName</key><string>particles/spark.png</string>
    <key>blendAdditive</key><false/>
</dict>
</plist>
"""


# --- Tiled map: grass and water, 20 x 8 tiles of 32 pixels ---------------------------------------
def tiles_pixel(x, y):
    if x < 32:
        return (40, 160, 60, 255) if (x + y) % 8 else (30, 130, 50, 255)
    return (40, 90, 220, 255) if (y // 4) % 2 else (60, 110, 235, 255)


def tour_tmx():
    width, height = 20, 8
    rows = []
    for y in range(height):
        cells = []
        for x in range(width):
            water = 3 <= y <= 4 and 4 <= x <= 15
            cells.append("2" if water else "1")
        rows.append(",".join(cells))
    data = ",\n".join(rows)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.2" orientation="orthogonal" renderorder="right-down" '
            'width="%d" height="%d" tilewidth="32" tileheight="32">\n'
            ' <properties><property name="title" value="meadow"/></properties>\n'
            ' <tileset firstgid="1" name="tiles" tilewidth="32" tileheight="32" tilecount="2" '
            'columns="2">\n'
            '  <image source="tiles.png" width="64" height="32"/>\n'
            ' </tileset>\n'
            ' <layer name="ground" width="%d" height="%d">\n'
            '  <data encoding="csv">\n%s\n</data>\n'
            ' </layer>\n'
            '</map>\n' % (width, height, width, height, data))


# --- Sounds: short silent clips (the player's audio backend plays nothing) ------------------------
def write_wav(path, seconds):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(8000)
        w.writeframes(b"\x80" * int(8000 * seconds))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    tour = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "examples", "tour")
    write_png(os.path.join(tour, "sheet/tour_sheet.png"), 128, 64, sheet_pixel)
    write_text(os.path.join(tour, "sheet/tour_sheet.plist"), sheet_plist())
    write_png(os.path.join(tour, "font/tour.png"), CELL * COLUMNS, 48, font_pixel)
    write_text(os.path.join(tour, "font/tour.fnt"), font_fnt())
    write_png(os.path.join(tour, "particles/spark.png"), 8, 8, spark_pixel)
    write_text(os.path.join(tour, "particles/sparks.plist"), SPARKS)
    write_png(os.path.join(tour, "map/tiles.png"), 64, 32, tiles_pixel)
    write_text(os.path.join(tour, "map/tour.tmx"), tour_tmx())
    write_wav(os.path.join(tour, "sound/tap.wav"), 0.05)
    write_wav(os.path.join(tour, "sound/theme.wav"), 0.2)


if __name__ == "__main__":
    main()
