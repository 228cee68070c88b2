"""Links that ask for a new window. In local pages the link-click script hands http, https, mailto
and tel addresses to the desktop's default handler; every other click stays with the web view
(which opens a pop-up window for one aimed at a new window whose address a window can show), and
a click in the hosted web application opens nothing.

The default handler is replaced the way the desktop lets a user replace it: a throwaway XDG
environment whose mimeapps.list names, for the four schemes, a desktop entry whose program writes
each address it is given to a file. The clicks are real X pointer and key events."""

import os
import subprocess
import unittest

from harness import DriverTestCase
from harness import x11
from harness.processes import require_tool

LAUNCHER_URL = "corvane://localhost/"
SCHEMES = ("http", "https", "mailto", "tel")
# Folders too: with no file manager on the message bus, revealing a file opens its folder.
HANDLED_TYPES = tuple(f"x-scheme-handler/{scheme}" for scheme in SCHEMES) + ("inode/directory",)
DESKTOP_ENTRY = "corvane-test-recorder.desktop"
SENTINEL = "https://example.com/sentinel"

# Links over the launcher page, by id, and a window listener added after the shell's own, which
# records for every click what it carried and whether its default was prevented by then.
# Unhandled rejections are kept too: the link-click script leaves its call's outcome to them.
LINKS_PAGE = r"""
const box = document.createElement("div");
box.style.cssText = "position:fixed;left:0;top:0;z-index:2147483647;background:#fff;" +
  "padding:8px;display:flex;flex-direction:column;gap:4px;font:14px sans-serif";
const add = (id, href, target, parent = box) => {
  const link = document.createElement("a");
  link.id = id;
  link.textContent = id;
  link.setAttribute("href", href);
  if (target) link.target = target;
  parent.appendChild(link);
  return link;
};
add("blank-https", "https://example.com/blank?q=1", "_blank");
add("plain-http", "http://example.com/ctrl", null);
add("plain-https", "https://example.com/shift", null);
add("blank-ftp", "ftp://example.com/file.txt", "_blank");
add("blank-file", "file:///etc/hostname", "_blank");
const host = document.createElement("div");
box.appendChild(host);
add("in-shadow", "https://example.com/shadow", "_blank", host.attachShadow({ mode: "open" }));
const outer = add("with-span", "https://example.com/span", "_blank");
outer.textContent = "";
const span = document.createElement("span");
span.id = "span-in-link";
span.textContent = "span in a link";
outer.appendChild(span);
add("unparsable", "http://[not-an-address/", "_blank");
add("page-prevents", "https://example.com/prevented", "_blank")
  .addEventListener("click", (event) => event.preventDefault());
add("page-stops", "https://example.com/stopped", "_blank")
  .addEventListener("click", (event) => event.stopPropagation());
add("keyboard", "https://example.com/keyboard", "_blank");
add("mailto", "mailto:someone@example.com?subject=Hello%20there", "_blank");
add("tel", "tel:+1-555-0100", "_blank");
add("sentinel", "https://example.com/sentinel", "_blank");
document.body.appendChild(box);
window.__clicks = [];
window.addEventListener("click", (event) => window.__clicks.push({
  prevented: event.defaultPrevented, button: event.button, ctrl: event.ctrlKey,
  shift: event.shiftKey, alt: event.altKey, meta: event.metaKey }));
window.__rejections = [];
window.addEventListener("unhandledrejection",
  (event) => window.__rejections.push(String(event.reason)));
"""

# The middle of an element in the view, looked up in the document and in open shadow roots.
WHERE = r"""
const find = (root, id) => {
  const found = root.getElementById(id);
  if (found) return found;
  for (const element of root.querySelectorAll("*"))
    if (element.shadowRoot) {
      const inner = find(element.shadowRoot, id);
      if (inner) return inner;
    }
  return null;
};
const rect = find(document, arguments[0]).getBoundingClientRect();
return [Math.round(rect.left + rect.width / 2), Math.round(rect.top + rect.height / 2)];
"""


class RecordedHandlerCase(DriverTestCase):
    """The program with a recorder registered as the default handler of the four schemes and
    of folders."""

    def program_env(self):
        # Written here, before the driver starts the program: GIO reads the entries once.
        self.opened_path = os.path.join(self.sandbox, "opened.txt")
        recorder = self.write_script("recorder", f'printf "%s\\n" "$1" >> "{self.opened_path}"\n')
        applications = os.path.join(self.xdg_data_home, "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, DESKTOP_ENTRY), "w") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Address recorder\n"
                        f"Exec={recorder} %u\nNoDisplay=true\nMimeType="
                        + "".join(f"{kind};" for kind in HANDLED_TYPES) + "\n")
        with open(os.path.join(self.xdg_config_home, "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\n" + "".join(
                f"{kind}={DESKTOP_ENTRY}\n" for kind in HANDLED_TYPES))
        return super().program_env()

    def setUp(self):
        super().setUp()
        self.xdotool = require_tool("xdotool", "xdotool")
        self.window = str(self.wait_for_window())

    def opened(self):
        if not os.path.exists(self.opened_path):
            return []
        with open(self.opened_path, encoding="utf-8") as stream:
            return stream.read().splitlines()

    def windows(self):
        return x11.find_windows(self.display, ".*")

    def x(self, *args):
        subprocess.run([self.xdotool, *map(str, args)], env={"DISPLAY": self.display},
                       check=True, timeout=15)

    def click(self, element_id, button=1, modifier=None):
        x, y = self.execute(WHERE, element_id)
        if modifier == "meta":
            self.meta_click(x, y)
            return
        self.x("mousemove", "--window", self.window, x, y)
        if modifier:
            self.x("keydown", modifier, "click", button, "keyup", modifier)
        else:
            self.x("click", button)

    def meta_click(self, x, y):
        """GTK sets no Meta flag on X pointer events whatever key is held, so this click comes
        through the driver's input actions, which hand the engine the modifier itself."""
        pause = {"type": "pause", "duration": 0}
        self.driver.command("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": "\ue03d"}, pause, pause, pause,
                {"type": "keyUp", "value": "\ue03d"}]},
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [pause, {"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                         {"type": "pointerDown", "button": 0},
                         {"type": "pointerUp", "button": 0}, pause]}]})
        self.driver.command("DELETE", "/actions")

    def close_popup(self, windows):
        """Waits for the one titled window that is not among windows and closes it; every window
        the toolkit made for it goes with it."""
        popup = self.wait_until(lambda: (lambda new: new if len(new) == 1 else None)(
            [window for window in self.windows()
             if window not in windows and x11.window_name(self.display, window)]),
            message="a pop-up window")[0]
        x11.request_close(self.display, popup)
        self.wait_until(lambda: self.windows() == windows, message="the pop-up closed")

    def wait_for_opened(self, count):
        return self.wait_until(lambda: len(self.opened()) >= count and self.opened(),
                               message=f"{count} addresses at the recorder")


class ExternalLinksTest(RecordedHandlerCase):

    def setUp(self):
        super().setUp()
        self.assertEqual(self.driver.current_url, LAUNCHER_URL)
        self.execute(LINKS_PAGE)

    def test_clicks_reach_the_default_handler_or_stay_with_the_web_view(self):
        # (what, link, button, modifier, address the handler gets or None, what the click carried)
        cases = [
            ("plain click, _blank https", "blank-https", 1, None,
             "https://example.com/blank?q=1", {"prevented": True}),
            ("Ctrl-click without a target", "plain-http", 1, "ctrl",
             "http://example.com/ctrl", {"prevented": True, "ctrl": True}),
            ("Shift-click without a target", "plain-https", 1, "shift",
             "https://example.com/shift", {"prevented": True, "shift": True}),
            ("Meta-click, _blank https", "blank-https", 1, "meta", None,
             {"prevented": False, "meta": True, "alt": False}),
            ("Alt-click, _blank https", "blank-https", 1, "alt", None,
             {"prevented": False, "alt": True}),
            ("middle button, _blank https", "blank-https", 2, None, None, None),
            ("_blank ftp", "blank-ftp", 1, None, None, {"prevented": False}),
            ("_blank file", "blank-file", 1, None, None, {"prevented": False}),
            ("link in an open shadow root", "in-shadow", 1, None,
             "https://example.com/shadow", {"prevented": True}),
            ("span inside a link", "span-in-link", 1, None,
             "https://example.com/span", {"prevented": True}),
            ("href that does not parse", "unparsable", 1, None, None, {"prevented": False}),
            ("page listener prevents default", "page-prevents", 1, None, None,
             {"prevented": True}),
            ("page listener stops propagation", "page-stops", 1, None, None, None),
            ("_blank mailto", "mailto", 1, None,
             "mailto:someone@example.com?subject=Hello%20there", {"prevented": True}),
            ("_blank tel", "tel", 1, None, "tel:+1-555-0100", {"prevented": True}),
        ]
        # Left to the web view, these open a pop-up window (closed again before the next click).
        opens_a_popup = {"Meta-click, _blank https", "Alt-click, _blank https",
                         "middle button, _blank https", "href that does not parse",
                         "page listener stops propagation"}
        windows = self.windows()
        for what, link, button, modifier, address, carried in cases:
            with self.subTest(what):
                before = len(self.opened())
                self.execute("window.__clicks = [];")
                self.click(link, button, modifier)
                if what in opens_a_popup:
                    self.close_popup(windows)
                if address is None:
                    # Nothing of its own reaches the handler: the sentinel clicked after it is
                    # the next and only address there.
                    self.click("sentinel")
                    expected = [SENTINEL]
                else:
                    expected = [address]
                # Once the handler has an address, the clicks before it have been dispatched.
                opened = self.wait_for_opened(before + 1)[before:]
                clicks = self.execute("return window.__clicks;")
                if carried is None:
                    # The window never sees this click (auxclick, or propagation stopped).
                    self.assertEqual(len(clicks), 1 if address is None else 0, clicks)
                else:
                    seen = clicks[0]
                    self.assertEqual({key: seen[key] for key in carried}, carried, seen)
                    self.assertEqual(seen["button"], 0, seen)
                self.assertEqual(opened, expected)
                self.assertEqual(self.driver.current_url, LAUNCHER_URL)
                self.assertEqual(self.windows(), windows)
        self.assertEqual(self.execute("return window.__rejections;"), [])

    def test_keyboard_activation_of_a_focused_link(self):
        self.execute("document.getElementById('keyboard').focus();")
        self.x("windowfocus", "--sync", self.window)
        self.x("key", "Return")
        self.assertEqual(self.wait_for_opened(1), ["https://example.com/keyboard"])
        self.assertEqual(self.execute("return window.__clicks;"),
                         [{"prevented": True, "button": 0, "ctrl": False, "shift": False,
                           "alt": False, "meta": False}])
        self.assertEqual(self.driver.current_url, LAUNCHER_URL)

    def test_calls_from_the_launcher(self):
        folder = os.path.join(self.home, "shown folder é")
        os.makedirs(folder)
        shown = os.path.join(folder, "item.txt")
        open(shown, "w").close()
        cases = [
            (["plugin:opener|reveal_item_in_dir", {"paths": [shown]}], ["ok", None]),
            (["plugin:opener|reveal_item_in_dir", {"paths": []}], ["ok", None]),
            (["plugin:opener|reveal_item_in_dir", {"paths": [shown + ".missing"]}],
             ["err", "path doesn't exist"]),
            (["plugin:opener|reveal_item_in_dir", {"paths": [""]}],
             ["err", "cannot make an empty path absolute"]),
            (["plugin:opener|reveal_item_in_dir", {"paths": ["/"]}],
             ["err", "Path doesn't have a parent: /"]),
            (["plugin:opener|open_url", {"url": "HTTPS://example.com/"}],
             ["err", "Not allowed to open url HTTPS://example.com/"]),
            (["plugin:opener|open_url", {"url": "https://example.com/", "with": "firefox"}],
             ["err", "Not allowed to open url https://example.com/ with firefox"]),
            (["plugin:opener|open_url", {}],
             ["err", "invalid args `url` for command `open_url`: "
                     "command open_url missing required key url"]),
            (["plugin:opener|open_path", {"path": folder}],
             ["err", "Command plugin:opener|open_path not allowed by ACL"]),
        ]
        answers = self.call_all([call for call, _ in cases])
        for (call, expected), answer in zip(cases, answers):
            self.assertEqual(answer, expected, call)
        # The one call that reached the desktop: no file manager answers on this test's bus,
        # so the item's folder was opened with the folder handler (GIO hands a local file's
        # path to a %u program).
        self.assertEqual(self.wait_for_opened(1), [folder])


class HostedApplicationLinksTest(RecordedHandlerCase):
    hosted_app = True

    def test_blank_https_click_opens_nothing(self):
        hosted = f"{self.hosted_app_origin}/app/?cvn_lang=en"
        self.driver.navigate(hosted)
        self.wait_until(lambda: self.execute("return location.href") == hosted,
                        message="the stand-in's page")
        self.execute(LINKS_PAGE)
        windows = self.windows()
        self.click("blank-https")
        # The script took the click and called open_url; the policy refused the call.
        self.assertEqual(
            self.wait_until(lambda: self.execute("return window.__rejections;"),
                            message="the refused call"),
            ["Command plugin:opener|open_url not allowed by ACL"])
        self.assertEqual(self.execute("return window.__clicks;")[0]["prevented"], True)
        self.assertEqual(self.execute("return location.href"), hosted)
        self.assertEqual(self.windows(), windows)
        # Back on a local page the handler works, and what it got is only that page's address.
        self.driver.navigate(LAUNCHER_URL)
        self.wait_until_loaded()
        self.execute(LINKS_PAGE)
        self.click("sentinel")
        self.assertEqual(self.wait_for_opened(1), [SENTINEL])


if __name__ == "__main__":
    unittest.main()
