"""The launcher's language list: what it offers, what it preselects from the remembered choice,
and that picking an entry alone remembers nothing."""

import unittest

from harness import DriverTestCase

STORAGE_KEY = "cvnPreferredLocale"

LANGUAGES = [
    ("en", "English"), ("ar", "Arabic"), ("zh-CN", "Chinese (Simplified)"), ("nl", "Dutch"),
    ("fr", "French"), ("de", "German"), ("it", "Italian"), ("pt", "Portuguese"),
    ("ru", "Russian"), ("es", "Spanish"),
]

# Ways the page's storage can fail when it is read. Each script makes reads throw and counts
# them in window.e2eStorageReads, so a test can tell the failure was actually met.
READ_FAILURES = {
    "getItem throws": """
        window.e2eStorageReads = 0;
        Storage.prototype.getItem = function () {
          window.e2eStorageReads++;
          throw new DOMException('storage is unavailable', 'SecurityError');
        };""",
    "storage itself is denied": """
        window.e2eStorageReads = 0;
        Object.defineProperty(window, 'localStorage', {configurable: true, get() {
          window.e2eStorageReads++;
          throw new DOMException('storage is denied', 'SecurityError');
        }});""",
}


class LanguageChoiceTest(DriverTestCase):

    def list_state(self):
        return self.execute("const list = document.getElementById('cvn-locale');"
                            "return {value: list.value, count: list.options.length};")

    def reload_with_stored(self, value):
        """Reloads the launcher with value remembered (None: nothing remembered)."""
        self.execute("if (arguments[1] === null) localStorage.removeItem(arguments[0]);"
                     "else localStorage.setItem(arguments[0], arguments[1]);", STORAGE_KEY, value)
        self.driver.refresh()
        self.wait_until_loaded()
        self.wait_until(lambda: self.list_state()["count"] == len(LANGUAGES),
                        message="the language list filled after reloading")

    def stored(self):
        return self.execute("return localStorage.getItem(arguments[0])", STORAGE_KEY)

    def test_list_offers_ten_languages_in_order(self):
        options = self.execute("return Array.from(document.getElementById('cvn-locale').options,"
                               " (o) => [o.value, o.textContent]);")
        self.assertEqual([tuple(option) for option in options], LANGUAGES)

    def test_only_an_exact_stored_code_is_preselected(self):
        self.assertEqual(self.list_state(), {"value": "en", "count": len(LANGUAGES)},
                         "first start, nothing remembered")
        cases = [(None, "en"), ("fr", "fr"), ("zh-CN", "zh-CN"), ("es", "es"),
                 ("FR", "en"), ("en-US", "en"), ("zh-cn", "en"), ("", "en"), ("klingon", "en")]
        for stored, expected in cases:
            with self.subTest(stored=stored):
                self.reload_with_stored(stored)
                self.assertEqual(self.list_state()["value"], expected,
                                 f"preselected with {stored!r} remembered")
                # An unusable value is left alone until a click overwrites it.
                self.assertEqual(self.stored(), stored, "the remembered value changed on load")

    def test_storage_that_throws_on_read_preselects_english(self):
        for failure, install in READ_FAILURES.items():
            with self.subTest(failure=failure):
                # "fr" would be preselected if the failing read were bypassed.
                self.reload_with_stored("fr")
                self.assertEqual(self.list_state()["value"], "fr")
                self.execute("window.e2eErrors = [];"
                             "window.addEventListener('error', (e) => e2eErrors.push(e.message));"
                             + install)
                # The page script's only hook is DOMContentLoaded; firing it again reruns the
                # launcher's set-up against the failing storage, from an emptied list.
                result = self.execute("""
                    const list = document.getElementById('cvn-locale');
                    list.replaceChildren();
                    window.dispatchEvent(new Event('DOMContentLoaded'));
                    return {value: list.value, count: list.options.length,
                            reads: window.e2eStorageReads, errors: window.e2eErrors};""")
                self.assertGreater(result["reads"], 0, "the set-up never read the storage")
                self.assertEqual(result["errors"], [],
                                 "the storage failure escaped the page script")
                self.assertEqual(result["count"], len(LANGUAGES), "the list was not refilled")
                self.assertEqual(result["value"], "en")

    def test_picking_a_language_without_continuing_remembers_nothing(self):
        for before in (None, "fr"):
            with self.subTest(remembered=before):
                self.reload_with_stored(before)
                self.execute("window.e2eChanges = 0; document.getElementById('cvn-locale')"
                             ".addEventListener('change', () => e2eChanges++);")
                self.driver.find_element('#cvn-locale option[value="de"]').click()
                self.assertEqual(self.execute("return [document.getElementById('cvn-locale').value,"
                                              " window.e2eChanges]"), ["de", 1],
                                 "picking German in the list did not take")
                self.assertEqual(self.stored(), before,
                                 "picking alone changed the remembered value")


if __name__ == "__main__":
    unittest.main()
