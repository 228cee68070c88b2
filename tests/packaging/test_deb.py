#!/usr/bin/env python3
"""The .deb as a user gets it: built with CPack from a finished build, unpacked into a throwaway
root, checked with the tools a distribution checks packages with, and its program started.

  test_deb.py --build-dir build/release --source-dir . --launcher-dir build/release/dist/launcher
              [--artifacts DIR] [unittest args]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

APP_ID = "com.kestrelworks.corvane"
# The committed icon, and the hicolor folder it is installed into.
ICONS = (("32x32", "32x32"), ("128x128", "128x128"), ("128x128@2x", "128x128@2"))

# Lintian tags this package carries on purpose; every other tag fails the test.
JUSTIFIED_LINTIAN_TAGS = {
    # The program takes no arguments and has no options to document.
    "no-manual-page",
}


class Options:
    build_dir = None
    source_dir = None
    launcher_dir = None
    artifacts = None


def run(*command, **kwargs):
    return subprocess.run(command, check=False, capture_output=True, text=True, **kwargs)


class DebPackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="corvane-deb-")
        made = run("cpack", "-G", "DEB", "--config",
                   os.path.join(Options.build_dir, "CPackConfig.cmake"),
                   "-B", cls.workdir)
        if made.returncode != 0:
            shutil.rmtree(cls.workdir)
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        debs = [name for name in os.listdir(cls.workdir) if name.endswith(".deb")]
        if len(debs) != 1:
            shutil.rmtree(cls.workdir)
            raise AssertionError(f"cpack made {debs}, not one .deb")
        cls.deb = os.path.join(cls.workdir, debs[0])
        cls.root = os.path.join(cls.workdir, "root")
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def installed(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_control_fields(self):
        arch = run("dpkg", "--print-architecture").stdout.strip()
        cases = [("Package", "corvane"), ("Version", self.expected_version()),
                 ("Architecture", arch), ("Section", "web")]
        for name, expected in cases:
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)
        # From dpkg-shlibdeps: the libraries the program links, with their versions.
        depends = self.field("Depends")
        for library in ("libc6 (>=", "libgtk-3-0 (>=", "libwebkit2gtk-4.1-0 (>=",
                        "libbrotli1 (>="):
            with self.subTest(depends=library):
                self.assertIn(library, depends)

    def expected_version(self):
        with open(os.path.join(Options.build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith("CMAKE_PROJECT_VERSION:"):
                    return line.split("=", 1)[1].strip()
        self.fail("no CMAKE_PROJECT_VERSION in the build's cache")

    def test_files_are_laid_out_the_fhs_way(self):
        listed = set()
        for line in run("dpkg-deb", "-c", self.deb).stdout.splitlines():
            path = line.split()[-1]
            if not path.endswith("/"):
                listed.add(path)
        expected = {"./usr/bin/corvane",
                    f"./usr/share/applications/{APP_ID}.desktop",
                    f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
                    "./usr/share/doc/corvane/copyright",
                    "./usr/share/doc/corvane/changelog.gz"}
        expected |= {f"./usr/share/icons/hicolor/{size}/apps/{APP_ID}.png" for _, size in ICONS}
        self.assertEqual(listed, expected)
        self.assertTrue(os.access(self.installed("bin", "corvane"), os.X_OK))

    def test_icons_are_the_committed_ones(self):
        for icon, size in ICONS:
            with self.subTest(icon=icon):
                with open(os.path.join(Options.source_dir, "icons", f"{icon}.png"), "rb") as f:
                    committed = f.read()
                with open(self.installed("share", "icons", "hicolor", size, "apps",
                                         f"{APP_ID}.png"), "rb") as f:
                    self.assertEqual(f.read(), committed)

    def test_desktop_entry_and_metadata_validate(self):
        desktop = self.installed("share", "applications", f"{APP_ID}.desktop")
        cases = [("desktop-file-validate", desktop),
                 ("appstreamcli", "validate", "--no-net",
                  self.installed("share", "metainfo", f"{APP_ID}.metainfo.xml"))]
        for command in cases:
            with self.subTest(tool=command[0]):
                checked = run(*command)
                self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(desktop, encoding="utf-8") as entry:
            lines = entry.read().splitlines()
        self.assertIn("Exec=corvane", lines, "the entry must start the installed program")
        self.assertIn(f"Icon={APP_ID}", lines, "the entry must name the installed icons")

    def test_lintian_reports_only_justified_tags(self):
        checked = run("lintian", "--tag-display-limit", "0", self.deb)
        tags = {line.split()[2] for line in checked.stdout.splitlines()
                if line[:2] in ("E:", "W:", "I:")}
        self.assertLessEqual(tags, JUSTIFIED_LINTIAN_TAGS, checked.stdout + checked.stderr)

    def test_installed_program_starts_and_closes_with_status_0(self):
        e2e = os.path.join(Options.source_dir, "tests", "e2e")
        started = run(sys.executable, "-B", os.path.join(e2e, "run_e2e.py"),
                      "--program", self.installed("bin", "corvane"),
                      "--launcher-dir", Options.launcher_dir,
                      "--artifacts", Options.artifacts,
                      "test_lifecycle.WindowCloseTest")
        self.assertEqual(started.returncode, 0, started.stdout + started.stderr)
        self.assertRegex(started.stdout, r"Ran 1 test.*\n+OK\n", "the start was not tested")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--launcher-dir", required=True,
                        help="the launcher files as the build embedded them")
    parser.add_argument("--artifacts", default=os.path.join(os.getcwd(), "artifacts"))
    options, rest = parser.parse_known_args()
    Options.build_dir = os.path.abspath(options.build_dir)
    Options.source_dir = os.path.abspath(options.source_dir)
    Options.launcher_dir = os.path.abspath(options.launcher_dir)
    Options.artifacts = os.path.abspath(options.artifacts)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
