#!/usr/bin/env python3
"""Draws badge.png, the demo's bitmap: a ringed disc with a stripe on a transparent
ground, twelve colours, so that every bitmap format (16-bit, RLE4, RLE8, streamed) can
hold it."""
import struct
import sys
import zlib

SIZE = 40
RINGS = [(0x10, 0x30, 0x90), (0x20, 0x60, 0xD0), (0x40, 0x90, 0xF0), (0x80, 0xC0, 0xFF),
         (0xC0, 0xE0, 0xFF), (0xFF, 0xFF, 0xFF)]
STRIPE = [(0xC0, 0x10, 0x10), (0xF0, 0x40, 0x20), (0xFF, 0x90, 0x30)]
EDGE = (0x08, 0x18, 0x40)


def pixel(x, y):
    dx, dy = x - (SIZE - 1) / 2, y - (SIZE - 1) / 2
    d2 = dx * dx + dy * dy
    r = SIZE / 2 - 0.5
    if d2 > r * r:
        return (0, 0, 0, 0)
    if d2 > (r - 1.5) ** 2:
        return EDGE + (255,)
    band = abs(x - y)
    if band < 6:
        return STRIPE[band // 2] + (255,)
    ring = min(int((d2 ** 0.5) / (r / len(RINGS))), len(RINGS) - 1)
    return RINGS[len(RINGS) - 1 - ring] + (255,)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


rows = b"".join(b"\0" + bytes(c for x in range(SIZE) for c in pixel(x, y)) for y in range(SIZE))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open(sys.argv[1] if len(sys.argv) > 1 else "badge.png", "wb") as f:
    f.write(png)
