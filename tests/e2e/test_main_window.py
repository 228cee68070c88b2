"""The main window as the desktop and the page see it."""

import subprocess
import unittest

from harness import DriverTestCase
from harness import icon_file, x11


class MainWindowTest(DriverTestCase):

    def test_document_and_native_window_are_both_titled_corvane(self):
        self.assertEqual(self.driver.title, "Corvane")
        # Every named window on the private display, so a second or misnamed one shows up too.
        windows = self.wait_until(lambda: x11.find_windows(self.display, "."),
                                  message="a mapped window")
        names = [x11.window_name(self.display, window) for window in windows]
        self.assertEqual(names, ["Corvane"])

    def test_window_icon_is_the_first_image_of_the_icon_file(self):
        window = self.wait_until(lambda: x11.find_windows(self.display, "^Corvane$"),
                                 message="the window")[0]
        width, height, pixels = icon_file.window_icon()
        icons = x11.window_icons(self.display, window)
        self.assertEqual([(icon[0], icon[1]) for icon in icons], [(width, height)],
                         "one icon, of the icon file's first image's size")
        self.assertEqual(icon_file.pixel_differences(pixels, icons[0][2]), "")

    def test_page_area_is_1280_by_800(self):
        size = self.execute("return [window.innerWidth, window.innerHeight];")
        self.assertEqual(size, [1280, 800])

    def test_zoom_shortcuts_do_nothing(self):
        window = str(self.wait_until(lambda: x11.find_windows(self.display, "^Corvane$"),
                                     message="the window")[0])
        before = self.execute("return [window.innerWidth, window.innerHeight, "
                              "window.devicePixelRatio, visualViewport.scale];")
        self.assertEqual(before[:2], [1280, 800])
        env = {"DISPLAY": self.display}
        # The keys and the wheel a user would reach for, with the pointer over the page.
        subprocess.run(["xdotool", "mousemove", "--window", window, "640", "400",
                        "key", "--window", window, "ctrl+plus", "ctrl+equal", "ctrl+plus",
                        "ctrl+minus", "ctrl+plus"], env=env, check=True, timeout=15)
        subprocess.run(["xdotool", "keydown", "ctrl", "click", "--repeat", "3", "4",
                        "keyup", "ctrl"], env=env, check=True, timeout=15)
        # The page sees the keys (it may use them itself); only the zoom must stay put.
        after = self.execute("return [window.innerWidth, window.innerHeight, "
                             "window.devicePixelRatio, visualViewport.scale];")
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
