#!/usr/bin/env python3
"""Derives GUI_Font6x8 from the public-domain X11 misc-fixed bitmap fonts of Debian's
xfonts-base package: reads a PCF file, places each glyph of the printable ASCII range and
of the upper half of Latin-1 in a 6 x 8 cell and writes the C++ source of the monospaced
font. The Latin-1 glyphs are a second table reached through the font's translation list,
so that the control codes 0x7F to 0x9F take no room.

    pcf2mono.py /usr/share/fonts/X11/misc/5x8.pcf.gz > GUI_Font6x8.cpp
    clang-format -i GUI_Font6x8.cpp
"""
import gzip
import struct
import sys

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_COMPRESSED_METRICS = 0x100

CELL_W, CELL_H = 6, 8
FIRST, LAST = 0x20, 0x7E
FIRST_LATIN1, LAST_LATIN1 = 0xA0, 0xFF


class Pcf:
    def __init__(self, data):
        assert data[:4] == b"\x01fcp", "not a PCF file"
        (count,) = struct.unpack_from("<I", data, 4)
        self.data = data
        self.tables = {}
        for i in range(count):
            t, fmt, size, off = struct.unpack_from("<IIII", data, 8 + 16 * i)
            self.tables[t] = off

    def _table(self, t):
        off = self.tables[t]
        (fmt,) = struct.unpack_from("<I", self.data, off)
        return fmt, off + 4, ">" if fmt & 4 else "<"

    def accelerators(self):
        fmt, off, e = self._table(PCF_ACCELERATORS)
        ascent, descent = struct.unpack_from(e + "ii", self.data, off + 8)
        return ascent, descent

    def metrics(self):
        fmt, off, e = self._table(PCF_METRICS)
        out = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(e + "h", self.data, off)
            for i in range(n):
                v = [b - 0x80 for b in self.data[off + 2 + 5 * i: off + 7 + 5 * i]]
                out.append(tuple(v))
        else:
            (n,) = struct.unpack_from(e + "i", self.data, off)
            for i in range(n):
                out.append(struct.unpack_from(e + "hhhhh", self.data, off + 4 + 12 * i))
        return out  # lsb, rsb, width, ascent, descent

    def bitmaps(self):
        fmt, off, e = self._table(PCF_BITMAPS)
        assert (fmt >> 4) & 3 == 0 or e == ">", "unsupported scan unit"
        (n,) = struct.unpack_from(e + "i", self.data, off)
        offsets = struct.unpack_from(e + "%di" % n, self.data, off + 4)
        base = off + 4 + 4 * n + 16
        return offsets, base, 1 << (fmt & 3), bool(fmt & 8)

    def encoding(self):
        fmt, off, e = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _ = struct.unpack_from(e + "hhhhh", self.data, off)
        n2 = max2 - min2 + 1
        n = n2 * (max1 - min1 + 1)
        idx = struct.unpack_from(e + "%dH" % n, self.data, off + 10)
        return {((min1 + i // n2) << 8) + min2 + i % n2: g for i, g in enumerate(idx) if g != 0xFFFF}


def glyph_rows(pcf, index, font_ascent):
    metrics = pcf.metrics()
    offsets, base, pad, msbit = pcf.bitmaps()
    lsb, rsb, _, ascent, descent = metrics[index]
    width = rsb - lsb
    stride = (width + 8 * pad - 1) // (8 * pad) * pad
    rows = [0] * CELL_H
    for r in range(ascent + descent):
        y = font_ascent - ascent + r
        row = pcf.data[base + offsets[index] + r * stride: base + offsets[index] + (r + 1) * stride]
        for x in range(width):
            byte = row[x // 8]
            bit = (byte >> (7 - x % 8)) & 1 if msbit else (byte >> (x % 8)) & 1
            cx = lsb + x
            if bit:
                assert 0 <= cx < CELL_W and 0 <= y < CELL_H, "glyph %d leaves the cell" % index
                rows[y] |= 0x80 >> cx
    return rows


def main():
    path = sys.argv[1]
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    pcf = Pcf(data)
    ascent, descent = pcf.accelerators()
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    enc = pcf.encoding()
    ascii = [(c, glyph_rows(pcf, enc[c], ascent - top)) for c in range(FIRST, LAST + 1)]
    latin1 = [(c, glyph_rows(pcf, enc[c], ascent - top))
              for c in range(FIRST_LATIN1, LAST_LATIN1 + 1)]
    if "--show" in sys.argv:
        for c, rows in ascii + latin1:
            print("U+%04X" % c)
            for r in rows:
                print("".join("#" if r & (0x80 >> x) else "." for x in range(CELL_W)))
        return
    print(HEADER % path.rsplit("/", 1)[-1])
    emit_table("_acFont6x8", ascii)
    print()
    emit_table("_acFont6x8Latin1", latin1)
    print()
    print("static const GUI_FONT_TRANSLIST _aTransLatin1[] = {")
    for i in range(len(latin1)):
        print("    {%d, -1}," % i)
    print("};")
    print(FOOTER % (FIRST_LATIN1, LAST_LATIN1, FIRST, LAST, CELL_W, CELL_W, CELL_H, CELL_H))


def emit_table(name, glyphs):
    print("static const U8 %s[] = {" % name)
    for c, rows in glyphs:
        print("    // U+%04X%s" % (c, "" if c in (0x20, 0xA0, 0xAD) else " '%s'" % chr(c)))
        for r in rows:
            art = "".join("#" if r & (0x80 >> x) else "." for x in range(CELL_W))
            print("    0x%02X, // %s" % (r, art))
    print("};")


HEADER = """// Generated by pcf2mono.py from %s (X11 misc-fixed, public domain, Debian package
// xfonts-base). Edit the generator, not this file.

#include "GUI_Private.h"

// One glyph of eight rows per character, one byte a row, leftmost pixel in bit 7."""

FOOTER = """
static const GUI_FONT_TRANSINFO _TransLatin1 = {0x%02X, 0x%02X, _aTransLatin1};

static const GUI_FONT_MONO _FontMono6x8 = {
    _acFont6x8, _acFont6x8Latin1, &_TransLatin1, 0x%02X, 0x%02X, %d, %d, 1,
};

extern "C" const GUI_FONT GUI_Font6x8 = {
    // Baseline, lower-case and capital heights as measured on the glyphs of 5x8.
    GUI_FONTTYPE_MONO, %d, %d, 1, 1, {&_FontMono6x8}, 7, 4, 6,
};"""

if __name__ == "__main__":
    main()
