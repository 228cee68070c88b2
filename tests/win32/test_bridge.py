"""Bridge requests as web messages: `<key> <id> <message>` in, `<id> <answer>` out. The caller is
the document the runtime names as the sender; a message without the run's key gets no answer."""

import json
import unittest

from wine_harness.case import WineSettings, WineTestCase, bridge_message

LOCAL = "https://corvane.localhost/"
REMOTE = "https://corvane.example/"
VERSION = "plugin:app|version"
VERSION_CALL = json.dumps({"cmd": VERSION, "args": {}}, separators=(",", ":"))
WRONG_KEY = "0123456789abcdef0123456789abcdef"


class BridgeTest(WineTestCase):

    def test_answers_only_its_own_pages(self):
        plan = {"steps": [
            # Without the run's key, wrong or missing: dropped before anything else.
            {"message": f"{WRONG_KEY} 2 {VERSION_CALL}", "source": LOCAL},
            {"message": f"3 {VERSION_CALL}", "source": LOCAL},
            bridge_message(1, VERSION, source=LOCAL),
            {"waitForPosts": 1, "timeout": 20000},
            # The page handed over to the hosted application, which is not the launcher.
            {"document": REMOTE},
            bridge_message(4, VERSION, source=REMOTE),
            {"waitForPosts": 2, "timeout": 20000},
            {"close": True},
        ]}
        self.install_runtime()
        self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        posted = [event["text"] for event in self.journal.events("postString")]
        self.assertEqual(self.journal.events("postJson"), [])
        self.assertEqual(self.journal.answers(), {
            1: {"ok": True, "value": WineSettings.product_version},
            4: {"ok": False, "error": "Command plugin:app|version not allowed by ACL"},
        })
        self.assertEqual(len(posted), 2, posted)


if __name__ == "__main__":
    unittest.main()
