"""The document the program opens with."""

import unittest

from harness import DriverTestCase


class LauncherPageTest(DriverTestCase):

    def test_root_of_the_local_origin_shows_the_launcher(self):
        self.assertEqual(self.driver.current_url, "corvane://localhost/")
        for selector, tag in (("#cvn-locale", "select"), ("#cvn-continue", "button")):
            with self.subTest(selector=selector):
                element = self.driver.find_element(selector)
                self.assertEqual(element.tag_name.lower(), tag)
                self.assertTrue(element.is_displayed(), f"{selector} is not visible")
        # Kept with the artifacts so the launcher as a person sees it can be looked at.
        self.screenshot("launcher")


if __name__ == "__main__":
    unittest.main()
