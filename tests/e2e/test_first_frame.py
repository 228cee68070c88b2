"""What the user sees between starting the program and the launcher: the launcher's own
background or the launcher, never a white or grey flash, in a light or a dark desktop theme."""

import subprocess
import unittest

from harness import ProgramTestCase, Settings

LAUNCHER = "0a0a0c"   # the launcher page's background
BUTTON = "00f0ff"     # its "Continue to Corvane" button: the launcher has painted
WHITE = "ffffff"      # the engine's default page background
# GTK's window background in the light and dark Adwaita themes.
GTK_GREY = {"Adwaita": "f6f5f4", "Adwaita:dark": "353535"}
# The recorder counts a quarter of the pixels (every second row and column). The button is about
# 15,000 pixels; the page area is 1280 x 800.
BUTTON_PAINTED = 500
# Counted pixels a frame may show of a flash colour beyond what the painted launcher shows of it
# (anti-aliasing at the window's edge, a cursor).
SLACK = 500


class FirstFrameTest(ProgramTestCase):

    test_timeout = 80.0

    def record_start(self, theme):
        """Starts the program under the recorder; returns the frames, (seconds, white, grey,
        launcher background, button) pixels each, from the recorder's start until the launcher
        has stood for ten frames."""
        recorder = subprocess.Popen(
            [Settings.frame_recorder, "40", "30", WHITE, GTK_GREY[theme], LAUNCHER, BUTTON],
            env={"DISPLAY": self.display}, stdout=subprocess.PIPE, text=True)
        self.addCleanup(recorder.wait, 10)
        self.addCleanup(recorder.kill)
        self.assertEqual(recorder.stdout.readline().strip(), "ready")
        self.launch_program(GTK_THEME=theme)
        frames, standing = [], 0
        for line in recorder.stdout:
            at, *counts = line.split()
            frames.append((float(at), *map(int, counts)))
            standing = standing + 1 if frames[-1][4] >= BUTTON_PAINTED else 0
            if standing == 10:
                break
        with open(self.artifact_path("frames.txt"), "w") as out:
            out.writelines(" ".join(map(str, frame)) + "\n" for frame in frames)
        self.assertEqual(standing, 10, "the launcher did not paint within the recorder's time")
        return frames

    def assert_no_flash(self, theme):
        frames = self.record_start(theme)
        _, white_then, grey_then, _, _ = frames[-1]
        self.screenshot("launcher")
        flashes = [frame for frame in frames
                   if frame[1] > white_then + SLACK or frame[2] > grey_then + SLACK]
        self.assertEqual(flashes, [], f"frames (seconds, white, grey, background, button) that flashed "
                         f"before the launcher painted; painted: {frames[-1]}")
        # The recorder saw the window before the launcher painted, not only the finished page.
        before = frames[:-10]
        self.assertTrue(any(frame[3] > 0 or frame[1] > 0 or frame[2] > 0 for frame in before),
                        "no frame showed the window before the launcher painted")

    def test_light_theme(self):
        self.assert_no_flash("Adwaita")

    def test_dark_theme(self):
        self.assert_no_flash("Adwaita:dark")


if __name__ == "__main__":
    unittest.main()
