#!/usr/bin/env python3
"""The resource check itself, on copies of the built corvane.exe with one fault each, and on icon
and manifest files with one fault each.

  check_resources_test.py corvane.exe --icon-file icons/icon.ico --manifest corvane.manifest
                          --version 0.1.1
"""

import argparse
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_resources  # noqa: E402
from check_resources import RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_VERSION  # noqa: E402

OPTIONS = argparse.Namespace()


def resource(resources, kind, name):
    return next(value for (k, n, _), value in resources.items() if (k, n) == (kind, name))


# Each fault changes the program's bytes in place, given its resources as the check reads them.
def flip_icon_byte(data, resources):
    icon = resource(resources, RT_ICON, 3)
    data[icon.offset + len(icon.data) // 2] ^= 0x01


def swap_icon_identifiers(data, resources):
    group = resource(resources, RT_GROUP_ICON, check_resources.ICON_GROUP).offset
    first, second = group + 6 + 12, group + 6 + 14 + 12
    data[first:first + 2], data[second:second + 2] = data[second:second + 2], data[first:first + 2]


def write_256_as_255(data, resources):
    group = resource(resources, RT_GROUP_ICON, check_resources.ICON_GROUP).offset
    data[group + 6 + 14 * 5] = 255


def change_company(data, resources):
    version = resource(resources, RT_VERSION, 1)
    at = version.offset + version.data.index("kestrelworks".encode("utf-16-le"))
    data[at:at + 2] = "K".encode("utf-16-le")


def set_debug_flag(data, resources):
    version = resource(resources, RT_VERSION, 1)
    fixed = version.offset + version.data.index(struct.pack("<I", 0xFEEF04BD))
    data[fixed + 28:fixed + 32] = struct.pack("<I", 1)


def bump_file_version(data, resources):
    version = resource(resources, RT_VERSION, 1)
    fixed = version.offset + version.data.index(struct.pack("<I", 0xFEEF04BD))
    data[fixed + 12:fixed + 16] = struct.pack("<I", 0x00010001)


def translate_to_windows_latin(data, resources):
    version = resource(resources, RT_VERSION, 1)
    data[version.offset + len(version.data) - 2:version.offset + len(version.data)] = \
        struct.pack("<H", 1252)


def change_manifest(data, resources):
    manifest = resource(resources, RT_MANIFEST, 1)
    at = manifest.offset + manifest.data.index(b'version="6.0.0.0"')
    data[at + 9] = ord("5")


def make_version_german(data, resources):
    language_entry = resource(resources, RT_VERSION, 1).entries[2]
    data[language_entry:language_entry + 4] = struct.pack("<I", 1031)


def retype_manifest(data, resources):
    type_entry = resource(resources, RT_MANIFEST, 1).entries[0]
    data[type_entry:type_entry + 4] = struct.pack("<I", 23)


# Fault, and the start of each problem the check must report for it (and no other).
PROGRAM_CASES = [
    (None, []),
    (flip_icon_byte, ["icon 3 is not image 3"]),
    (swap_icon_identifiers, ["icon group entry 1 is", "icon group entry 2 is"]),
    (write_256_as_255, ["icon group entry 6 is"]),
    (change_company, ["the strings are"]),
    (set_debug_flag, ["fixed flags is 1, not 0"]),
    (bump_file_version, ["fixed file version is (1, 65537), not (1, 65536)"]),
    (translate_to_windows_latin, ["the translation is [(0, 1252)]"]),
    (change_manifest, ["the manifest is not corvane.manifest"]),
    (make_version_german, ["resource of type 16 named 1 has language 1031"]),
    (retype_manifest, ["no resource of type 24 named 1", "an unexpected resource of type 23"]),
]


class CheckResourcesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(OPTIONS.program, "rb") as stream:
            cls.program = stream.read()
        with open(OPTIONS.manifest, "rb") as stream:
            cls.manifest = stream.read()
        cls.images = check_resources.icon_file.read_icon_file(OPTIONS.icon_file)
        cls.resources = check_resources.read_resources(OPTIONS.program)

    def problems_of(self, program=None, images=None, manifest=None):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "corvane.exe")
            with open(path, "wb") as stream:
                stream.write(program or self.program)
            resources = check_resources.read_resources(path)
        return check_resources.problems(resources, images or self.images,
                                        manifest or self.manifest, OPTIONS.version)

    def assert_reported(self, found, expected):
        self.assertEqual(len(found), len(expected), found)
        for problem, start in zip(found, expected):
            self.assertTrue(problem.startswith(start), f"{problem!r} is not {start!r}...")

    def test_reports_each_fault_of_the_program(self):
        for fault, expected in PROGRAM_CASES:
            with self.subTest(fault=fault.__name__ if fault else "none"):
                data = bytearray(self.program)
                if fault:
                    fault(data, self.resources)
                self.assert_reported(self.problems_of(bytes(data)), expected)

    def test_reports_a_manifest_that_asks_for_more(self):
        extra = self.manifest.replace(
            b"</assembly>", b'<application xmlns="urn:schemas-microsoft-com:asm.v3">'
                            b"<windowsSettings/></application>\n</assembly>")
        self.assert_reported(self.problems_of(manifest=extra),
                             ["corvane.manifest holds", "the manifest is not corvane.manifest"])

    def test_reports_icon_images_of_the_wrong_form(self):
        first = self.images[0]
        iend = first.data.rindex(b"IEND") - 4
        text = struct.pack(">I", 4) + b"tEXt" + b"a\0bc" + bytes(4)
        cases = [
            # An extra chunk, and the order of the sizes changed.
            (first.data[:iend] + text + first.data[iend:], None, ["image 1 has the chunks"]),
            (None, [1, 0], ["icon.ico holds the sizes (16, 32, 24, 48, 64, 256)"]),
        ]
        for data, order, expected in cases:
            with self.subTest(expected=expected[0]):
                images = [check_resources.icon_file.IconImage(**vars(image))
                          for image in self.images]
                if data:
                    images[0].data = data
                if order:
                    images[:2] = [images[index] for index in order]
                self.assert_reported(check_resources.image_problems(images), expected)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--icon-file", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--version", required=True)
    options, rest = parser.parse_known_args()
    vars(OPTIONS).update(vars(options))
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
