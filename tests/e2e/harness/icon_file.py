"""The product's icon file (icons/icon.ico) as the tests compare with it: its directory, the bytes
of each image, and an image decoded to RGBA pixels. Standard library only, and written apart from
the build's own decoder so that a fault in one does not hide in the other."""

import os
import struct
import zlib
from dataclasses import dataclass

ICON_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "icons",
                         "icon.ico")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


@dataclass
class IconImage:
    width: int    # as the directory entry has it: 0 stands for 256
    height: int
    colours: int
    reserved: int
    planes: int
    bits: int
    data: bytes   # the image itself


def read_icon_file(path=ICON_FILE):
    """The images of an .ico file, in directory order."""
    with open(path, "rb") as stream:
        data = stream.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise ValueError(f"{path} is not an icon file")
    images = []
    for index in range(count):
        width, height, colours, reserved, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        images.append(IconImage(width, height, colours, reserved, planes, bits,
                                data[offset:offset + size]))
    return images


def png_chunks(data):
    """The chunk types of a PNG file, in order, each with its body."""
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    chunks, at = [], len(PNG_SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        chunks.append((data[at + 4:at + 8].decode("latin-1"), data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def encode_png(width, height, rgba=None):
    """A PNG file of 8-bit RGBA pixels (colour type 6, no filter), rows from the top; without
    `rgba`, transparent black: small to send however large it decodes."""
    if rgba is None:
        rgba = bytes(width * height * 4)
    stride = width * 4
    raw = b"".join(b"\x00" + bytes(rgba[row * stride:(row + 1) * stride]) for row in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (PNG_SIGNATURE
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_header(data):
    """(width, height, bit depth, colour type, interlace method) of a PNG file."""
    kind, body = png_chunks(data)[0]
    if kind != "IHDR":
        raise ValueError("the PNG does not start with its header")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
    return width, height, depth, colour, interlace


def _predict(kind, left, up, up_left):
    if kind == 0:
        return 0
    if kind == 1:
        return left
    if kind == 2:
        return up
    if kind == 3:
        return (left + up) >> 1
    if kind == 4:
        base = left + up - up_left
        near_left, near_up, near_up_left = abs(base - left), abs(base - up), abs(base - up_left)
        if near_left <= near_up and near_left <= near_up_left:
            return left
        return up if near_up <= near_up_left else up_left
    raise ValueError(f"unknown PNG filter type {kind}")


def decode_png(data):
    """(width, height, pixels) of an 8-bit RGBA PNG that is not interlaced; pixels are RGBA bytes
    row by row from the top."""
    width, height, depth, colour, interlace = png_header(data)
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"not 8-bit RGBA without interlacing: depth {depth}, colour type "
                         f"{colour}, interlace {interlace}")
    raw = zlib.decompress(b"".join(body for kind, body in png_chunks(data) if kind == "IDAT"))
    stride = width * 4
    pixels, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up_left = previous[x - 4] if x >= 4 else 0
            row[x] = (row[x] + _predict(kind, left, previous[x], up_left)) & 0xFF
        pixels += row
        previous = row
    return width, height, bytes(pixels)


def window_icon():
    """(width, height, RGBA pixels) of the window icon: the first image of icons/icon.ico."""
    return decode_png(read_icon_file()[0].data)


def pixel_differences(expected, actual):
    """A short account of where two RGBA pictures of one size differ; empty when they do not."""
    if len(expected) != len(actual):
        return f"{len(actual)} bytes of pixels instead of {len(expected)}"
    differing = [index for index in range(0, len(expected), 4)
                 if expected[index:index + 4] != actual[index:index + 4]]
    if not differing:
        return ""
    first = differing[0]
    return (f"{len(differing)} of {len(expected) // 4} pixels differ; the first is pixel "
            f"{first // 4}: expected {expected[first:first + 4].hex()}, "
            f"got {actual[first:first + 4].hex()}")
