#!/usr/bin/env python3
"""Build step: decodes the first image of an icon file into C++ constant data.

  decode_window_icon.py ICON.ico OUT.cpp

The image must be a 32x32 PNG, 8-bit RGBA, not interlaced, with every pixel opaque: the window
icon the program gives its windows. OUT.cpp defines corvaneWindowIcon() (context/window_icon.hpp)
over 4096 bytes of RGBA pixels, row by row from the top. Standard library only.
"""

import struct
import sys
import zlib

SIZE = 32
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class IconError(Exception):
    pass


def first_image(ico):
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    if reserved != 0 or kind != 1 or count == 0:
        raise IconError("not an icon file with at least one image")
    width, height, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", ico, 6)
    if (width, height) != (SIZE, SIZE):
        raise IconError(f"the first image is {width or 256}x{height or 256}, not {SIZE}x{SIZE}")
    image = ico[offset:offset + length]
    if len(image) != length:
        raise IconError("the first image runs past the end of the file")
    return image


def chunks(png):
    if not png.startswith(PNG_SIGNATURE):
        raise IconError("the first image is not a PNG file")
    position = len(PNG_SIGNATURE)
    while position < len(png):
        (length,) = struct.unpack_from(">I", png, position)
        kind = png[position + 4:position + 8]
        yield kind, png[position + 8:position + 8 + length]
        position += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    return (left, up, up_left)[distances.index(min(distances))]


def unfilter(data, width, height, pixel_bytes):
    stride = width * pixel_bytes
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = data[start], bytearray(data[start + 1:start + 1 + stride])
        if kind > 4:
            raise IconError(f"row {y} has the unknown filter type {kind}")
        for x in range(stride):
            left = row[x - pixel_bytes] if x >= pixel_bytes else 0
            up = previous[x]
            up_left = previous[x - pixel_bytes] if x >= pixel_bytes else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
            row[x] = (row[x] + predictor) & 0xFF
        rows.append(bytes(row))
        previous = row
    return b"".join(rows)


def decode(png):
    header, compressed = None, b""
    for kind, body in chunks(png):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise IconError("the PNG has no header")
    width, height, depth, colour, _, _, interlace = header
    if (width, height, depth, colour, interlace) != (SIZE, SIZE, 8, 6, 0):
        raise IconError(f"the PNG is {width}x{height}, depth {depth}, colour type {colour}, "
                        f"interlace {interlace}; expected {SIZE}x{SIZE} 8-bit RGBA, not interlaced")
    pixels = unfilter(zlib.decompress(compressed), width, height, 4)
    if any(alpha != 255 for alpha in pixels[3::4]):
        raise IconError("the image has pixels that are not opaque")
    return pixels


def cpp(pixels, source):
    lines = ",\n".join("    " + ", ".join(f"0x{byte:02x}" for byte in pixels[i:i + 16])
                       for i in range(0, len(pixels), 16))
    return f"""// Generated from {source} by cmake/decode_window_icon.py; do not edit.
#include "context/window_icon.hpp"

namespace corvane {{
namespace {{

constexpr std::uint32_t kSize = {SIZE};
constexpr std::uint8_t kPixels[] = {{
{lines}}};
static_assert(sizeof kPixels == kSize * kSize * 4);

}}  // namespace

RgbaImage corvaneWindowIcon() {{ return {{kSize, kSize, kPixels}}; }}

}}  // namespace corvane
"""


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    source, out = argv[1], argv[2]
    try:
        with open(source, "rb") as stream:
            pixels = decode(first_image(stream.read()))
    except (OSError, IconError, struct.error, zlib.error) as error:
        sys.exit(f"{source}: {error}")
    with open(out, "w", encoding="utf-8") as stream:
        stream.write(cpp(pixels, source))


if __name__ == "__main__":
    main(sys.argv)
