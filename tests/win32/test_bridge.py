"""Bridge requests as web messages: `<key> <id> <message>` in, `<id> <answer>` out. The caller is
the document the runtime names as the sender; a message without the run's key gets no answer."""

import json
import unittest

from harness.icon_file import encode_png
from wine_harness.case import WineSettings, WineTestCase, bridge_message, closing

LOCAL = "https://corvane.localhost/"
REMOTE = "https://corvane.example/"
VERSION = "plugin:app|version"
VERSION_CALL = json.dumps({"cmd": VERSION, "args": {}}, separators=(",", ":"))
WRONG_KEY = "0123456789abcdef0123456789abcdef"
# A call whose answer takes a while: a large picture decoded on a worker.
SLOW = ("plugin:image|from_bytes", {"bytes": list(encode_png(4096, 4096))})
DROPPED_ANSWER = (r"corvane: the bridge dropped the answer to request [0-9a-f]{32}\.%d: "
                  r"the page that asked is gone")
REPLACED = "the page that sent it has been replaced"


class BridgeTest(WineTestCase):

    def test_answers_only_its_own_pages(self):
        plan = {"steps": [
            # Without the run's key, wrong or missing: dropped before anything else.
            {"message": f"{WRONG_KEY} {{doc}}.2 {VERSION_CALL}", "source": LOCAL},
            {"message": f"{{doc}}.3 {VERSION_CALL}", "source": LOCAL},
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

    def test_every_address_an_engine_accepts_is_answered(self):
        # The engine accepts these addresses for a document and reports them as they stand; the
        # launcher keeps its grants at each, the hosted application is refused at each.
        odd = ["app/?q=a|b", "app/#/x?y=[1]", "?q={x}", "#a#b"]
        steps = []
        number = 0
        for origin in (LOCAL, REMOTE):
            for rest in odd:
                number += 1
                steps += [{"document": origin + rest},
                          bridge_message(number, VERSION, source=origin + rest),
                          {"waitForPosts": number, "timeout": 20000}]
        self.install_runtime()
        self.run_program({"steps": [*steps, {"close": True}]})
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        refused = {"ok": False, "error": "Command plugin:app|version not allowed by ACL"}
        answered = {"ok": True, "value": WineSettings.product_version}
        self.assertEqual(self.journal.answers(),
                         {n: answered if n <= len(odd) else refused
                          for n in range(1, 2 * len(odd) + 1)})

    def test_blob_and_about_documents_are_answered(self):
        # A blob: document the launcher made has the launcher's origin, as the engine has it; a
        # document without an origin of its own is a stranger: refused, and told so.
        blob = "blob:https://corvane.localhost/6f1c2d3e-0a1b"
        steps = []
        for number, address in enumerate((blob, "about:blank", "about:srcdoc"), start=1):
            steps += [{"document": address}, bridge_message(number, VERSION, source=address),
                      {"waitForPosts": number, "timeout": 20000}]
        self.install_runtime()
        stderr = self.run_program({"steps": [*steps, {"close": True}]})
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        refused = {"ok": False, "error": "Command plugin:app|version not allowed by ACL"}
        self.assertEqual(self.journal.answers(), {
            1: {"ok": True, "value": WineSettings.product_version}, 2: refused, 3: refused})
        self.assertNotIn("the view shows another page now", stderr)

    def test_child_frames_are_answered_through_themselves(self):
        # A frame's messages come to the frame; the caller is the frame's own document, and the
        # answer goes back through the frame, only to the document that asked.
        decode = json.dumps({"cmd": SLOW[0], "args": SLOW[1]}, separators=(",", ":"))
        plan = {"steps": [
            {"frame": "local"},
            {"frame": "remote"},
            {"frameMessage": f"{{key}} {{doc}}.1 {VERSION_CALL}", "frame": "local",
             "source": LOCAL},
            {"frameMessage": f"{{key}} {{doc}}.2 {VERSION_CALL}", "frame": "remote",
             "source": REMOTE + "embed/?q=a|b"},
            {"waitForPosts": 2, "timeout": 20000},
            # A picture still decoding when the frame moves to another document: its answer
            # has no one to go to. And a frame that is gone is not listened to.
            {"frameMessage": f"{{key}} {{doc}}.3 {decode}", "frame": "local", "source": LOCAL},
            {"frameDocument": "local"},
            # The frame's previous document's last message, arriving late: not carried out.
            {"frameMessage": f"{{key}} {{previousDoc}}.5 {VERSION_CALL}", "frame": "local",
             "source": LOCAL},
            {"frameDestroyed": "remote"},
            {"frameMessage": f"{{key}} {{doc}}.4 {VERSION_CALL}", "frame": "remote",
             "source": REMOTE},
            {"wait": 3000},
            {"close": True},
        ]}
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        self.assertRegex(stderr, DROPPED_ANSWER % 3)
        self.assertIn(f"dropped a message from {LOCAL}: {REPLACED}", stderr)
        self.assertEqual([event["handlers"] for event in self.journal.events("frameCreated")],
                         [1, 1])
        self.assertEqual(self.journal.answers("local"),
                         {1: {"ok": True, "value": WineSettings.product_version}})
        self.assertEqual(self.journal.answers("remote"), {
            2: {"ok": False, "error": "Command plugin:app|version not allowed by ACL"}})
        self.assertEqual(self.journal.events("postString"), [], "a frame's answer went elsewhere")

    def test_a_runtime_without_frame_events_says_so_once(self):
        self.install_runtime()
        stderr = self.run_program({"noFrames": True, "steps": [
            bridge_message(1, VERSION, source=LOCAL),
            {"waitForPosts": 1, "timeout": 20000},
            {"close": True}]})
        self.assertEqual(self.journal.answers(),
                         {1: {"ok": True, "value": WineSettings.product_version}})
        self.assertEqual(stderr.count("corvane: this runtime does not report child frames"), 1,
                         stderr[-3000:])

    def test_a_message_from_a_replaced_page_changes_nothing(self):
        # A document is replaced (by the hosted application; by the launcher reloaded, at the
        # same address) and only then do its last messages arrive: they must not make menus or
        # listeners for the page now shown (resource ids are never reused, so a menu made for
        # nobody would show in the next id handed out), and an answer it still waits for must not
        # reach the next document, which numbers its own requests from 1 again.
        new_menu = ("plugin:menu|new", {"kind": "Menu", "options": {"items": []}})
        listen = ("plugin:event|listen", {"event": "corvane://menu", "target": None, "handler": 1})
        plan = {"steps": [
            bridge_message(1, *new_menu, source=LOCAL),
            {"waitForPosts": 1, "timeout": 20000},
            {"document": REMOTE},
            bridge_message(2, *new_menu, source=LOCAL, late=True),
            bridge_message(3, *listen, source=LOCAL, late=True),
            {"document": LOCAL},
            bridge_message(4, *new_menu, source=LOCAL),
            {"waitForPosts": 2, "timeout": 20000},
            # The launcher reloaded while a slow call of its is under way.
            bridge_message(5, *SLOW, source=LOCAL),
            {"document": LOCAL},
            bridge_message(6, *new_menu, source=LOCAL, late=True),
            bridge_message(5, *new_menu, source=LOCAL),
            {"waitForPosts": 3, "timeout": 20000},
            {"wait": 3000},
            {"close": True},
        ]}
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        posted = [event["text"] for event in self.journal.events("postString")]
        self.assertEqual(len(posted), 3, posted)
        answers = self.journal.answers()
        self.assertEqual(sorted(answers), [1, 4, 5])
        first = answers[1]["value"][0]
        self.assertEqual(answers[4], {"ok": True, "value": [first + 1, str(first + 1)]})
        self.assertEqual(answers[5], {"ok": True, "value": [first + 2, str(first + 2)]},
                         "the reloaded page's own request 5, answered once")
        self.assertEqual(stderr.count(f"dropped a message from {LOCAL}: {REPLACED}"), 3,
                         stderr[-3000:])
        # Dropped where it is made (the shell numbers the documents a window shows too) or at
        # the door.
        self.assertRegex(stderr, "(%s|corvane: dropped an answer for a page that has been "
                         "replaced)" % (DROPPED_ANSWER % 5))

    def test_an_answer_pending_when_the_browser_process_ends_is_dropped(self):
        # The view is made again in the same window and loads the launcher; the request belonged
        # to the document that went with the old view.
        self.install_runtime()
        stderr = self.run_program(closing(bridge_message(1, *SLOW, source=LOCAL),
                                          {"processFailed": 0}, {"wait": 4000}))
        self.assertEqual(self.journal.events("postString"), [])
        self.assertRegex(stderr, DROPPED_ANSWER % 1)


if __name__ == "__main__":
    unittest.main()
