"""The opener on Windows: "open_url" from the launcher reaches the program the prefix registers
for the address's scheme, through the shell; "reveal_item_in_dir" refuses a missing path. The
link-click script is added for top-level documents only."""

import os
import re
import unittest

from wine_harness.case import WineTestCase, bridge_message

LOCAL = "https://corvane.localhost/"
# The scheme handlers a fresh prefix registers for the whole machine; Wine's shell reads these and
# not the per-user classes.
HANDLER_KEY = "HKLM\\Software\\Classes\\{scheme}\\shell\\open\\command"
SCHEMES = ("https", "mailto")


def call(request_id, command, args):
    return bridge_message(request_id, command, args, source=LOCAL)


class ExternalLinksTest(WineTestCase):

    def setUp(self):
        super().setUp()
        for scheme in SCHEMES:
            self.register_recorder(scheme)

    def recorded_path(self, scheme):
        return self.prefix.unix_path(f"C:\\recorded-{scheme}.txt")

    def register_recorder(self, scheme):
        """cmd.exe as the scheme's handler, appending the address it is given to a file of the
        scheme's own (both calls run at once, and two cmd.exe cannot append to one file
        together); the prefix's own handler is put back afterwards."""
        recorded = self.recorded_path(scheme)
        if os.path.exists(recorded):
            os.unlink(recorded)
        self.addCleanup(lambda: os.path.exists(recorded) and os.unlink(recorded))
        key = HANDLER_KEY.format(scheme=scheme)
        shown = self.prefix._wine(["reg", "query", key, "/ve"], 60).stdout.decode(errors="replace")
        previous = re.search(r"REG_SZ\s+(.*?)\r?$", shown, re.MULTILINE)
        self.assertIsNotNone(previous, f"the prefix has no handler for {scheme}: {shown}")
        self.addCleanup(self.prefix._wine, ["reg", "add", key, "/ve", "/d",
                                            previous.group(1).strip(), "/f"], 60)
        recorder = f"C:\\windows\\system32\\cmd.exe /c echo %1>>C:\\recorded-{scheme}.txt"
        self.prefix._wine(["reg", "add", key, "/ve", "/d", recorder, "/f"], 60)

    def recorded_addresses(self):
        addresses = []
        for scheme in SCHEMES:
            recorded = self.recorded_path(scheme)
            if os.path.exists(recorded):
                with open(recorded, encoding="utf-8", errors="replace") as stream:
                    addresses += [line.strip() for line in stream.read().splitlines()]
        return addresses

    def test_open_url_reaches_the_registered_handler(self):
        missing = self.prefix.local_app_data + "\\no such item.txt"
        plan = {"steps": [
            call(1, "plugin:opener|open_url", {"url": "https://example.com/from-corvane"}),
            call(2, "plugin:opener|open_url", {"url": "mailto:someone@example.com"}),
            call(3, "plugin:opener|open_url", {"url": "HTTPS://example.com/"}),
            call(4, "plugin:opener|reveal_item_in_dir", {"paths": [missing]}),
            call(5, "plugin:opener|reveal_item_in_dir", {"paths": [""]}),
            {"waitForPosts": 5, "timeout": 30000},
            {"close": True},
        ]}
        self.install_runtime()
        self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        self.assertEqual(self.journal.answers(), {
            1: {"ok": True, "value": None},
            2: {"ok": True, "value": None},
            3: {"ok": False, "error": "Not allowed to open url HTTPS://example.com/"},
            4: {"ok": False, "error": "path doesn't exist"},
            5: {"ok": False, "error": "cannot make an empty path absolute"},
        })
        # The handlers run on their own, in either order.
        self.wait_until(lambda: len(self.recorded_addresses()) >= 2, timeout=30,
                        message="both addresses at the recorder")
        self.assertEqual(sorted(self.recorded_addresses()),
                         ["https://example.com/from-corvane", "mailto:someone@example.com"])

    def test_link_click_script_is_for_top_level_documents(self):
        self.install_runtime()
        self.run_program({"steps": [{"close": True}]})
        scripts = [event["script"] for event in self.journal.events("addScript")]
        clicks = [script for script in scripts if "plugin:opener|open_url" in script
                  and 'addEventListener("click"' in script]
        self.assertEqual(len(clicks), 1, "one link-click script")
        self.assertTrue(clicks[0].startswith("if (window.top === window.self) {"),
                        "guarded against child frames")


if __name__ == "__main__":
    unittest.main()
