#!/usr/bin/env python3
"""Checks the resources of the built corvane.exe, which the system reads for the file's icon and
properties:

  check_resources.py corvane.exe --icon-file icons/icon.ico --manifest src/app/corvane.manifest
                     --version 0.1.1

- exactly an icon group, its icons, a version block and a manifest, each in English (1033);
- icon group 32512: six entries in the order of icon.ico's images (32, 16, 24, 48, 64, 256, the
  last written 0 x 0), each with colour count 0, 1 plane, 32 bits per pixel, the image's byte
  count and the identifiers 1 to 6;
- icons 1 to 6: icon.ico's images byte for byte, each a PNG of only IHDR, one IDAT and IEND,
  8-bit RGBA, not interlaced, every pixel opaque;
- version block 1: the fixed fields (version.0 twice, flags mask 0x3F and no flags, 32-bit
  Windows on NT, an application), exactly five strings in block "000004b0" in order, and the
  translation (language 0, code page 1200);
- manifest 1: the bytes of corvane.manifest, which holds only the dependency on the common
  controls, version 6.

Prints what it found; fails with one line per problem.
"""

import argparse
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

import check_pe  # noqa: E402
from harness import icon_file  # noqa: E402

RESOURCE_DIRECTORY = 2
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ENGLISH_US = 1033
ICON_GROUP = 32512
ICON_SIZES = (32, 16, 24, 48, 64, 256)

FIXED_SIGNATURE = 0xFEEF04BD
STRUCTURE_VERSION_1_0 = 0x00010000
FLAGS_MASK = 0x3F
OS_NT_WINDOWS32 = 0x00040004
FILE_TYPE_APPLICATION = 1
STRING_BLOCK = "000004b0"
TRANSLATION = (0x0000, 0x04B0)

MANIFEST_NAMESPACE = "{urn:schemas-microsoft-com:asm.v1}"
COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                   "version": "6.0.0.0", "processorArchitecture": "*",
                   "publicKeyToken": "6595b64144ccf1df", "language": "*"}


@dataclass
class Resource:
    offset: int    # of the data in the file, so a test can change the bytes
    entries: list  # file offsets of the directory entries of its type, name and language
    data: bytes


def read_resources(path):
    """{(type, name, language): Resource} of a PE file; string names as text."""
    with open(path, "rb") as stream:
        image = check_pe.read_image(stream.read())
    rva, size = image.directory(RESOURCE_DIRECTORY)
    if rva == 0 or size == 0:
        return {}
    root = image.offset_of(rva)
    found = {}

    def name_of(field):
        if not field & 0x80000000:
            return field
        (length,) = image.unpack("<H", root + (field & 0x7FFFFFFF))
        start = root + (field & 0x7FFFFFFF) + 2
        return image.data[start:start + 2 * length].decode("utf-16-le")

    def walk(offset, path, entries):
        _, _, _, _, named, numbered = image.unpack("<IIHHHH", offset)
        for index in range(named + numbered):
            entry = offset + 16 + 8 * index
            name, target = image.unpack("<II", entry)
            here = (*path, name_of(name))
            if target & 0x80000000:
                if len(here) == 3:
                    raise check_pe.PeError("the resource tree is deeper than three levels")
                walk(root + (target & 0x7FFFFFFF), here, [*entries, entry])
            elif len(here) != 3:
                raise check_pe.PeError(f"resource data at level {len(here)}")
            else:
                data_rva, data_size, _, _ = image.unpack("<IIII", root + target)
                start = image.offset_of(data_rva)
                found[here] = Resource(start, [*entries, entry],
                                       image.data[start:start + data_size])

    walk(root, (), [])
    return found


# --- Layout ---------------------------------------------------------------------------------------
def layout_problems(resources, icon_count):
    expected = {(RT_GROUP_ICON, ICON_GROUP), (RT_VERSION, 1), (RT_MANIFEST, 1)}
    expected |= {(RT_ICON, number) for number in range(1, icon_count + 1)}
    present = {(kind, name) for kind, name, _ in resources}
    found = [f"no resource of type {kind} named {name}"
             for kind, name in sorted(expected - present, key=str)]
    found += [f"an unexpected resource of type {kind} named {name}"
              for kind, name in sorted(present - expected, key=str)]
    found += [f"resource of type {kind} named {name} has language {language}, not {ENGLISH_US}"
              for kind, name, language in resources if language != ENGLISH_US]
    return found


def one(resources, kind, name):
    matches = [resource for (k, n, _), resource in resources.items() if (k, n) == (kind, name)]
    return matches[0].data if len(matches) == 1 else None


# --- Icons ----------------------------------------------------------------------------------------
def image_problems(images):
    """icon.ico itself: its sizes and order, and the form of each image."""
    found = []
    sizes = tuple(image.width or 256 for image in images)
    if sizes != ICON_SIZES or any(image.height != image.width for image in images):
        found.append(f"icon.ico holds the sizes {sizes}, not {ICON_SIZES}")
    for number, image in enumerate(images, 1):
        try:
            chunks = [kind for kind, _ in icon_file.png_chunks(image.data)]
            if chunks != ["IHDR", "IDAT", "IEND"]:
                found.append(f"image {number} has the chunks {chunks}, not IHDR, IDAT, IEND")
            width, height, pixels = icon_file.decode_png(image.data)
        except ValueError as error:
            found.append(f"image {number}: {error}")
            continue
        if (width, height) != (image.width or 256, image.height or 256):
            found.append(f"image {number} is {width}x{height}; its entry says otherwise")
        if any(alpha != 255 for alpha in pixels[3::4]):
            found.append(f"image {number} has pixels that are not opaque")
    return found


def group_problems(group, images):
    if group is None:
        return []
    if len(group) < 6 or struct.unpack_from("<HHH", group) != (0, 1, len(images)):
        return [f"icon group header is not (0, 1, {len(images)})"]
    found = []
    for index, image in enumerate(images):
        try:
            entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        except struct.error:
            return found + [f"icon group ends before entry {index + 1}"]
        expected = (image.width, image.height, 0, 0, 1, 32, len(image.data), index + 1)
        if entry != expected:
            found.append(f"icon group entry {index + 1} is (width, height, colours, reserved, "
                         f"planes, bits, bytes, id) {entry}, not {expected}")
    if len(group) != 6 + 14 * len(images):
        found.append(f"icon group is {len(group)} bytes, not {6 + 14 * len(images)}")
    return found


def icon_problems(resources, images):
    found = group_problems(one(resources, RT_GROUP_ICON, ICON_GROUP), images)
    for number, image in enumerate(images, 1):
        data = one(resources, RT_ICON, number)
        if data is not None and data != image.data:
            found.append(f"icon {number} is not image {number} of icon.ico byte for byte")
    return found


# --- Version block ------------------------------------------------------------------------------
@dataclass
class Node:
    key: str
    kind: int  # 1: text value, 0: binary
    value: bytes
    children: list


def _aligned(offset):
    return (offset + 3) & ~3


def parse_version_node(data, offset=0):
    """A node of the version block (VS_VERSIONINFO and all below it) and where it ends."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    if length < 6 or end > len(data):
        raise ValueError(f"a version node at {offset} runs past its block")
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            raise ValueError(f"the key of the version node at {offset} is not terminated")
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = _aligned(key_end + 2)
    value_bytes = value_length * 2 if kind == 1 else value_length
    node = Node(key, kind, data[at:at + value_bytes], [])
    at = _aligned(at + value_bytes)
    while at < end:
        child, child_end = parse_version_node(data, at)
        node.children.append(child)
        at = _aligned(child_end)
    return node, end


def _four_part(version):
    major, minor, patch = (int(part) for part in version.split("."))
    return ((major << 16) | minor, patch << 16)


def fixed_problems(value, version):
    if len(value) != 52:
        return [f"the fixed version information is {len(value)} bytes, not 52"]
    fields = struct.unpack("<13I", value)
    high, low = _four_part(version)
    expected = {
        "signature": (0, FIXED_SIGNATURE), "structure version": (1, STRUCTURE_VERSION_1_0),
        "file version": (slice(2, 4), (high, low)), "product version": (slice(4, 6), (high, low)),
        "flags mask": (6, FLAGS_MASK), "flags": (7, 0), "operating system": (8, OS_NT_WINDOWS32),
        "file type": (9, FILE_TYPE_APPLICATION), "file subtype": (10, 0),
        "file date": (slice(11, 13), (0, 0)),
    }
    return [f"fixed {name} is {fields[where]}, not {wanted}"
            for name, (where, wanted) in expected.items() if fields[where] != wanted]


def string_problems(root, version):
    expected = [("CompanyName", "kestrelworks"), ("FileDescription", "Corvane"),
                ("FileVersion", version), ("ProductName", "Corvane"), ("ProductVersion", version)]
    infos = [child for child in root.children if child.key == "StringFileInfo"]
    if len(infos) != 1 or [table.key for table in infos[0].children] != [STRING_BLOCK]:
        return [f"the strings are not in exactly one block \"{STRING_BLOCK}\""]
    strings = []
    for node in infos[0].children[0].children:
        text = node.value.decode("utf-16-le")
        strings.append((node.key, text[:-1] if text.endswith("\0") else text))
    if strings != expected:
        return [f"the strings are {strings}, not {expected}"]
    return []


def translation_problems(root):
    infos = [child for child in root.children if child.key == "VarFileInfo"]
    if len(infos) != 1 or [node.key for node in infos[0].children] != ["Translation"]:
        return ["no single Translation value under VarFileInfo"]
    value = infos[0].children[0].value
    pairs = [struct.unpack_from("<HH", value, at) for at in range(0, len(value) - 3, 4)]
    return [] if pairs == [TRANSLATION] else [f"the translation is {pairs}, not [{TRANSLATION}]"]


def version_problems(resources, version):
    data = one(resources, RT_VERSION, 1)
    if data is None:
        return []
    try:
        root, _ = parse_version_node(data)
    except (ValueError, UnicodeDecodeError, struct.error) as error:
        return [f"the version block cannot be read: {error}"]
    if root.key != "VS_VERSION_INFO":
        return [f"the version block is named {root.key!r}"]
    found = fixed_problems(root.value, version)
    keys = [child.key for child in root.children]
    if keys != ["StringFileInfo", "VarFileInfo"]:
        found.append(f"the version block holds {keys}, not StringFileInfo and VarFileInfo")
    return found + string_problems(root, version) + translation_problems(root)


# --- Manifest -----------------------------------------------------------------------------------
def manifest_file_problems(manifest):
    """The manifest file itself: one assembly whose only content is the common-controls
    dependency; no execution level, DPI awareness, supported systems or anything else."""
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        return [f"corvane.manifest is not XML: {error}"]
    ns = MANIFEST_NAMESPACE
    shape = [(root.tag, dict(root.attrib))] + [(element.tag, dict(element.attrib))
                                               for element in root.iter() if element is not root]
    expected = [(ns + "assembly", {"manifestVersion": "1.0"}), (ns + "dependency", {}),
                (ns + "dependentAssembly", {}), (ns + "assemblyIdentity", COMMON_CONTROLS)]
    return [] if shape == expected else [f"corvane.manifest holds {shape}, not {expected}"]


def manifest_problems(resources, manifest):
    data = one(resources, RT_MANIFEST, 1)
    if data is None:
        return []
    return [] if data == manifest else ["the manifest is not corvane.manifest byte for byte"]


def problems(resources, images, manifest, version):
    return (layout_problems(resources, len(images)) + image_problems(images)
            + icon_problems(resources, images) + version_problems(resources, version)
            + manifest_file_problems(manifest) + manifest_problems(resources, manifest))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--icon-file", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--version", required=True, help="the product version, MAJOR.MINOR.PATCH")
    options = parser.parse_args()
    try:
        resources = read_resources(options.program)
    except (OSError, check_pe.PeError) as error:
        print(f"{options.program}: cannot read its resources: {error}", file=sys.stderr)
        return 1
    with open(options.manifest, "rb") as stream:
        manifest = stream.read()
    images = icon_file.read_icon_file(options.icon_file)
    for (kind, name, language), resource in sorted(resources.items(), key=str):
        print(f"type {kind}, name {name}, language {language}: {len(resource.data):,} bytes")
    found = problems(resources, images, manifest, options.version)
    for problem in found:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
