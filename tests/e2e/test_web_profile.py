"""The per-user web profile: the folder the engine keeps its data in, and what survives a restart.

These runs start the program as a person does, without the automation switch (except where the
switch itself is under test), so no driver can reach the page: the launcher is driven with the
keyboard on the test's display, and the language it hands over is read from the stand-in for
the hosted application.
"""

import os
import shutil
import sqlite3
import stat
import subprocess
import unittest

from harness import ProgramTestCase
from harness import x11
from harness.processes import require_tool

PROFILE_NAME = "com.kestrelworks.corvane"
AUTOMATION_SWITCH = "MOVRA_WEBVIEW_AUTOMATION"
STORAGE_KEY = b"cvnPreferredLocale"
EXIT_STARTUP_FAILED = 101

# The first letter the closed language list jumps to, for each language these tests pick.
FRENCH, GERMAN, DUTCH, ITALIAN = "f", "g", "d", "i"


def group_ended(group):
    """Whether no process of the group is left."""
    try:
        os.killpg(group, 0)
    except (ProcessLookupError, PermissionError):
        return True
    return False


def listing(folder):
    """The files below folder, for failure messages."""
    paths = [os.path.relpath(os.path.join(parent, name), folder)
             for parent, _, names in os.walk(folder) for name in names]
    return ", ".join(sorted(paths)) or "nothing"


def files_holding(root, needle, skip=()):
    """Paths of the files below root whose bytes contain needle. The engine's own layout is
    never relied on: the launcher's storage key is searched for in every file."""
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [name for name in subfolders
                         if os.path.join(folder, name) not in skip]
        for name in names:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as stream:
                    if needle in stream.read():
                        found.append(path)
            except OSError:
                pass  # the engine's sockets and locks are not files to read
    return found


class KeyboardDrivenCase(ProgramTestCase):
    """Runs of the real program against the stand-in, driven by keys typed on the display."""

    hosted_app = True
    # The longest test starts the program three times, well under a minute even on a busy
    # machine; a test that hangs is stopped here, before ctest's limit for the whole class.
    test_timeout = 90.0

    def profile_folder(self, data_home=None):
        return os.path.join(data_home or self.xdg_data_home, PROFILE_NAME)

    def _window_pixels(self, window):
        completed = subprocess.run(
            [require_tool("import", "imagemagick"), "-display", self.display, "-window",
             str(window), "-depth", "8", "rgb:-"],
            env={"DISPLAY": self.display}, capture_output=True, timeout=30)
        return completed.stdout if completed.returncode == 0 else b""

    def wait_for_launcher(self, window, timeout=30.0, settled_frames=3):
        """Waits until the launcher is drawn and has stopped changing. Keys typed before that
        would be lost on the blank view, or land on the list before its script has filled it
        in and set its language."""
        frames = []

        def settled():
            pixels = self._window_pixels(window)
            blank = not pixels or pixels == pixels[:3] * (len(pixels) // 3)
            frames.append(None if blank else pixels)
            recent = frames[-settled_frames:]
            return (len(recent) == settled_frames and recent[0] is not None
                    and recent.count(recent[0]) == settled_frames)

        self.wait_until(settled, timeout=timeout, interval=0.15, message="launcher drawn")

    def press(self, window, keys):
        xdotool = require_tool("xdotool", "xdotool")
        env = {"DISPLAY": self.display}
        # No window manager gives the window focus; without it the keys would go wherever the
        # pointer happens to be.
        subprocess.run([xdotool, "windowfocus", "--sync", str(window)], env=env, check=True,
                       timeout=15)
        subprocess.run([xdotool, "key", "--delay", "80", *keys], env=env, check=True,
                       timeout=15)

    def hand_off(self, name, letter=None, **env):
        """Starts the program, picks the language starting with letter (or leaves the list as
        the launcher set it), presses continue, closes the window once the stand-in was asked
        for the hosted app, and returns the language the stand-in received."""
        before = len(self.standin.languages())
        program = self.launch_program(name=name, **env)
        window = self.wait_for_window(process=program)
        self.wait_for_launcher(window)
        # The first Tab enters the page at the list; a letter on a closed list selects the first
        # entry with that initial without opening its menu; the next Tab reaches the button.
        self.press(window, ["Tab", *([letter] if letter else []), "Tab", "Return"])
        try:
            self.wait_until(lambda: len(self.standin.languages()) > before, timeout=20,
                            message=f"{name}: hand-off request at the stand-in")
        except AssertionError:
            self.screenshot(f"{name}-no-hand-off")
            raise
        x11.request_close(self.display, window)
        status = self.wait_for_exit(program, timeout=30)
        self.assertEqual(status, 0, f"{name}: stderr:\n" + program.read_stderr()[-3000:])
        # The engine's helper processes outlive the window's process by a moment and finish
        # writing the profile then; looking at it, or starting again, before they are gone races
        # with those writes.
        self.wait_until(lambda: group_ended(program.pid), timeout=20, interval=0.05,
                        message=f"{name}: the engine's helper processes ended")
        received = self.standin.languages()[before:]
        self.assertEqual(len(received), 1, f"{name}: hand-off requests {received}")
        return received[0]


class WebProfileTest(KeyboardDrivenCase):

    def test_first_run_creates_the_folder_and_the_engine_keeps_the_launcher_data_there(self):
        profile = self.profile_folder()
        self.assertFalse(os.path.exists(profile))
        self.assertEqual(self.hand_off("first", FRENCH), "fr")
        self.assertTrue(os.path.isdir(profile), f"no folder {profile}")
        # Session cookies live here: other users must not even list the folder.
        self.assertEqual(stat.S_IMODE(os.stat(profile).st_mode), 0o700)
        self.assertTrue(files_holding(profile, STORAGE_KEY),
                        "the stored language is not in the profile folder; it holds: "
                        + listing(profile))

    def test_an_open_profile_left_by_an_older_release_is_made_private_at_start(self):
        # Releases before the folder was created private left it 0755, with the cookies 0644.
        profile = self.profile_folder()
        os.makedirs(profile)
        cookies = os.path.join(profile, "cookies.sqlite")
        # A real database, so that the engine keeps the file rather than replacing a broken one.
        with sqlite3.connect(cookies) as database:
            database.execute("CREATE TABLE left_by_an_older_release (value)")
        database.close()
        os.chmod(profile, 0o755)
        os.chmod(cookies, 0o644)
        program = self.launch_program(name="open-profile")
        window = self.wait_for_window(process=program)
        x11.request_close(self.display, window)
        status = self.wait_for_exit(program, timeout=30)
        self.assertEqual(status, 0, "stderr:\n" + program.read_stderr()[-3000:])
        self.wait_until(lambda: group_ended(program.pid), timeout=20, interval=0.05,
                        message="the engine's helper processes ended")
        self.assertEqual(stat.S_IMODE(os.stat(profile).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(cookies).st_mode), 0o600)

    def test_the_chosen_language_survives_a_restart_until_the_folder_is_deleted(self):
        self.assertEqual(self.hand_off("choose", FRENCH), "fr")
        self.assertEqual(self.hand_off("restart"), "fr", "the choice was not remembered")
        shutil.rmtree(self.profile_folder())
        self.assertEqual(self.hand_off("after-delete"), "en",
                         "the choice outlived its profile folder")
        self.assertTrue(os.path.isdir(self.profile_folder()), "the folder was not made again")

    def test_under_the_automation_switch_the_engine_keeps_nothing_in_the_folder(self):
        profile = self.profile_folder()
        self.assertEqual(self.hand_off("automated", GERMAN, **{AUTOMATION_SWITCH: "true"}), "de")
        self.assertTrue(os.path.isdir(profile), "the folder must be made even so")
        self.assertEqual(os.listdir(profile), [],
                         "engine data in the folder: " + listing(profile))
        # The run did store its choice, only elsewhere: otherwise the empty folder and the
        # default language below would prove nothing.
        self.assertTrue(files_holding(self.sandbox, STORAGE_KEY, skip=(profile,)),
                        "the automated run stored no language anywhere")
        self.assertEqual(self.hand_off("normal"), "en",
                         "a normal run sees the language of the automated run")

    def test_switch_values_other_than_exactly_true_leave_the_folder_in_use(self):
        # Each value gets a profile of its own, so that a choice found in the folder can only
        # come from the run with that value.
        cases = [("TRUE", FRENCH, "fr"), ("1", DUTCH, "nl"), ("", ITALIAN, "it")]
        for value, letter, code in cases:
            with self.subTest(switch=value):
                data_home = os.path.join(self.sandbox, f"data-switch-{value or 'empty'}")
                os.makedirs(data_home)
                name = f"switch-{value or 'empty'}"
                self.assertEqual(self.hand_off(name, letter, XDG_DATA_HOME=data_home,
                                               **{AUTOMATION_SWITCH: value}), code)
                profile = self.profile_folder(data_home)
                self.assertTrue(files_holding(profile, STORAGE_KEY),
                                f"{AUTOMATION_SWITCH}={value!r} kept the engine out of the "
                                f"profile folder; it holds: {listing(profile)}")


class ProfileFolderFailureTest(ProgramTestCase):

    def test_a_file_in_the_way_stops_start_up_with_status_101(self):
        data_file = os.path.join(self.sandbox, "data-file")
        cases = [
            # name, the path that is a file instead of a folder, environment changes
            ("file as profile folder", os.path.join(self.xdg_data_home, PROFILE_NAME), {}),
            ("file as data folder", data_file, {"XDG_DATA_HOME": data_file}),
        ]
        for index, (name, path, env) in enumerate(cases):
            with self.subTest(name):
                with open(path, "wb") as stream:
                    stream.write(b"not a folder")
                program = self.launch_program(name=f"blocked-{index}", **env)
                status = self.wait_for_exit(program, timeout=15)
                stderr = program.read_stderr()
                self.assertEqual(status, EXIT_STARTUP_FAILED, f"stderr:\n{stderr}")
                self.assertIn("Failed to setup app: ", stderr)
                with open(path, "rb") as stream:
                    self.assertEqual(stream.read(), b"not a folder", "the file was changed")


if __name__ == "__main__":
    unittest.main()
