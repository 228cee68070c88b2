"""The launcher hands the window over to the hosted web application (here its stand-in)."""

import subprocess
import unittest

from harness import DriverTestCase, x11

LAUNCHER = "corvane://localhost/"
STORAGE_KEY = "cvnPreferredLocale"

# Ways the page's storage can fail when the choice is written. Each records the attempt in
# sessionStorage, which outlives the hand-off, so the test can tell the failure was met.
WRITE_FAILURES = {
    "setItem throws": """
        const record = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          record.call(sessionStorage, 'e2eWriteAttempt', key + '=' + value);
          throw new DOMException('storage is full', 'QuotaExceededError');
        };""",
    "storage itself is denied": """
        Object.defineProperty(window, 'localStorage', {configurable: true, get() {
          sessionStorage.setItem('e2eWriteAttempt', 'denied');
          throw new DOMException('storage is denied', 'SecurityError');
        }});""",
}


class HandOffTest(DriverTestCase):
    hosted_app = True

    def hosted_url(self, code):
        return f"{self.hosted_app_origin}/app/?cvn_lang={code}"

    def open_launcher(self, stored):
        """Shows the launcher with stored remembered (None: nothing remembered)."""
        self.driver.navigate(LAUNCHER)
        self.execute("if (arguments[1] === null) localStorage.removeItem(arguments[0]);"
                     "else localStorage.setItem(arguments[0], arguments[1]);", STORAGE_KEY, stored)
        self.driver.refresh()
        self.wait_until_loaded()
        self.wait_until(lambda: self.execute("return document.getElementById('cvn-locale')"
                                             ".options.length") > 0,
                        message="the language list filled")

    def choose(self, code):
        self.driver.find_element(f'#cvn-locale option[value="{code}"]').click()
        self.assertEqual(self.execute("return document.getElementById('cvn-locale').value"), code)

    def continue_and_expect(self, code):
        """Presses the button and checks the stand-in, and only it, got code exactly once."""
        before = len(self.standin.languages())
        self.driver.find_element("#cvn-continue").click()
        self.wait_until(lambda: self.execute("return location.href") != LAUNCHER,
                        message="the window leaving the launcher")
        self.wait_until(lambda: self.execute("return document.readyState") == "complete",
                        message="the next page loaded")
        self.assertEqual(self.execute("return location.href"), self.hosted_url(code),
                         "the address the launcher handed over to")
        self.assertEqual(self.standin.languages()[before:], [code],
                         "languages the stand-in received for this hand-off")
        self.assertEqual(self.execute("return document.getElementById('lang').textContent"), code,
                         "the language the stand-in's page shows")

    def test_continue_hands_over_and_remembers_the_language(self):
        # (remembered before, picked in the list, language handed over)
        cases = [(None, None, "en"), (None, "fr", "fr"), ("fr", None, "fr"),
                 ("de", "zh-CN", "zh-CN")]
        for stored, picked, expected in cases:
            with self.subTest(remembered=stored, picked=picked):
                self.open_launcher(stored)
                if picked:
                    self.choose(picked)
                self.continue_and_expect(expected)

                # Back on the launcher, the language handed over is the remembered one.
                self.driver.navigate(LAUNCHER)
                self.assertEqual(self.execute("return [localStorage.getItem(arguments[0]),"
                                              " document.getElementById('cvn-locale').value]",
                                              STORAGE_KEY), [expected, expected],
                                 "remembered and preselected language after the hand-off")

    def test_launcher_is_gone_from_history_after_the_hand_off(self):
        self.assertEqual(self.driver.current_url, LAUNCHER)
        length = self.execute("return history.length")
        self.continue_and_expect("en")
        self.assertEqual(self.execute("return history.length"), length,
                         "the hand-off added a history entry instead of replacing the launcher's")
        self.driver.back()
        self.assertEqual(self.driver.current_url, self.hosted_url("en"),
                         "going back left the hosted application")

    def test_hosted_page_paints_on_the_engines_white(self):
        # The window holds the launcher's dark background only until the launcher has painted:
        # the stand-in's page, which gives itself no background, shows as in a browser.
        self.continue_and_expect("en")
        window = self.wait_until(lambda: x11.find_windows(self.display, "^Corvane$"),
                                 message="the window")[0]
        width, height = x11.window_geometry(self.display, window)
        shot = self.artifact_path("hosted-window.png")
        subprocess.run(["import", "-display", self.display, "-window", str(window), shot],
                       check=True, timeout=30)
        # Near the page's bottom right, away from the stand-in's text.
        spot = f"p{{{width - 20},{height - 20}}}"
        colour = subprocess.run(["convert", shot, "-format", f"%[hex:{spot}]", "info:"],
                                capture_output=True, text=True, check=True, timeout=30).stdout
        self.assertEqual(colour.strip()[:6].upper(), "FFFFFF", f"the page's colour at {spot}")

    def test_hand_off_proceeds_when_storage_throws_on_write(self):
        for failure, install in WRITE_FAILURES.items():
            with self.subTest(failure=failure):
                self.open_launcher(None)
                self.execute("sessionStorage.clear();" + install)
                self.choose("de")
                self.continue_and_expect("de")

                self.driver.navigate(LAUNCHER)
                attempt = self.execute("return sessionStorage.getItem('e2eWriteAttempt')")
                self.assertIsNotNone(attempt, "the click never tried to write the storage")
                self.assertIsNone(self.execute("return localStorage.getItem(arguments[0])",
                                               STORAGE_KEY), "the failed write stored a language")


if __name__ == "__main__":
    unittest.main()
