"""Windows a page opens for itself (window.open, a form or a middle click aimed at a new window):
a plain window of the program with a view related to its opener, so that window.opener and
postMessage work both ways; sized from the request within the screen, titled from its page,
closed by its own window.close(). It holds no grant, not even on the local origin; at most 8 are
open at once; closing the main window ends the program with every pop-up and engine process.

Pop-ups open from the user's own clicks (WebDriver element clicks and X pointer events): the
engine lets a page open a window only from a user gesture. The driver sees each pop-up as a
window handle of its own."""

import os
import subprocess
import unittest

from harness import DriverTestCase
from harness import x11
from harness.processes import require_tool

SIGN_IN_TITLE = "Stand-in sign-in"
MAX_POPUPS = 8
OPENER_SIZE = (1280, 800)  # the main window's page
REFUSED_LINE = ("corvane: refused a new window a page asked for: 8 pop-up windows are open, the "
                "most there may be at once")

# The stand-in's sign-in page: it says it is ready to its opener, answers the opener's nonce with
# a token made from it (and the cookie it sees, which its opener set), and closes itself. With
# "stay" in its address it only says it is ready.
SIGN_IN_PAGE = """<!doctype html><html><head><meta charset=utf-8><title>Stand-in sign-in</title>
</head><body><h1 id=signin>Sign in</h1><script>
window.addEventListener("message", (event) => {
  if (event.source !== window.opener || event.origin !== location.origin) return;
  window.opener.postMessage({token: "token-" + event.data.nonce, cookie: document.cookie},
                            location.origin);
  window.close();
});
if (window.opener)
  window.opener.postMessage({ready: location.search.includes("stay") ? "stay" : "sign-in"},
                            location.origin);
</script></body></html>"""

# Over the hosted page: a button that opens window.__next (address and features) in a pop-up,
# keeping each window.open result; a log of the messages pop-ups send, answering a sign-in pop-up's
# "ready" with a nonce; a form and a link aimed at new windows.
OPENER = r"""
window.__next = ["/signin", "popup", "width=480,height=560"];
window.__opened = [];
window.__messages = [];
window.addEventListener("message", (event) => {
  if (event.origin !== location.origin) return;
  window.__messages.push(event.data);
  if (event.data.ready === "sign-in") event.source.postMessage({nonce: 4711}, location.origin);
});
const box = document.createElement("div");
box.style.cssText = "position:fixed;left:0;top:0;z-index:2147483647;background:#fff;" +
  "padding:8px;display:flex;flex-direction:column;gap:8px;font:16px sans-serif";
const button = document.createElement("button");
button.id = "open";
button.textContent = "open";
button.addEventListener("click", () => window.__opened.push(window.open(...window.__next)));
box.appendChild(button);
box.insertAdjacentHTML("beforeend",
  '<form id=form action="/signin" target=_blank><input type=hidden name=from value=form>' +
  '<button id=submit>submit</button></form>' +
  '<a id=middle href="/signin?from=middle&stay">middle</a>');
document.body.appendChild(box);
"""


def _parent_of(pid):
    with open(f"/proc/{pid}/stat") as stream:
        stat = stream.read()
    return int(stat[stat.rindex(")") + 2:].split()[1])


def _running(pid):
    """Whether the process exists and has not ended (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stream:
            stat = stream.read()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2] != "Z"


def descendants(root):
    """Pids of every process below root."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                children.setdefault(_parent_of(int(entry)), []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass  # gone meanwhile
    found, pending = [], [root]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def _command_name(pid):
    """The file name of the program the process runs ("" once it is gone)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as stream:
            return os.path.basename(stream.read().split(b"\0", 1)[0].decode(errors="replace"))
    except OSError:
        return ""


class PopupWindowsTest(DriverTestCase):
    hosted_app = True
    records_exit_status = True

    def setUp(self):
        super().setUp()
        self.standin.add_page("/signin", SIGN_IN_PAGE)
        self.main_window = self.wait_for_window()
        self.main_handle = self.driver.command("GET", "/window")
        self.driver.navigate(f"{self.hosted_app_origin}/app/")
        self.wait_until_loaded()
        self.execute(OPENER)

    # --- Helpers --------------------------------------------------------------------------------
    def popup_windows(self, title=SIGN_IN_TITLE):
        return x11.find_windows(self.display, f"^{title}$")

    def handles(self):
        return self.driver.command("GET", "/window/handles")

    def open_popup(self, url, name="popup", features=""):
        """Clicks the opener's button with the next window.open arguments; returns what that
        window.open returned, as null or not."""
        self.execute("window.__next = arguments[0];", [url, name, features])
        count = self.execute("return window.__opened.length")
        self.driver.find_element("#open").click()
        self.wait_until(lambda: self.execute("return window.__opened.length") == count + 1,
                        message="the click reached the page")
        return self.execute("return window.__opened.at(-1) !== null")

    def switch_to_new_handle(self, known):
        handle = self.wait_until(lambda: next(iter(set(self.handles()) - set(known)), None),
                                 message="a new window handle")
        self.driver.command("POST", "/window", {"handle": handle})
        return handle

    def x(self, *args):
        subprocess.run([require_tool("xdotool", "xdotool"), *map(str, args)],
                       env={"DISPLAY": self.display}, check=True, timeout=15)

    # --- Tests ----------------------------------------------------------------------------------
    def test_sign_in_popup_posts_to_its_opener_and_closes_itself(self):
        # Without a gesture of the user's the engine opens nothing.
        self.assertTrue(self.execute("return window.open('/signin?stay', 'script') === null"))
        self.assertEqual(self.handles(), [self.main_handle])
        self.assertEqual(self.popup_windows(), [])
        # Nor, clicked, for an address no window can show.
        self.assertFalse(self.open_popup("mailto:someone@example.com", "mail"))
        self.wait_until(lambda: "corvane: opened no window: a window cannot show mailto: "
                        "addresses" in self.program_stderr(), message="the refusal on stderr")
        self.assertEqual(self.handles(), [self.main_handle])

        self.execute("document.cookie = 'session=opener-set; path=/; Secure'")
        self.assertTrue(self.open_popup("/signin", "signin", "width=480,height=560"))
        messages = self.wait_until(
            lambda: (lambda log: log if any("token" in m for m in log) else None)(
                self.execute("return window.__messages")),
            message="the pop-up's token")
        # The pop-up spoke first, got the opener's nonce and answered with it; it shares the
        # opener's cookies.
        self.assertEqual(messages, [{"ready": "sign-in"},
                                    {"token": "token-4711", "cookie": "session=opener-set"}])
        self.wait_until(lambda: self.execute("return window.__opened.at(-1).closed"),
                        message="the pop-up closed by its own window.close()")
        self.wait_until(lambda: self.popup_windows() == [] and self.handles() == [self.main_handle],
                        message="the pop-up's window gone")
        self.assertTrue(self.execute("return document.getElementById('open') !== null"),
                        "the opener keeps its page")

    def test_popup_is_sized_from_its_request_within_the_screen_and_titled_from_its_page(self):
        width, height, _ = self.screen
        cases = [
            # features, the pop-up's size; no window manager here, so the window's size is its
            # page's
            ("width=480,height=560", (480, 560)),
            ("width=5000,height=4000", (width, height)),
            ("width=10,height=10", (100, 100)),
            ("", OPENER_SIZE),
        ]
        for features, size in cases:
            with self.subTest(features=features):
                self.assertTrue(self.open_popup("/signin?stay", "sized", features))
                windows = self.wait_until(self.popup_windows, message="the pop-up's window")
                self.assertEqual(len(windows), 1)
                self.wait_until(lambda: x11.window_geometry(self.display, windows[0]) == size,
                                message=f"the pop-up at {size}")
                # A script's close of a window a script opened.
                self.execute("window.__opened.at(-1).close()")
                self.wait_until(lambda: self.popup_windows() == [],
                                message="the pop-up closed")

    def test_popup_bridge_calls_are_refused_also_on_the_local_origin(self):
        self.assertTrue(self.open_popup("/signin?stay"))
        self.switch_to_new_handle([self.main_handle])
        self.wait_until_loaded()
        calls = [["plugin:window|title", {}],
                 ["plugin:opener|open_url", {"url": "https://a.example/"}],
                 ["plugin:app|version", {}], ["not_a_plugin", {}]]
        refused = [["err", "Command plugin:window|title not allowed by ACL"],
                   ["err", "Command plugin:opener|open_url not allowed by ACL"],
                   ["err", "Command plugin:app|version not allowed by ACL"],
                   ["err", "Command not_a_plugin not found"]]
        self.assertEqual(self.call_all(calls), refused)

        # The launcher's own origin in the pop-up: the caller class that the launcher is granted
        # for, in a window that is not "main".
        self.driver.navigate("corvane://localhost/")
        self.wait_until_loaded()
        self.assertTrue(self.execute("return location.href").startswith("corvane://localhost/"))
        self.assertEqual(self.call_all(calls), refused)

        # The same calls from the launcher in the main window are granted, and the open pop-up is
        # no window the launcher's commands can name.
        self.driver.command("POST", "/window", {"handle": self.main_handle})
        self.driver.navigate("corvane://localhost/")
        self.wait_until_loaded()
        answers = self.call_all([["plugin:window|title", {}], ["plugin:app|version", {}],
                                 ["plugin:window|get_all_windows", {}],
                                 ["plugin:webview|get_all_webviews", {}],
                                 ["plugin:window|title", {"label": "popup-1"}]])
        self.assertEqual(answers, [["ok", "Corvane"], ["ok", "0.1.1"], ["ok", ["main"]],
                                   ["ok", [{"label": "main", "windowLabel": "main"}]],
                                   ["err", "window not found: popup-1"]])
        self.assertEqual(len(self.handles()), 2, "the pop-up is still open")

    def test_a_middle_click_and_a_form_aimed_at_new_windows_open_popups(self):
        # First the X pointer's click, while no pop-up lies over the main window.
        x, y = self.execute("const r = document.getElementById('middle').getBoundingClientRect();"
                            "return [Math.round(r.left + r.width / 2),"
                            "        Math.round(r.top + r.height / 2)];")
        self.x("mousemove", "--window", self.main_window, x, y)
        self.x("click", 2)
        self.switch_to_new_handle([self.main_handle])
        self.wait_until(lambda: "from=middle" in self.driver.current_url,
                        message="the middle click's pop-up at the link's address")
        windows = self.wait_until(self.popup_windows, message="the link's window")
        self.assertEqual(len(windows), 1)
        # Neither a link nor a form says a size: each is as large as its opener's page.
        self.assertEqual(x11.window_geometry(self.display, windows[0]), OPENER_SIZE)
        self.driver.command("POST", "/window", {"handle": self.main_handle})
        self.assertEqual(self.driver.current_url, f"{self.hosted_app_origin}/app/",
                         "the main window stays on its page")

        known = self.handles()
        self.driver.find_element("#submit").click()
        self.switch_to_new_handle(known)
        self.wait_until(lambda: "from=form" in self.driver.current_url,
                        message="the form's pop-up at its address")
        windows = self.wait_until(lambda: (lambda found: found if len(found) == 2 else None)(
            self.popup_windows()), message="the form's window")
        self.assertEqual([x11.window_geometry(self.display, window) for window in windows],
                         [OPENER_SIZE, OPENER_SIZE])

    def test_at_most_eight_popups_are_open_at_once(self):
        for number in range(MAX_POPUPS):
            self.assertTrue(self.open_popup("/signin?stay", f"popup{number}"), number)
        self.wait_until(lambda: len(self.popup_windows()) == MAX_POPUPS,
                        message="eight pop-up windows")
        self.assertNotIn(REFUSED_LINE, self.program_stderr())

        self.assertFalse(self.open_popup("/signin?stay", "one-too-many"))
        self.wait_until(lambda: REFUSED_LINE in self.program_stderr(),
                        message="the refusal on stderr")
        self.assertEqual(len(self.popup_windows()), MAX_POPUPS)

        # One closes: one may open again.
        self.execute("window.__opened[2].close()")
        self.wait_until(lambda: len(self.popup_windows()) == MAX_POPUPS - 1,
                        message="a pop-up closed")
        self.assertTrue(self.open_popup("/signin?stay", "another"))
        self.wait_until(lambda: len(self.popup_windows()) == MAX_POPUPS,
                        message="eight pop-up windows again")

    def test_closing_the_main_window_with_popups_open_ends_everything_with_status_0(self):
        self.assertTrue(self.open_popup("/signin?stay", "first"))
        self.assertTrue(self.open_popup("/signin?stay", "second", "width=300,height=300"))
        self.wait_until(lambda: len(self.popup_windows()) == 2, message="two pop-ups")
        tree = [pid for pid in descendants(self.driver_process.process.pid)
                if _command_name(pid) == "corvane" or _command_name(pid).startswith("WebKit")]
        names = sorted({_command_name(pid) for pid in tree})
        self.assertIn("corvane", names)
        self.assertIn("WebKitWebProcess", names)

        x11.request_close(self.display, self.main_window)
        self.assertEqual(self.wait_for_exit_status(), 0)
        self.wait_until(lambda: not [pid for pid in tree if _running(pid)],
                        message=f"every process of the program ({', '.join(names)}) ended")
        self.assertEqual(self.popup_windows(), [])


if __name__ == "__main__":
    unittest.main()
