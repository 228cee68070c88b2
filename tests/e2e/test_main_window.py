"""The main window as the desktop and the page see it."""

import unittest

from harness import DriverTestCase
from harness import x11


class MainWindowTest(DriverTestCase):

    def test_document_and_native_window_are_both_titled_corvane(self):
        self.assertEqual(self.driver.title, "Corvane")
        # Every named window on the private display, so a second or misnamed one shows up too.
        windows = self.wait_until(lambda: x11.find_windows(self.display, "."),
                                  message="a mapped window")
        names = [x11.window_name(self.display, window) for window in windows]
        self.assertEqual(names, ["Corvane"])

    def test_page_area_is_1280_by_800(self):
        size = self.execute("return [window.innerWidth, window.innerHeight];")
        self.assertEqual(size, [1280, 800])


if __name__ == "__main__":
    unittest.main()
