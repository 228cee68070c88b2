"""The launcher hands the window over to the hosted web application (here its stand-in)."""

import unittest

from harness import DriverTestCase


class HandOffTest(DriverTestCase):
    hosted_app = True

    def test_continue_stores_the_choice_and_replaces_the_launcher(self):
        self.execute("const list = document.getElementById('cvn-locale');"
                     "list.value = 'zh-CN'; list.dispatchEvent(new Event('change'));")
        self.driver.find_element("#cvn-continue").click()
        self.wait_until(lambda: self.standin.languages(), message="hand-off request")
        self.assertEqual(self.standin.languages(), ["zh-CN"])
        self.wait_until(lambda: self.execute("return location.href") ==
                        f"{self.hosted_app_origin}/app/?cvn_lang=zh-CN",
                        message="the window shows the hosted application")
        self.assertEqual(self.execute("return document.getElementById('lang').textContent"),
                         "zh-CN")


if __name__ == "__main__":
    unittest.main()
