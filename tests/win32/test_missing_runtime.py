"""With no usable runtime the program says so in a task dialog named "Error", and ends with
status 101 once the user dismisses it."""

import unittest

from harness import x11
from wine_harness.case import EXIT_FAILURE, WineTestCase

# The OK button's centre, from the dialog's bottom-right corner: the task dialog anchors its
# buttons there (measured on a screenshot of the dialog under Wine).
OK_FROM_RIGHT = 48
OK_FROM_BOTTOM = 18


class MissingRuntimeTest(WineTestCase):

    def dismiss_dialog(self, process):
        dialog = self.wait_for_window("^Error$", timeout=60, process=process)
        width, height = x11.window_geometry(self.display, dialog)
        # No window manager: a click, not a key, reaches the button.
        self.click(dialog, width - OK_FROM_RIGHT, height - OK_FROM_BOTTOM)

    def test_dialog_then_status_101(self):
        # What the registry holds: nothing, or only entries whose folders have no runtime.
        cases = [
            ("nothing registered", False),
            ("only stale entries", True),
        ]
        for index, (name, stale) in enumerate(cases):
            with self.subTest(name):
                registrations = []
                if stale:
                    registrations = [
                        self.runtime.register("machine", self.runtime.machine_folder()),
                        self.runtime.register("user", self.runtime.user_folder())]
                self.runtime.reset(registrations)
                process = self.start_program(name=f"missing-{index}")
                try:
                    self.dismiss_dialog(process)
                    self.assertEqual(self.wait_for_exit(process, 30), EXIT_FAILURE)
                finally:
                    process.stop()  # the next case must not find this one's dialog
                stderr = process.read_stderr()
                self.assertRegex(stderr, r"(?m)^Failed to setup app: .*WebView2 Runtime")
                self.assertEqual(x11.find_windows(self.display, "^(Error|Corvane)$"), [])
                self.assertEqual(self.journal.events(), [], "a runtime was loaded")


if __name__ == "__main__":
    unittest.main()
