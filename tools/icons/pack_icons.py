#!/usr/bin/env python3
"""Writes the icon files from raw RGBA images, one per size (<size>.rgba in WORK).

The PNG, ICO and ICNS files are written here rather than by ImageMagick so that each PNG holds
exactly IHDR, one IDAT and IEND: no timestamps or colour chunks that change from run to run,
and the form corvane.exe's icon resources and the window icon are taken from.

usage: pack_icons.py WORK OUT
"""

import os
import struct
import sys
import zlib

# The icon group of corvane.exe, in this order: the first image is also the window icon.
ICO_SIZES = (32, 16, 24, 48, 64, 256)
# Packaging only.
PNG_FILES = (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256))
# The elements of the .icns file, each a PNG, by pixel size: the ten images of a macOS icon set,
# where each "@2x" type (ic11 to ic14, ic10) holds the image of twice the size of its plain one.
ICNS_ELEMENTS = ((b"icp4", 16), (b"ic11", 32), (b"icp5", 32), (b"ic12", 64), (b"ic07", 128),
                 (b"ic13", 256), (b"ic08", 256), (b"ic14", 512), (b"ic09", 512), (b"ic10", 1024))


def read_rgba(work, size):
    path = os.path.join(work, f"{size}.rgba")
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != size * size * 4:
        sys.exit(f"{path}: {len(data)} bytes, expected {size * size * 4}")
    if any(alpha != 255 for alpha in data[3::4]):
        sys.exit(f"{path}: not every pixel is opaque")
    return data


def chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)


def sub_filtered(row):
    """The row with PNG filter 1 (each byte minus the one a pixel to its left)."""
    return bytes([1]) + bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 0xFF
                              for i in range(len(row)))


def png(size, rgba):
    stride = size * 4
    # Filter 1 suits these pictures: long runs of one background colour become runs of zeros.
    raw = b"".join(sub_filtered(rgba[y * stride:(y + 1) * stride]) for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(images):
    """An icon file whose images are the PNG files themselves, in the order given."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for size, data in images:
        edge = size if size < 256 else 0  # one byte: 256 is written as 0
        entries += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    return header + entries + bodies


def icns(elements):
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in elements)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def write(out, name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    work, out = argv[1], argv[2]
    sizes = set(ICO_SIZES) | {size for _, size in PNG_FILES} | {size for _, size in ICNS_ELEMENTS}
    pngs = {size: png(size, read_rgba(work, size)) for size in sorted(sizes)}
    write(out, "icon.ico", ico([(size, pngs[size]) for size in ICO_SIZES]))
    for name, size in PNG_FILES:
        write(out, name, pngs[size])
    write(out, "icon.icns", icns([(kind, pngs[size]) for kind, size in ICNS_ELEMENTS]))


if __name__ == "__main__":
    main(sys.argv)
