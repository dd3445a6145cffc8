#!/usr/bin/env python3
"""Writes the game scene's two score arrows into content/resources/: "PositiveArrow", a green arrow
pointing up, and "NegativeArrow", a red one pointing down (32x32 RGBA PNG, transparent around
the arrow). Run again after changing them; the output is byte-for-byte the same."""

import os
import struct
import zlib

SIZE = 32
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources")


def inside_up_arrow(x, y):
    # Head: a triangle over the upper half; shaft: a bar below it.
    if y < 16:
        half = y * 14 // 16 + 1
        return abs(x - 15.5) < half
    return 11 <= x <= 20 and y < 30


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write(name, colour, upward):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            on = inside_up_arrow(x, y if upward else SIZE - 1 - y)
            row += list(colour) + [255] if on else [0, 0, 0, 0]
        rows.append(row)
    path = os.path.join(OUT, name + ".png")
    with open(path + ".tmp", "wb") as out:
        out.write(png(rows))
    os.replace(path + ".tmp", path)


write("PositiveArrow", (70, 190, 90), True)
write("NegativeArrow", (220, 70, 60), False)
