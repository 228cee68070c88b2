"""Bridge requests as web messages: `<key> <id> <message>` in, `<id> <answer>` out. The caller is
the document the runtime names as the sender; a message without the run's key gets no answer."""

import json
import unittest

from wine_harness.case import WineSettings, WineTestCase

LOCAL = "https://corvane.localhost/"
REMOTE = "https://corvane.example/"
VERSION_CALL = json.dumps({"cmd": "plugin:app|version", "args": {}}, separators=(",", ":"))
WRONG_KEY = "0123456789abcdef0123456789abcdef"


def answers(posted):
    """id -> answer object of the program's posted `<id> <answer>` strings."""
    found = {}
    for text in posted:
        request_id, separator, answer = text.partition(" ")
        if not separator or not request_id.isdigit():
            raise AssertionError(f"not an answer in the bridge's form: {text!r}")
        found[request_id] = json.loads(answer)
    return found


class BridgeTest(WineTestCase):

    def test_answers_only_its_own_pages(self):
        plan = {"steps": [
            # Without the run's key, wrong or missing: dropped before anything else.
            {"message": f"{WRONG_KEY} 2 {VERSION_CALL}", "source": LOCAL},
            {"message": f"3 {VERSION_CALL}", "source": LOCAL},
            {"message": f"{{key}} 1 {VERSION_CALL}", "source": LOCAL},
            {"waitForPosts": 1, "timeout": 20000},
            # The page handed over to the hosted application, which is not the launcher.
            {"document": REMOTE},
            {"message": f"{{key}} 4 {VERSION_CALL}", "source": REMOTE},
            {"waitForPosts": 2, "timeout": 20000},
            {"close": True},
        ]}
        self.install_runtime()
        self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        posted = [event["text"] for event in self.journal.events("postString")]
        self.assertEqual(self.journal.events("postJson"), [])
        self.assertEqual(answers(posted), {
            "1": {"ok": True, "value": WineSettings.product_version},
            "4": {"ok": False, "error": "Command plugin:app|version not allowed by ACL"},
        })
        self.assertEqual(len(posted), 2, posted)


if __name__ == "__main__":
    unittest.main()
