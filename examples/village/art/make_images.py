#!/usr/bin/env python3
"""Draws the village's source images (standard library only); zrclip builds the atlases from them.

Run it again after changing a shape: python3 make_images.py (writes into images/).
"""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")


def write_png(name, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


CLEAR = (0, 0, 0, 0)


def diamond(colour, edge):
    # A 64x32 ground tile; the rim is darker so that the grid reads.
    def pixel(x, y):
        d = abs(x - 31.5) / 32 + abs(y - 15.5) / 16
        if d > 1:
            return CLEAR
        return edge + (255,) if d > 0.9 else colour + (255,)
    return pixel


def box(colour, w, h, radius=0, border=None):
    def pixel(x, y):
        cx = min(max(x, radius), w - 1 - radius)
        cy = min(max(y, radius), h - 1 - radius)
        if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
            return CLEAR
        if border and (x < 2 or y < 2 or x >= w - 2 or y >= h - 2):
            return border + (255,)
        return colour + (255,)
    return pixel


def disc(colour, size, rim=None):
    def pixel(x, y):
        r = ((x - (size - 1) / 2) ** 2 + (y - (size - 1) / 2) ** 2) ** 0.5
        if r > size / 2:
            return CLEAR
        if rim and r > size / 2 - 2:
            return rim + (255,)
        return colour + (255,)
    return pixel


def house(x, y):
    # A 64x64 cottage: red roof over a cream wall with a door.
    if y < 28:
        half = y * 32 / 28
        return (190, 50, 40, 255) if abs(x - 31.5) <= half else CLEAR
    if 8 <= x < 56 and y < 60:
        if 26 <= x < 38 and y >= 42:
            return (90, 60, 30, 255)
        return (235, 220, 180, 255)
    return CLEAR


def tree(x, y):
    # 32x48: a round crown on a trunk.
    if ((x - 15.5) ** 2 + (y - 14) ** 2) <= 15 ** 2:
        return (30, 120, 40, 255)
    if 13 <= x < 19 and 26 <= y < 48:
        return (110, 70, 30, 255)
    return CLEAR


def hero(step):
    # 24x40: head, blue body, legs apart by the step of the cycle.
    spread = [0, 3, 0, -3][step]

    def pixel(x, y):
        if ((x - 11.5) ** 2 + (y - 7) ** 2) <= 6 ** 2:
            return (250, 205, 160, 255)
        if 5 <= x < 19 and 13 <= y < 28:
            return (40, 80, 220, 255)
        if 28 <= y < 40:
            left = 8 - spread
            right = 14 + spread
            if left <= x < left + 3 or right <= x < right + 3:
                return (60, 40, 30, 255)
        return CLEAR
    return pixel


def main():
    os.makedirs(HERE, exist_ok=True)
    write_png("tile_grass.png", 64, 32, diamond((80, 170, 70), (60, 140, 55)))
    write_png("tile_path.png", 64, 32, diamond((210, 185, 120), (180, 155, 100)))
    write_png("tile_water.png", 64, 32, diamond((50, 110, 220), (40, 90, 190)))
    write_png("house.png", 64, 64, house)
    write_png("tree.png", 32, 48, tree)
    for step in range(4):
        write_png("hero_%d.png" % step, 24, 40, hero(step))
    # Images are drawn for a double-density screen: two pixels a point.
    write_png("button_up.png", 192, 64, box((230, 150, 40), 192, 64, 16, (150, 90, 20)))
    write_png("button_down.png", 192, 64, box((180, 110, 20), 192, 64, 16, (120, 70, 10)))
    write_png("tab_up.png", 160, 56, box((90, 90, 120), 160, 56, 12))
    write_png("tab_down.png", 160, 56, box((60, 120, 230), 160, 56, 12, (230, 230, 255)))
    write_png("panel.png", 64, 64, box((40, 40, 60), 64, 64, 0, (200, 200, 220)))
    write_png("row.png", 560, 72, box((60, 60, 90), 560, 72, 8))
    write_png("coin.png", 32, 32, disc((250, 210, 30), 32, (200, 150, 0)))
    write_png("spark.png", 8, 8, disc((255, 255, 200), 8))


if __name__ == "__main__":
    main()
