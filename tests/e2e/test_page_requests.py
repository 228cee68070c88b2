"""What a page's user gets from the window as a browser gives it, in the real program with real X
keys and clicks: Back and Forward (Alt+Left/Right and the mouse's side buttons), reload (F5,
Ctrl+R), the find bar (Ctrl+F) with its count, the print dialog (Ctrl+P); a context menu with no
item that does nothing; a page that takes a key or the context menu itself keeps it; element
fullscreen fills the screen and Escape returns; a same-window mailto link asks before the
desktop's mail program opens it.

The find bar, the menus and the questions are read as assistive technology reads them: from the
desktop's accessibility service on the test's own session bus (accessible_tree.py)."""

import json
import os
import subprocess
import sys
import unittest

from harness import x11
from harness.processes import HarnessError, ManagedProcess, require_tool
from test_external_links import WHERE, RecordedHandlerCase

ACCESSIBLE_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_tree.py")

# Words to find, a link to follow, a link and a picture to right-click, a field, a fullscreen
# box with its button, a same-window mailto link; every key the page hears is recorded.
PAGE = r"""
document.body.innerHTML = `
  <p id=words>apple banana apple cherry Apple</p>
  <p><a id=next href="/app/second">next page</a></p>
  <p><a id=mail href="mailto:someone@example.com?subject=Hi">write to us</a></p>
  <p><textarea id=field rows=2 cols=30></textarea></p>
  <div id=stage style="width:200px;height:60px;background:#4a7">
    <button id=full onclick="document.getElementById('stage').requestFullscreen()">full</button>
  </div>
  <p id=empty style="height:200px">&nbsp;</p>`;
window.__keys = [];
window.addEventListener("keydown", (event) => {
  if (!["Control", "Alt", "Shift", "Meta"].includes(event.key))
    window.__keys.push((event.ctrlKey ? "ctrl+" : "") + (event.altKey ? "alt+" : "") + event.key);
});
"""

CONTEXT_MENU_ROLES = {"menu item", "check menu item", "radio menu item", "menu"}


class PageRequestsCase(RecordedHandlerCase):
    hosted_app = True
    window_manager = True

    # --- A session bus whose activation starts the accessibility service ----------------------
    def start_services(self):
        socket = os.path.join(self.sandbox, "session-bus")
        self.bus_address = f"unix:path={socket}"
        bus = ManagedProcess([require_tool("dbus-daemon", "dbus"), "--session", "--nofork",
                              f"--address={self.bus_address}"],
                             env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                  "DISPLAY": self.display, "HOME": self.home,
                                  "XDG_RUNTIME_DIR": self.xdg_runtime_dir},
                             stdout_path=self.artifact_path("bus.stdout"),
                             stderr_path=self.artifact_path("bus.stderr"))
        self.addCleanup(bus.stop)
        self.wait_until(lambda: os.path.exists(socket), timeout=15, message="the session bus")

    def program_env(self):
        return {**super().program_env(), "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
                "NO_AT_BRIDGE": None, "GTK_A11Y": None}

    def accessible(self, press=None):
        args = [sys.executable, ACCESSIBLE_TREE] + (["--press", press] if press else [])
        completed = subprocess.run(args, capture_output=True, text=True, timeout=30, env={
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address, "DISPLAY": self.display,
            "HOME": self.home, "PATH": os.environ.get("PATH", "/usr/bin:/bin")})
        if completed.returncode != 0:
            raise HarnessError(f"accessible_tree.py failed: {completed.stderr[-2000:]}")
        return json.loads(completed.stdout)

    def showing(self, role=None):
        return [entry for entry in self.accessible()["objects"]
                if entry["showing"] and (role is None or entry["role"] in role)]

    def press(self, name):
        self.assertTrue(self.accessible(press=name)["pressed"], f"pressed {name!r}")

    # --- The page ---------------------------------------------------------------------------
    def setUp(self):
        super().setUp()
        self.hosted = f"{self.hosted_app_origin}/app/?cvn_lang=en"
        self.open_page(self.hosted)

    def open_page(self, url):
        self.driver.navigate(url)
        self.wait_until(lambda: self.execute("return location.href") == url,
                        message=f"the stand-in's page {url}")
        self.execute(PAGE)

    def where(self, element_id):
        return self.execute(WHERE, element_id)

    def click_at(self, element_id, button=1):
        x, y = self.where(element_id)
        self.x("mousemove", "--window", self.window, x, y, "click", button)

    def keys(self, *names):
        self.x("key", "--clearmodifiers", "--delay", "60", *names)

    def location(self):
        return self.execute("return location.href")

    def wait_for_location(self, url):
        return self.wait_until(lambda: self.location() == url, message=f"the view at {url}")

    def windows_now(self):
        return set(self.windows())


class BrowserKeysTest(PageRequestsCase):

    def test_back_forward_and_reload(self):
        second = f"{self.hosted_app_origin}/app/second"
        self.click_at("next")
        self.wait_for_location(second)
        cases = [("Alt+Left", ["alt+Left"], self.hosted),
                 ("Alt+Right", ["alt+Right"], second),
                 ("the back button", 8, self.hosted),
                 ("the forward button", 9, second)]
        for what, action, expected in cases:
            with self.subTest(what):
                if isinstance(action, int):
                    self.x("mousemove", "--window", self.window, 300, 300, "click", action)
                else:
                    self.keys(*action)
                self.wait_for_location(expected)
        for key in ("F5", "ctrl+r"):
            with self.subTest(key):
                self.execute("window.__before = true;")
                self.keys(key)
                self.wait_until(lambda: self.execute(
                    "return document.readyState === 'complete' && !window.__before"),
                    message=f"the page reloaded by {key}")
                self.assertEqual(self.location(), second)

    def find_count(self):
        labels = [entry["name"] for entry in self.showing({"label"})
                  if entry["name"].endswith(("match", "matches"))]
        return labels[0] if labels else None

    def test_find_bar_counts_and_escape_closes_it(self):
        self.keys("ctrl+f")
        self.wait_until(lambda: any(entry["role"] == "text" for entry in self.showing({"text"})),
                        message="the find bar's field")
        self.screenshot("find-bar")
        # Each word typed over the one before (Ctrl+A in the field selects it); case is ignored.
        for typed, count in (("apple", "3 matches"), ("cherry", "1 match"),
                             ("durian", "No matches"), ("APPLE", "3 matches")):
            with self.subTest(typed):
                self.keys("ctrl+a")
                self.x("type", "--delay", "40", typed)
                self.wait_until(lambda: self.find_count() == count,
                                message=f"{count!r} in the find bar")
        # Enter goes to the next match, Shift+Enter back to the one before; the matches of
        # "apple" start at 0, 13 and 26, and the search goes round.
        following = {0: 13, 13: 26, 26: 0}
        self.keys("Return")
        self.wait_until(lambda: self.selected_match() is not None, message="a match selected")
        first = self.selected_match()
        self.keys("Return")
        self.wait_until(lambda: self.selected_match() == following[first],
                        message="the next match selected")
        self.keys("shift+Return")
        self.wait_until(lambda: self.selected_match() == first,
                        message="the match before selected")
        self.keys("Escape")
        self.wait_until(lambda: self.find_count() is None, message="the find bar closed")
        # The page has the keys again.
        self.execute("window.__keys = [];")
        self.keys("x")
        self.wait_until(lambda: self.execute("return window.__keys;") == ["x"],
                        message="the key in the page")

    def selected_match(self):
        """Where in the words the page's selection starts, when it holds one "apple"."""
        return self.execute(
            "const selection = getSelection();"
            "return selection.toString().toLowerCase() === 'apple' &&"
            "  selection.anchorNode.parentNode.id === 'words' ? selection.anchorOffset : null;")

    def test_a_page_that_takes_ctrl_f_keeps_it(self):
        self.execute("window.addEventListener('keydown', (event) => {"
                     "  if (event.ctrlKey && event.key === 'f') event.preventDefault(); });")
        self.keys("ctrl+f", "ctrl+p")
        # Ctrl+P, which the page leaves alone, opens the print dialog: by then Ctrl+F was handled.
        self.wait_until(self.print_dialog, message="the print dialog")
        self.assertEqual(self.execute("return window.__keys;"), ["ctrl+f", "ctrl+p"])
        self.assertIsNone(self.find_count())
        # The find bar's field is the one text field of the window outside the page.
        self.assertEqual([entry for entry in self.showing({"text"})
                          if not any(step.startswith("dialog:") for step in entry["path"])], [])
        self.keys("Escape")
        self.wait_until(lambda: not self.print_dialog(), message="the dialog closed")

    def print_dialog(self):
        return [entry for entry in self.showing({"dialog"}) if entry["name"] == "Print"]


class PageMenusTest(PageRequestsCase):

    def program_env(self):
        return {**super().program_env(), "LANGUAGE": "en_US"}

    def context_menu(self, element_id):
        return self.menu_at(*self.where(element_id))

    def menu_at(self, x, y):
        before = self.windows_now()
        self.x("mousemove", "--window", self.window, x, y, "click", 3)
        self.wait_until(lambda: self.windows_now() - before, message="the context menu")
        items = self.wait_until(lambda: [entry["name"] for entry in self.showing(
            CONTEXT_MENU_ROLES) if entry["role"] != "menu"], message="the menu's items")
        self.keys("Escape")
        self.wait_until(lambda: not self.showing(CONTEXT_MENU_ROLES), message="the menu closed")
        return items

    def test_context_menus_offer_only_what_works(self):
        self.click_at("next")
        self.wait_for_location(f"{self.hosted_app_origin}/app/second")
        self.execute(PAGE)
        # A link: copying its address and saving what it names (a download); a new window only
        # where the engine can open one.
        link = self.context_menu("next")
        self.assertTrue({"Copy Link Location", "Download Linked File"} <= set(link), link)
        self.assertEqual(set(link) - {"Copy Link Location", "Download Linked File",
                                      "Open Link in New Window"}, set(), link)
        # The page itself: moving through the history and reloading; no Stop, no inspector.
        self.assertEqual(self.context_menu("empty"), ["Back", "Forward", "Reload"])
        # A field: editing, without the toolkit's input-method menus.
        self.execute("document.getElementById('field').value = 'some text';"
                     "document.getElementById('field').select();")
        field = self.context_menu("field")
        self.assertTrue({"Cut", "Copy", "Paste"} <= set(field), field)
        self.assertFalse({"Input Methods", "Insert Unicode Control Character"} & set(field), field)
        # A misspelt word typed into the field: the engine's suggestions, in the locale's
        # language, among the editing items.
        self.execute("const field = document.getElementById('field');"
                     "field.value = ''; field.focus();")
        self.x("type", "--delay", "40", "wrnog ")
        self.wait_until(lambda: self.execute(
            "return document.getElementById('field').value") == "wrnog ", message="the typing")
        x, y = self.execute(
            "const box = document.getElementById('field').getBoundingClientRect();"
            "return [Math.round(box.left + 12), Math.round(box.top + 10)];")
        spelling = self.wait_until(lambda: self.menu_at(x, y) if "wrong" in self.menu_at(x, y)
                                   else None, message="a suggestion for the misspelt word")
        self.assertTrue({"Ignore Spelling", "Learn Spelling", "Paste"} <= set(spelling), spelling)
        # A page that handles the context menu itself: no menu at all.
        self.execute("window.addEventListener('contextmenu', (event) => {"
                     "  event.preventDefault(); window.__menus = (window.__menus || 0) + 1; });")
        before = self.windows_now()
        self.click_at("empty", button=3)
        self.wait_until(lambda: self.execute("return window.__menus;") == 1,
                        message="the page's own menu event")
        self.assertEqual(self.showing(CONTEXT_MENU_ROLES), [])
        self.assertEqual(self.windows_now() - before, set())

    def test_fullscreen_fills_the_screen_and_escape_returns(self):
        self.click_at("full")
        self.wait_until(lambda: self.execute("return !!document.fullscreenElement"),
                        message="the element in fullscreen")
        self.wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in x11.window_states(
            self.display, int(self.window)), message="the window fullscreen")
        self.keys("Escape")
        self.wait_until(lambda: self.execute("return !document.fullscreenElement"),
                        message="fullscreen left")
        self.wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" not in x11.window_states(
            self.display, int(self.window)), message="the window back")

    def question(self):
        """The texts of the question on the screen; empty while there is none."""
        return [entry["name"] for entry in self.showing({"label"})
                if any(step.startswith("alert:") for step in entry["path"])]

    def test_mailto_asks_first_and_the_page_stays(self):
        # A script's own navigation asks nothing and keeps the page.
        self.execute("location.href = 'mailto:script@example.com';")
        self.click_at("mail")
        title, detail = self.wait_until(self.question, message="the question")
        self.assertEqual(title, "Open the mail program?")
        self.assertIn("mailto:someone@example.com?subject=Hi", detail)
        self.keys("Escape")
        self.wait_until(lambda: not self.question(), message="the question dismissed")
        self.assertEqual(self.opened(), [])
        self.assertEqual(self.location(), self.hosted)
        self.click_at("mail")
        self.wait_until(self.question, message="the question again")
        self.press("Open")
        self.assertEqual(self.wait_for_opened(1), ["mailto:someone@example.com?subject=Hi"])
        self.assertEqual(self.location(), self.hosted)
        self.assertEqual(self.execute("return document.getElementById('words').textContent"),
                         "apple banana apple cherry Apple")


if __name__ == "__main__":
    unittest.main()
