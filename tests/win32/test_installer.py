"""The installer as a user or an administrator runs it: silently into the prefix, then the
installed program started, then the uninstaller, each step checked from outside."""

import os
import re
import shutil
import struct
import subprocess

from wine_harness.case import WineSettings, WineTestCase, closing
from wine_harness.prefix import WINE, WINESERVER

APP_ID = "com.kestrelworks.corvane"
UNINSTALL_KEY = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{APP_ID}"
ORIGIN = "https://corvane.localhost"


def shell_link_strings(link):
    """The string data of a shell link (.lnk): name, relative path, working folder, arguments,
    icon location, each None when the link has none; and the icon index."""
    flags, = struct.unpack_from("<I", link, 20)
    icon_index, = struct.unpack_from("<i", link, 56)
    offset = 76
    if flags & 0x1:  # an ID list of the target
        offset += 2 + struct.unpack_from("<H", link, offset)[0]
    if flags & 0x2:  # the target's link info
        offset += struct.unpack_from("<I", link, offset)[0]
    unicode = bool(flags & 0x80)
    strings = []
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
        if not flags & bit:
            strings.append(None)
            continue
        count, = struct.unpack_from("<H", link, offset)
        size = count * 2 if unicode else count
        raw = link[offset + 2:offset + 2 + size]
        # Wine counts the terminating NUL as well.
        strings.append(raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\x00"))
        offset += 2 + size
    return strings, icon_index


class InstallerTest(WineTestCase):

    def setUp(self):
        super().setUp()
        self.installer = os.environ["CORVANE_INSTALLER"]
        self.built_program = self.program
        self.install_dir = rf"{self.prefix.local_app_data}\Programs\Corvane"
        self.shortcut = (rf"C:\users\{self.prefix.user}\AppData\Roaming\Microsoft\Windows"
                         r"\Start Menu\Programs\Corvane.lnk")
        self.addCleanup(self.remove_installation)

    def remove_installation(self):
        """What a failed case leaves must not reach the next one."""
        shutil.rmtree(self.prefix.unix_path(self.install_dir), ignore_errors=True)
        shortcut = self.prefix.unix_path(self.shortcut)
        if os.path.exists(shortcut):
            os.unlink(shortcut)
        self.wine("reg", "delete", UNINSTALL_KEY, "/f")

    def wine(self, *args):
        """Runs a Windows program in the prefix and waits for every process it started."""
        completed = subprocess.run([WINE, *args], env=self.prefix.env(), capture_output=True,
                                   timeout=120)
        subprocess.run([WINESERVER, "-w"], env=self.prefix.env(), timeout=120)
        return completed

    def uninstall_values(self):
        completed = self.wine("reg", "query", UNINSTALL_KEY)
        if completed.returncode != 0:
            return None
        values = {}
        for line in completed.stdout.decode(errors="replace").splitlines():
            found = re.match(r"\s+(\S+)\s+(REG_\w+)\s+(.*)$", line)
            if found:
                values[found.group(1)] = found.group(3).strip()
        return values

    def installed(self, *names):
        return self.prefix.unix_path("\\".join((self.install_dir, *names)))

    def test_silent_install_start_and_uninstall(self):
        self.install_runtime()
        installed = self.wine(self.installer, "/S")
        self.assertEqual(installed.returncode, 0, installed.stderr.decode(errors="replace"))
        for check in (self.check_installed_files, self.check_shortcut,
                      self.check_uninstall_key, self.check_installed_program_starts):
            with self.subTest(check.__name__):
                check()

        profile = self.prefix.unix_path(self.runtime.profile_folder())
        os.makedirs(profile, exist_ok=True)
        kept = os.path.join(profile, "kept.txt")
        with open(kept, "w", encoding="utf-8") as stream:
            stream.write("the user's data")
        uninstalled = self.wine(self.installed("Uninstall.exe"), "/S")
        self.assertEqual(uninstalled.returncode, 0)
        self.assertFalse(os.path.exists(self.installed()), "the program folder stays")
        self.assertFalse(os.path.exists(self.prefix.unix_path(self.shortcut)),
                         "the shortcut stays")
        self.assertIsNone(self.uninstall_values(), "the Uninstall key stays")
        self.assertTrue(os.path.isfile(kept), "the profile folder was removed")

    def test_silent_install_without_a_runtime_asks_nothing_and_succeeds(self):
        # The runtime's absence is only pointed out; a silent install must not stop for it.
        installed = self.wine(self.installer, "/S")
        self.assertEqual(installed.returncode, 0, installed.stderr.decode(errors="replace"))
        self.assertTrue(os.path.isfile(self.installed("corvane.exe")))

    def check_installed_files(self):
        self.assertEqual(sorted(os.listdir(self.installed())), ["Uninstall.exe", "corvane.exe"])
        with open(self.installed("corvane.exe"), "rb") as got, \
                open(self.built_program, "rb") as built:
            self.assertEqual(got.read(), built.read(), "the installed exe is not the built one")

    def check_shortcut(self):
        with open(self.prefix.unix_path(self.shortcut), "rb") as stream:
            link = stream.read()
        program = rf"{self.install_dir}\corvane.exe"
        self.assertIn(program.encode("utf-16-le"), link, "the link's target")
        strings, icon_index = shell_link_strings(link)
        self.assertEqual((strings[4], icon_index), (program, 0), "the link's icon")

    def check_uninstall_key(self):
        values = self.uninstall_values()
        self.assertIsNotNone(values, "no Uninstall key under HKCU")
        expected = {"DisplayName": "Corvane", "DisplayVersion": WineSettings.product_version,
                    "Publisher": "kestrelworks",
                    "DisplayIcon": rf"{self.install_dir}\corvane.exe,0",
                    "UninstallString": rf'"{self.install_dir}\Uninstall.exe"'}
        for name, value in expected.items():
            with self.subTest(value=name):
                self.assertEqual(values.get(name), value)
        size_kib = int(values.get("EstimatedSize", "0"), 16)
        self.assertGreaterEqual(size_kib, os.path.getsize(self.installed("corvane.exe")) // 1024)

    def check_installed_program_starts(self):
        self.program = self.installed("corvane.exe")
        self.run_program(closing())
        navigations = self.journal.events("navigate")
        self.assertEqual([event["uri"] for event in navigations], [ORIGIN + "/"])
