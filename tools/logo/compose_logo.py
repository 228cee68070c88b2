#!/usr/bin/env python3
"""Colours the rasterised wordmark and writes the launcher logo PNG.

ImageMagick only rasterises the glyph coverage; the colouring and the file
itself are done here so that the PNG carries exactly the chunks we want
(sRGB, gAMA, pHYs) and nothing that changes from run to run, such as
timestamps, which would make every redraw a spurious diff.

usage: compose_logo.py SIZE LEFT,TOP WIDTHxHEIGHT WORD.gray CORV.gray OUT.png
"""

import struct
import sys
import zlib

BACKGROUND = (0x0A, 0x0A, 0x0C)
LETTER = (0xE8, 0xFF, 0xF0)
CYAN = (0x00, 0xF0, 0xFF)
RED = (0xFF, 0x2E, 0x4D)
LIME = (0xA2, 0xFF, 0x00)

# Pixels the cyan ghost sits to the left and the red one to the right of the
# near-white letters; small enough to read as a fringe rather than a shadow.
FRINGE = 3

SRGB_PERCEPTUAL = 0
GAMMA_SRGB = 45455  # 1/2.2 scaled by 100000, as paired with sRGB by convention
PIXELS_PER_METRE = 3779  # 96 dpi


def read_mask(path, width, height):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != width * height:
        sys.exit(f"{path}: {len(data)} bytes, expected {width * height}")
    return [data[y * width:(y + 1) * width] for y in range(height)]


def chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"sRGB", bytes([SRGB_PERCEPTUAL]))
    png += chunk(b"gAMA", struct.pack(">I", GAMMA_SRGB))
    png += chunk(b"pHYs", struct.pack(">IIB", PIXELS_PER_METRE, PIXELS_PER_METRE, 1))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) != 7:
        sys.exit(__doc__.strip().splitlines()[-1])
    size = int(argv[1])
    left, top = (int(v) for v in argv[2].split(","))
    width, height = (int(v) for v in argv[3].split("x"))
    word = read_mask(argv[4], width, height)
    corv = read_mask(argv[5], width, height)

    def coverage(mask, x, y):
        mx, my = x - left, y - top
        if 0 <= mx < width and 0 <= my < height:
            return mask[my][mx] / 255.0
        return 0.0

    blank = bytes(BACKGROUND + (255,)) * size
    rows = []
    for y in range(size):
        if not top <= y < top + height:
            rows.append(blank)
            continue
        row = bytearray()
        for x in range(size):
            c = coverage(corv, x, y)
            # The lime tail is whatever the full word covers beyond the first
            # four letters; rendering it from the same pass keeps the kerning.
            tail = max(0.0, coverage(word, x, y) - c)
            layers = (
                (CYAN, coverage(corv, x + FRINGE, y)),
                (RED, coverage(corv, x - FRINGE, y)),
                (LETTER, c),
                (LIME, tail),
            )
            r, g, b = BACKGROUND
            for (lr, lg, lb), a in layers:
                if a > 0.0:
                    r += (lr - r) * a
                    g += (lg - g) * a
                    b += (lb - b) * a
            row += bytes((round(r), round(g), round(b), 255))
        rows.append(bytes(row))
    write_png(argv[6], size, rows)


if __name__ == "__main__":
    main(sys.argv)
