#!/usr/bin/env python3
"""The PE check itself, on small programs built with one fault each (pe_fixtures/).

  check_pe_test.py --fixture NAME=PATH ...   (gui, console, default_stack, runtime_dll, loader_dll)
"""

import argparse
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_pe  # noqa: E402

FIXTURES = {}

# Fixture, and the start of each problem the check must report for it (and no other).
CASES = [
    ("gui", []),
    ("console", ["subsystem 3 (console)"]),
    ("default_stack", ["stack reservation 2,097,152 bytes"]),
    ("runtime_dll", ["imports libpe_fixture_export.dll"]),
    ("loader_dll", ["imports WebView2Loader.dll"]),
]


class CheckPeTest(unittest.TestCase):

    def test_reports_each_fault(self):
        for name, expected in CASES:
            with self.subTest(fixture=name):
                found = check_pe.problems(check_pe.inspect(FIXTURES[name]))
                self.assertEqual(len(found), len(expected), found)
                for problem, start in zip(found, expected):
                    self.assertTrue(problem.startswith(start), f"{problem!r} for {name}")

    def test_lists_the_imports(self):
        facts = check_pe.inspect(FIXTURES["runtime_dll"])
        self.assertIn("libpe_fixture_export.dll", facts.imports)
        self.assertIn("kernel32.dll", [dll.lower() for dll in facts.imports])

    def test_rejects_another_machine(self):
        # The same program marked as a 32-bit x86 image.
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "x86.exe")
            shutil.copyfile(FIXTURES["gui"], copy)
            with open(copy, "r+b") as stream:
                stream.seek(0x3C)
                (pe_offset,) = struct.unpack("<I", stream.read(4))
                stream.seek(pe_offset + 4)
                stream.write(struct.pack("<H", 0x14C))
            found = check_pe.problems(check_pe.inspect(copy))
        self.assertEqual(found, ["machine type 0x014c, not x64 (0x8664)"])

    def test_refuses_a_file_that_is_not_a_program(self):
        with tempfile.NamedTemporaryFile(suffix=".exe") as stream:
            stream.write(b"MZ" + bytes(100))
            stream.flush()
            with self.assertRaises(check_pe.PeError):
                check_pe.inspect(stream.name)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fixture", action="append", default=[], metavar="NAME=PATH")
    options, rest = parser.parse_known_args()
    for entry in options.fixture:
        name, _, path = entry.partition("=")
        FIXTURES[name] = path
    missing = {name for name, _ in CASES} - FIXTURES.keys()
    if missing:
        parser.error(f"fixtures missing: {', '.join(sorted(missing))}")
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
