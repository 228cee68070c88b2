"""How the program ends: closed by the user, or unable to start."""

import os
import unittest

from harness import ProgramTestCase
from harness import x11

EXIT_STARTUP_FAILED = 101


def unused_display():
    """A display name no X server answers on."""
    for number in range(1000, 2000):
        if not (os.path.exists(f"/tmp/.X11-unix/X{number}")
                or os.path.exists(f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise RuntimeError("no unused display number found")


class WindowCloseTest(ProgramTestCase):

    def test_closing_the_window_ends_the_program_with_status_0(self):
        # Started directly, as a person starts it: no driver, no automation.
        program = self.launch_program()
        window = self.wait_for_window("^Corvane$", process=program)
        self.assertIn("WM_DELETE_WINDOW", x11.wm_protocols(self.display, window),
                      "a window manager would kill a program that takes no close requests")
        x11.request_close(self.display, window)
        status = self.wait_for_exit(program, timeout=30)
        self.assertEqual(status, 0, "stderr:\n" + program.read_stderr()[-3000:])


class StartupFailureTest(ProgramTestCase):
    uses_display = False

    def test_no_usable_display_ends_with_status_101_and_says_why(self):
        dead = unused_display()
        cases = [
            # name, environment changes, text the message must name besides "display"
            ("unset", {"DISPLAY": None, "WAYLAND_DISPLAY": None}, None),
            ("unserved", {"DISPLAY": dead, "WAYLAND_DISPLAY": None}, dead),
        ]
        for name, env, named in cases:
            with self.subTest(display=name):
                program = self.launch_program(name=f"program-{name}", **env)
                status = self.wait_for_exit(program, timeout=30)
                stderr = program.read_stderr()
                self.assertEqual(status, EXIT_STARTUP_FAILED, f"stderr:\n{stderr}")
                self.assertIn("display", stderr.lower())
                if named:
                    self.assertIn(named, stderr)


if __name__ == "__main__":
    unittest.main()
