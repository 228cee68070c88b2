"""The Windows program's page scripts (the drag script, and the bridge's web-message transport) in
the engine family it ships on: Debian's headless Chromium, driven over the DevTools protocol (on a
pipe, so nothing listens on a port).

The test serves its pages at https://corvane.localhost through request interception, as the
Windows program serves its own, and the same pages at https://hosted.example for the hosted
application, and puts the shell's start-up scripts (the bridge, then the drag script) into every
document, after a recording stand-in for the engine's `chrome.webview`. Drags
come from `Input.dispatchDragEvent`, as the browser process hands a drag from another program to
the page: files, text, and a drag of an element the page made draggable.

Usage: drag_script_test.py <print_bridge_script> [chromium]"""

import base64
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

KEY = "00112233445566778899aabbccddeeff"
LOCAL = "https://corvane.localhost/"
REMOTE = "https://hosted.example/"
ORIGINS = (("local", LOCAL), ("remote", REMOTE))
INTRODUCTION = re.compile(KEY + r" document ([0-9a-f]{32})")
PRINTER = None
CHROMIUM = None

# The engine's messaging object, recording what the page posts and handing the test's messages
# to the page's listeners (window.__deliver). An "old-runtime" page has no
# postMessageWithAdditionalObjects, as runtimes before it.
WEBVIEW_STANDIN = """
(() => {
  const posted = [];
  const listeners = [];
  Object.defineProperty(window, "__posted", { value: posted });
  Object.defineProperty(window, "__deliver", {
    value: (data) => { for (const listener of listeners) listener({ data }); },
  });
  const webview = {
    postMessage(message) { posted.push({ message, files: null }); },
    addEventListener(type, listener) { if (type === "message") listeners.push(listener); },
  };
  if (!location.search.includes("old-runtime")) {
    webview.postMessageWithAdditionalObjects = (message, objects) => {
      posted.push({ message, files: Array.from(objects, (file) => file && file.name) });
    };
  }
  window.chrome = { webview };
})();
"""

# The page's own listeners, on the window, the document and the body, in both phases; and a text
# field, a card it made draggable, a place to drop the card and a child frame.
PAGE = """<!doctype html>
<html><head><style>
  body { margin: 0; }
  #field { position: absolute; left: 20px; top: 20px; width: 300px; height: 100px; }
  #card { position: absolute; left: 20px; top: 160px; width: 120px; height: 60px;
          background: #ccc; }
  #bin { position: absolute; left: 400px; top: 160px; width: 200px; height: 120px;
         background: #eee; }
  iframe { position: absolute; left: 400px; top: 320px; width: 300px; height: 200px;
           border: 0; }
</style></head><body>
<textarea id="field"></textarea>
<div id="card" draggable="true">card</div>
<div id="bin">bin</div>
<iframe src="/frame.html"></iframe>
<script>
  window.__seen = [];
  const types = ["dragstart", "dragenter", "dragover", "dragleave", "drop", "dragend"];
  for (const target of [window, document, document.body]) {
    for (const capture of [true, false]) {
      for (const type of types) {
        target.addEventListener(type, (event) => {
          window.__seen.push({ type, target: event.target.id || event.target.nodeName,
                               types: Array.from(event.dataTransfer.types) });
        }, capture);
      }
    }
  }
  document.getElementById("card").addEventListener("dragstart", (event) => {
    event.dataTransfer.setData("text/x-card", "card-1");
  });
  const bin = document.getElementById("bin");
  bin.addEventListener("dragover", (event) => event.preventDefault());
  bin.addEventListener("drop", (event) => {
    event.preventDefault();
    window.__binGot = event.dataTransfer.getData("text/x-card") ||
      event.dataTransfer.getData("text/uri-list") || event.dataTransfer.getData("text/plain");
  });
</script></body></html>
"""

FRAME = """<!doctype html><html><body style="margin:0;height:100%">
<script>
  window.__seen = [];
  for (const type of ["dragenter", "dragover", "drop"])
    window.addEventListener(type, (event) => window.__seen.push(type), true);
</script></body></html>
"""


class DevTools:
    """One headless Chromium and one page, over --remote-debugging-pipe: JSON messages ended by
    a NUL byte, commands on the program's fd 3 and answers and events on its fd 4."""

    def __init__(self, chromium, profile):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def wire_pipes():
            # Copies first: either end may itself be fd 3 or 4.
            ends = (os.dup(to_browser_read), os.dup(from_browser_write))
            for number, end in zip((3, 4), ends):
                os.dup2(end, number)
                os.set_inheritable(number, True)

        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--remote-debugging-pipe", f"--user-data-dir={profile}",
             "--window-size=1000,700", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            close_fds=False, preexec_fn=wire_pipes)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._answers = {}
        self._events = queue.Queue()
        self._lock = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self._lock:
                        self._answers[message["id"]] = message
                        self._lock.notify_all()
                elif not self.on_event(message):
                    self._events.put(message)
        with self._lock:
            self._answers[None] = {"error": {"message": "the browser closed its pipe"}}
            self._lock.notify_all()

    def post(self, method, params=None, session=True):
        """Sends a command and returns its number without waiting for the answer."""
        with self._lock:
            self._next_id += 1
            number = self._next_id
            message = {"id": number, "method": method, "params": params or {}}
            if session and self.session:
                message["sessionId"] = self.session
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        return number

    def send(self, method, params=None, session=True, timeout=30):
        number = self.post(method, params, session)
        deadline = time.monotonic() + timeout
        with self._lock:
            while number not in self._answers and None not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"no answer to {method} within {timeout} s")
                self._lock.wait(left)
            answer = self._answers.pop(number, None) or self._answers[None]
        if "error" in answer:
            raise AssertionError(f"{method}: {answer['error']}")
        return answer["result"]

    def next_event(self, method, timeout=30):
        """The next event of this kind; others that come first are passed over."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {method} event within {timeout} s")
            try:
                event = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if event.get("method") == method:
                return event["params"]

    def on_event(self, event):
        """On the reading thread: whether the event was dealt with there."""
        return False

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=10)
        except AssertionError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)


class ServedPage(DevTools):
    """A page whose https://corvane.localhost requests the test answers."""

    def __init__(self, chromium, profile, scripts):
        super().__init__(chromium, profile)
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        page = next(target for target in targets if target["type"] == "page")
        self.session = self.send("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Fetch.enable", {"patterns": [{"urlPattern": LOCAL + "*"},
                                                {"urlPattern": REMOTE + "*"}]})
        for source in scripts:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def on_event(self, event):
        if event.get("method") != "Fetch.requestPaused":
            return False
        self.answer(event["params"], event.get("sessionId"))
        return True

    def answer(self, paused, session):
        path = "/" + paused["request"]["url"].split("/", 3)[3].split("?", 1)[0]
        body = {"/": PAGE, "/frame.html": FRAME}.get(path)
        self.post("Fetch.fulfillRequest", {
            "requestId": paused["requestId"], "responseCode": 200 if body else 404,
            "responseHeaders": [{"name": "Content-Type", "value": "text/html; charset=utf-8"}],
            "body": base64.b64encode((body or "not here").encode()).decode()},
            session=session is not None)

    def open(self, url):
        while not self._events.empty():  # a load the last test made is not this one
            self._events.get_nowait()
        self.send("Page.navigate", {"url": url})
        self.next_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def pages_at(self, url):
        """The pages the browser shows at url, closed: a new page waits for its first answer,
        so the test waits a moment for one to show up."""
        time.sleep(0.5)
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        found = [target for target in targets if target["type"] == "page" and
                 target["url"] == url]
        for target in found:
            self.send("Target.closeTarget", {"targetId": target["targetId"]}, session=False)
        return [target["url"] for target in found]

    def drag(self, kind, x, y, data):
        self.send("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})

    def settle(self):
        """Lets the page run what the last input queued: a round trip through its event loop."""
        self.evaluate("new Promise((done) => setTimeout(done, 50))")


class DragScriptTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        bridge = subprocess.run([PRINTER], capture_output=True, text=True, check=True).stdout
        drag = subprocess.run([PRINTER, "file-drop"], capture_output=True, text=True,
                              check=True).stdout
        cls.scratch = tempfile.mkdtemp(prefix="corvane-drag-script-")
        cls.files = []
        for name in ("first file.txt", "second é.txt"):
            path = os.path.join(cls.scratch, name)
            with open(path, "w", encoding="utf-8") as stream:
                stream.write("not for the page\n")
            cls.files.append(path)
        cls.browser = ServedPage(CHROMIUM, os.path.join(cls.scratch, "profile"),
                                 [WEBVIEW_STANDIN, bridge, drag])

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        # Physical pixels are twice the page's: the reports must say so.
        self.browser.send("Emulation.setDeviceMetricsOverride",
                          {"width": 1000, "height": 700, "deviceScaleFactor": 2, "mobile": False})
        self.browser.open(LOCAL)

    def posted(self):
        """What the page posted after its document's introduction."""
        return [entry for entry in self.browser.evaluate("window.__posted")
                if not INTRODUCTION.fullmatch(entry["message"])]

    def seen(self):
        return self.browser.evaluate("window.__seen")

    def file_drag(self):
        return {"items": [], "files": self.files, "dragOperationsMask": 1}

    def test_each_document_introduces_itself_and_takes_only_its_own_answers(self):
        page = self.browser
        first = page.evaluate("window.__posted")[0]["message"]
        token = INTRODUCTION.fullmatch(first).group(1)
        # The child frame is a document of its own, with a token of its own.
        frame = page.evaluate("document.querySelector('iframe').contentWindow.__posted[0].message")
        self.assertNotEqual(INTRODUCTION.fullmatch(frame).group(1), token)
        page.evaluate("window.__result = 'pending'; window.__CORVANE_INTERNALS__"
                      ".invoke('plugin:app|version').then((v) => { window.__result = v; }); null")
        self.assertEqual([entry["message"] for entry in self.posted()],
                         [f'{KEY} {token}.1 {{"cmd":"plugin:app|version","args":{{}}}}'])
        # An answer meant for another document (the one before, numbering from 1 as well) is
        # not this one's.
        other = "f" * 32
        page.evaluate(f"window.__deliver('{other}.1 {{\"ok\":true,\"value\":\"theirs\"}}')")
        page.settle()
        self.assertEqual(page.evaluate("window.__result"), "pending")
        page.evaluate(f"window.__deliver('{token}.1 {{\"ok\":true,\"value\":\"mine\"}}')")
        page.settle()
        self.assertEqual(page.evaluate("window.__result"), "mine")
        # A reload is another document: another token.
        page.open("https://corvane.localhost/")
        again = INTRODUCTION.fullmatch(page.evaluate("window.__posted")[0]["message"]).group(1)
        self.assertNotEqual(again, token)

    def test_a_file_drop_is_the_shells_and_the_page_never_sees_it(self):
        page = self.browser
        page.drag("dragEnter", 450, 200, self.file_drag())
        page.drag("dragOver", 450, 200, self.file_drag())
        page.drag("dragOver", 460, 210, self.file_drag())
        page.drag("drop", 470, 215, self.file_drag())
        page.settle()

        self.assertEqual(self.seen(), [], "a page listener saw the file drag")
        self.assertEqual(page.evaluate("location.href"), "https://corvane.localhost/")
        self.assertEqual(self.posted(), [
            {"message": f"{KEY} drag-enter 900 400", "files": None},
            {"message": f"{KEY} drag-over 920 420", "files": None},
            # The engine moves the drag to where it is let go before the drop.
            {"message": f"{KEY} drag-over 940 430", "files": None},
            {"message": f"{KEY} drag-drop 940 430",
             "files": ["first file.txt", "second é.txt"]},
        ])

    def test_a_file_drag_over_a_child_frame_has_left_the_page(self):
        # The window's document hears the drag leave when it moves onto a frame, and enter again
        # when it comes back. (The protocol's dragCancel raises no dragleave in this engine, so
        # a frame is the way to make the page's document see the drag go.)
        page = self.browser
        page.drag("dragEnter", 100, 300, self.file_drag())
        page.drag("dragOver", 110, 300, self.file_drag())
        page.drag("dragOver", 500, 400, self.file_drag())
        page.drag("dragOver", 510, 400, self.file_drag())
        page.drag("dragOver", 120, 300, self.file_drag())
        page.settle()
        self.assertEqual(self.seen(), [])
        self.assertEqual([entry["message"] for entry in self.posted()],
                         [f"{KEY} drag-enter 200 600", f"{KEY} drag-over 220 600",
                          f"{KEY} drag-leave", f"{KEY} drag-enter 240 600"])

    def test_a_runtime_without_additional_objects_still_cancels_and_reports(self):
        page = self.browser
        page.open("https://corvane.localhost/?old-runtime")
        page.drag("dragEnter", 450, 200, self.file_drag())
        page.drag("dragOver", 450, 200, self.file_drag())
        page.drag("drop", 450, 200, self.file_drag())
        page.settle()
        self.assertEqual(self.seen(), [])
        self.assertEqual(page.evaluate("location.href"), "https://corvane.localhost/?old-runtime")
        self.assertEqual(self.posted(), [
            {"message": f"{KEY} drag-enter 900 400", "files": None},
            {"message": f"{KEY} drag-drop 900 400", "files": None},
        ])

    def test_a_file_dropped_on_a_child_frame_opens_nothing(self):
        page = self.browser
        for kind in ("dragEnter", "dragOver", "drop"):
            page.drag(kind, 500, 400, self.file_drag())
        page.settle()
        frame = "document.querySelector('iframe').contentWindow"
        self.assertEqual(page.evaluate(f"{frame}.location.href"),
                         "https://corvane.localhost/frame.html")
        self.assertEqual(page.evaluate(f"{frame}.__seen"), [])
        # Only the window's own document reports; the frame posts nothing after its introduction.
        self.assertEqual([entry["message"] for entry in page.evaluate(f"{frame}.__posted")
                          if not INTRODUCTION.fullmatch(entry["message"])], [])
        self.assertNotIn("drag-drop", json.dumps(self.posted()))

    def test_text_dragged_from_another_program_lands_in_a_field(self):
        page = self.browser
        text = {"items": [{"mimeType": "text/plain", "data": "dragged words"}],
                "dragOperationsMask": 1}
        page.drag("dragEnter", 60, 60, text)
        page.drag("dragOver", 60, 60, text)
        page.drag("drop", 60, 60, text)
        page.settle()
        self.assertEqual(page.evaluate("document.getElementById('field').value"), "dragged words")
        self.assertEqual(self.posted(), [])
        kinds = {entry["type"] for entry in self.seen()}
        self.assertTrue({"dragenter", "dragover", "drop"} <= kinds, self.seen())

    def test_an_element_the_page_made_draggable_moves_by_the_pages_own_events(self):
        page = self.browser
        page.send("Input.setInterceptDrags", {"enabled": True})
        try:
            page.send("Input.dispatchMouseEvent", {"type": "mousePressed", "x": 60, "y": 190,
                                                   "button": "left", "clickCount": 1})
            for x in range(70, 140, 10):
                page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": 190,
                                                       "button": "left", "buttons": 1})
            data = page.next_event("Input.dragIntercepted")["data"]
            for kind in ("dragEnter", "dragOver", "drop"):
                page.drag(kind, 500, 220, data)
            page.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": 500, "y": 220,
                                                   "button": "left", "clickCount": 1})
        finally:
            page.send("Input.setInterceptDrags", {"enabled": False})
        page.settle()
        self.assertEqual(page.evaluate("window.__binGot"), "card-1")
        self.assertEqual(self.posted(), [])
        kinds = [entry["type"] for entry in self.seen()]
        for kind in ("dragstart", "dragenter", "dragover", "drop"):
            self.assertIn(kind, kinds)

    # --- What the page does cannot switch the rule off --------------------------------------
    def cancel_a_card_drag(self):
        """The page stops its card from being dragged, as pages stop image drags, and the user
        tries: a start that is cancelled, which no end follows."""
        page = self.browser
        page.evaluate("document.getElementById('card').addEventListener('dragstart', "
                      "(event) => event.preventDefault()); null")
        page.send("Input.dispatchMouseEvent", {"type": "mousePressed", "x": 60, "y": 190,
                                               "button": "left", "clickCount": 1})
        for x in range(70, 140, 10):
            page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": 190,
                                                   "button": "left", "buttons": 1})
        page.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": 130, "y": 190,
                                               "button": "left", "clickCount": 1})
        page.settle()
        self.assertIn("dragstart", [entry["type"] for entry in self.seen()],
                      "the user's press on the card started no drag at all")

    def make_up_a_start(self):
        self.browser.evaluate("window.dispatchEvent(new DragEvent('dragstart')); null")

    def test_a_start_the_page_cancels_or_makes_up_leaves_file_drops_to_the_shell(self):
        tricks = (("cancelled start", self.cancel_a_card_drag),
                  ("made-up start", self.make_up_a_start))
        for origin, url in ORIGINS:
            for trick, play in tricks:
                with self.subTest(origin=origin, trick=trick):
                    page = self.browser
                    page.open(url)
                    play()
                    page.evaluate("window.__seen = []; window.__posted.length = 1; null")
                    for kind in ("dragEnter", "dragOver", "drop"):
                        page.drag(kind, 450, 200, self.file_drag())
                    page.settle()
                    self.assertEqual(self.seen(), [], "a page listener saw the file drag")
                    self.assertEqual(page.evaluate("location.href"), url)
                    # Only the shell's own document reports; the hosted application's posts
                    # nothing, and its page never had the files either.
                    expected = [] if origin == "remote" else [
                        {"message": f"{KEY} drag-enter 900 400", "files": None},
                        {"message": f"{KEY} drag-drop 900 400",
                         "files": ["first file.txt", "second é.txt"]}]
                    self.assertEqual(self.posted(), expected)

    def test_made_up_drags_post_no_reports(self):
        page = self.browser
        for origin, url in ORIGINS:
            with self.subTest(origin=origin):
                page.open(url)
                # With a file of the page's own making among the types, on the window and on an
                # element, and events that say they bubble.
                page.evaluate("""(() => {
                    const data = new DataTransfer();
                    data.items.add(new File(["made up"], "made-up.txt"));
                    for (const target of [window, document.getElementById('bin')]) {
                      for (const type of ["dragenter", "dragover", "drop", "dragleave"]) {
                        target.dispatchEvent(new DragEvent(type, { dataTransfer: data,
                          bubbles: true, cancelable: true, clientX: 450, clientY: 200 }));
                      }
                    }
                    return null; })()""")
                page.settle()
                self.assertEqual(self.posted(), [])
                # The page's own events are the page's: its listeners had them.
                self.assertIn("drop", [entry["type"] for entry in self.seen()])

    # --- A drop the page does not take opens nothing ----------------------------------------
    def test_a_link_or_text_let_go_outside_a_drop_zone_keeps_the_page(self):
        link = LOCAL + "dropped-link"
        drags = {
            "link": {"items": [{"mimeType": "text/uri-list", "data": link},
                               {"mimeType": "text/plain", "data": link}],
                     "dragOperationsMask": 7},
            "address as text": {"items": [{"mimeType": "text/plain", "data": link}],
                                "dragOperationsMask": 7},
        }
        # Where it is let go, what the page's drop zone got and what its text field holds.
        places = (("background", (700, 100), None, ""), ("drop zone", (500, 220), link, ""),
                  ("text field", (60, 60), None, link))
        page = self.browser
        for origin, url in ORIGINS:
            for what, data in drags.items():
                for place, (x, y), landed, typed in places:
                    with self.subTest(origin=origin, drag=what, place=place):
                        page.open(url)
                        for kind in ("dragEnter", "dragOver", "drop"):
                            page.drag(kind, x, y, data)
                        page.settle()
                        self.assertEqual(page.evaluate("location.href"), url)
                        # The engine opens a link dropped on no zone in a page of its own (a
                        # pop-up window, in the Windows engine).
                        self.assertEqual(page.pages_at(link), [])
                        self.assertEqual(page.evaluate("window.__binGot || null"), landed)
                        self.assertEqual(
                            page.evaluate("document.getElementById('field').value"), typed)
                        self.assertEqual(self.posted(), [])


def main():
    global PRINTER, CHROMIUM
    PRINTER = sys.argv[1]
    CHROMIUM = sys.argv[2] if len(sys.argv) > 2 else shutil.which("chromium")
    if not CHROMIUM:
        sys.exit("no chromium (scripts/install-deps.sh test installs it)")
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
