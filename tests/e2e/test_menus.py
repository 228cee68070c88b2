"""Menus, pictures and window actions that pages ask for, in the real program: the launcher page
builds native menus through window.__CORVANE__.menu, pops them up and hears the user's choice as
the event "corvane://menu"; the choices are real X key presses and clicks. Pictures go through
the image commands and come back pixel for pixel. Maximizing is seen from the window manager."""

import os
import struct
import subprocess
import zlib

from harness import DriverTestCase
from harness import x11
from harness.processes import require_tool

# Builds the menus every test here uses and starts recording the page's menu events; answers the
# resource ids by the items' own ids. One item of each kind, a disabled one, a separator and a
# submenu; "placed" and "blocked" are for clicks at known places.
BUILD_MENUS = r"""
const done = arguments[arguments.length - 1];
const api = window.__CORVANE__;
(async () => {
  window.__menuEvents = [];
  await api.event.listen("corvane://menu", (event) => window.__menuEvents.push(event.payload));
  const make = async (kind, options) => (await api.menu.new({ kind, options }))[0];
  const red = await api.image.new({ width: 16, height: 16,
    rgba: Array.from({ length: 256 }, () => [220, 30, 30, 255]).flat() });
  const rids = {};
  for (const [kind, options] of [
    ["MenuItem", { id: "open", text: "Open", accelerator: "CmdOrCtrl+O" }],
    ["MenuItem", { id: "off", text: "Not now", enabled: false }],
    ["Check", { id: "wrap", text: "Wrap lines", checked: false, accelerator: "Alt+F5" }],
    ["MenuItem", { id: "deep", text: "Deep item" }],
    ["Icon", { id: "red", text: "Red & white", icon: red }],
    ["MenuItem", { id: "here", text: "Here" }],
    ["MenuItem", { id: "blocked", text: "Blocked", enabled: false }],
    ["MenuItem", { id: "save", text: "Save", accelerator: "CmdOrCtrl+Shift+S" }],
    ["MenuItem", { id: "saveAll", text: "Save all", accelerator: "CmdOrCtrl+Shift+S" }],
    ["Check", { id: "autosave", text: "Save as you go", accelerator: "CmdOrCtrl+Shift+A" }],
  ]) rids[options.id] = await make(kind, options);
  rids.more = await make("Submenu", { id: "more", text: "More", items: [rids.deep] });
  const separator = await make("Predefined", { item: "Separator" });
  rids.main = await make("Menu", { items: [rids.open, rids.off, rids.wrap, separator, rids.more,
                                            rids.red] });
  rids.placed = await make("Menu", { items: [rids.here] });
  rids.blockedMenu = await make("Menu", { items: [rids.blocked] });
  rids.file = await make("Submenu", { id: "file", text: "File", items: [rids.save] });
  rids.edit = await make("Menu", { items: await Promise.all(
    ["SelectAll", "Copy", "Cut", "Paste", "Undo", "Redo"].map(
      (item) => make("Predefined", { item }))) });
  rids.closer = await make("Menu", { items: [await make("Predefined", { item: "CloseWindow" })] });
  rids.bar = await make("Menu", { items: [rids.file] });
  rids.otherBar = await make("Menu", { items: [
    await make("Submenu", { text: "Edit", items: [rids.saveAll, rids.autosave] })] });
  done(rids);
})().catch((error) => done({ error: String(error) }));
"""

POPUP = r"""
const [rid, at, done] = arguments;
window.__CORVANE__.menu.popup(at ? { rid, at } : { rid })
  .then(() => done("shown"), (error) => done("refused: " + error));
"""

# A point of a popped-up menu's first item, from the menu's top left corner.
FIRST_ITEM = (30, 12)


def png(width, height, rgba):
    """A PNG file of RGBA pixels (colour type 6, 8 bits, no filter)."""
    stride = width * 4
    raw = b"".join(b"\x00" + rgba[row * stride:(row + 1) * stride] for row in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class MenuCase(DriverTestCase):
    test_timeout = 60.0

    def setUp(self):
        super().setUp()
        self.xdotool = require_tool("xdotool", "xdotool")
        self.window = self.wait_for_window()
        self.rids = self.execute_async(BUILD_MENUS)
        self.assertNotIn("error", self.rids)

    def x(self, *args):
        subprocess.run([self.xdotool, *map(str, args)], env={"DISPLAY": self.display},
                       check=True, timeout=15)

    def popup(self, menu, at=None):
        self.assertEqual(self.execute_async(POPUP, self.rids[menu], at), "shown")

    def events(self):
        return self.execute("return window.__menuEvents;")

    def wait_for_events(self, count):
        return self.wait_until(lambda: len(self.events()) >= count and self.events(),
                               message=f"{count} menu events")

    def chosen(self, item):
        return {"id": item, "rid": self.rids[item]}


class PopupMenuTest(MenuCase):
    records_exit_status = True

    def test_keyboard_choices_report_the_item(self):
        # (what, keys, item reported or None): Down from nothing selects the first item that
        # can be chosen, so the disabled item and the separator are passed over.
        cases = [
            ("first item", ["Down", "Return"], "open"),
            ("past the disabled item to the check item", ["Down", "Down", "Return"], "wrap"),
            ("into the submenu", ["Down", "Down", "Down", "Right", "Return"], "deep"),
            ("the item with a picture, last", ["Up", "Return"], "red"),
            ("dismissed", ["Escape"], None),
            ("the check item again", ["Down", "Down", "Return"], "wrap"),
        ]
        expected = []
        for index, (what, keys, item) in enumerate(cases):
            with self.subTest(what):
                self.popup("main")
                if index == 0:
                    self.screenshot("popup-menu")
                self.x("key", "--delay", "80", *keys)
                if item is not None:
                    expected.append(self.chosen(item))
                    self.assertEqual(self.wait_for_events(len(expected)), expected)
        # Nothing came of the dismissed menu or of the disabled item, and no choice twice.
        self.assertEqual(self.events(), expected)
        # Chosen twice, the check item flipped twice.
        self.assertIs(self.execute_async(
            "const [rid, done] = arguments;"
            "window.__CORVANE__.menu.isChecked({ rid }).then(done, (e) => done(String(e)));",
            self.rids["wrap"]), False)

    def test_pointer_choices_at_a_place_and_at_the_pointer(self):
        # The pointer elsewhere first: a menu opened at the pointer would miss the click.
        self.x("mousemove", "--window", self.window, 500, 400)
        at = {"x": 120, "y": 80}
        self.popup("placed", at)
        self.x("mousemove", "--window", self.window, at["x"] + FIRST_ITEM[0],
               at["y"] + FIRST_ITEM[1])
        self.x("click", 1)
        self.assertEqual(self.wait_for_events(1), [self.chosen("here")])

        # A click on a disabled item chooses nothing.
        self.popup("blockedMenu", at)
        self.x("mousemove", "--window", self.window, at["x"] + FIRST_ITEM[0],
               at["y"] + FIRST_ITEM[1])
        self.x("click", 1, "key", "Escape")

        self.x("mousemove", "--window", self.window, 400, 300)
        self.popup("placed")
        self.x("mousemove_relative", FIRST_ITEM[0], FIRST_ITEM[1])
        self.x("click", 1)
        self.assertEqual(self.wait_for_events(2), [self.chosen("here")] * 2)
        self.assertEqual(self.events(), [self.chosen("here")] * 2)

    def test_cursor_position_is_the_pointer_on_the_screen(self):
        for x, y in ((345, 234), (17, 1001)):
            with self.subTest(f"{x},{y}"):
                self.x("mousemove", x, y)
                self.assertEqual(self.execute_async(
                    "const done = arguments[0];"
                    "window.__CORVANE__.window.cursorPosition().then(done, (e) => done(String(e)));"),
                    {"x": x, "y": y})

    def test_window_menu_bar_and_its_shortcut(self):
        height = lambda: self.execute("return window.innerHeight;")
        page = height()
        set_bar = ("const [rid, done] = arguments;"
                   "window.__CORVANE__.menu.setAsWindowMenu({ rid }).then(() => done(null),"
                   " (e) => done(String(e)));")
        self.execute_async(set_bar, self.rids["bar"])
        # The bar takes its room above the page.
        with_bar = self.wait_until(lambda: height() < page and height(),
                                   message="the page made room for the menu bar")
        # A second bar replaces the first, and only its shortcut is left.
        self.execute_async(set_bar, self.rids["otherBar"])
        self.screenshot("window-menu-bar")
        self.assertEqual(height(), with_bar)
        self.x("windowfocus", "--sync", self.window)
        self.x("key", "ctrl+shift+s")
        self.assertEqual(self.wait_for_events(1), [self.chosen("saveAll")])
        self.x("key", "ctrl+shift+a")
        # A choice made after the shortcuts comes after anything they caused: one report each,
        # and the check item flipped once.
        self.popup("placed")
        self.x("key", "Down", "Return")
        expected = [self.chosen("saveAll"), self.chosen("autosave"), self.chosen("here")]
        self.wait_for_events(len(expected))
        self.assertEqual(self.events(), expected)
        self.assertIs(self.execute_async(
            "const [rid, done] = arguments;"
            "window.__CORVANE__.menu.isChecked({ rid }).then(done, (e) => done(String(e)));",
            self.rids["autosave"]), True)

    def test_menu_bar_item_chosen_in_the_bar(self):
        self.assertIsNone(self.execute_async(
            "const [rid, done] = arguments;"
            "window.__CORVANE__.menu.setAsWindowMenu({ rid }).then(() => done(null),"
            " (e) => done(String(e)));", self.rids["bar"]))
        self.x("windowfocus", "--sync", self.window)
        # F10 opens the bar's first menu, File, whose first item is Save.
        self.x("key", "F10")
        self.screenshot("menu-bar-open")
        self.x("key", "Down", "Return")
        self.assertEqual(self.wait_for_events(1), [self.chosen("save")])

    def test_editing_items_act_on_the_focused_field(self):
        self.execute("""
            document.body.insertAdjacentHTML("afterbegin",
              '<div style="position:fixed;top:0;left:0;z-index:9;background:#fff">' +
              '<textarea id="source">cut me</textarea><input id="target"></div>');""")
        position = {"SelectAll": 1, "Copy": 2, "Cut": 3, "Paste": 4, "Undo": 5, "Redo": 6}
        # (what, field to focus first or None, items chosen one after another,
        #  the fields' values afterwards)
        cases = [
            ("copy", "source", ["SelectAll", "Copy"], ("cut me", "")),
            ("paste", "target", ["Paste"], ("cut me", "cut me")),
            ("undo", None, ["Undo"], ("cut me", "")),
            ("redo", None, ["Redo"], ("cut me", "cut me")),
            ("cut", "source", ["SelectAll", "Cut"], ("", "cut me")),
            ("paste over a selection", "target", ["SelectAll", "Paste"], ("", "cut me")),
        ]
        values = "return [source.value, target.value];"
        for what, field, items, expected in cases:
            with self.subTest(what):
                if field:
                    self.execute(f"document.getElementById('{field}').focus();")
                for item in items:
                    self.popup("edit")
                    self.x("key", "--delay", "40", *["Down"] * position[item], "Return")
                self.wait_until(lambda: self.execute(values) == list(expected),
                                message=f"{expected} after {items}")
        # Predefined items do their own thing and tell the page nothing.
        self.assertEqual(self.events(), [])

    def test_close_item_closes_the_window_as_its_close_button_does(self):
        self.popup("closer")
        self.x("key", "Down", "Return")
        # The window goes (with the menu, which it outlived by less than a turn of the loop),
        # and the program ends as after any close.
        self.assertEqual(self.wait_for_exit_status(), 0)


class ImageTest(DriverTestCase):
    test_timeout = 60.0

    def test_pictures_come_back_as_they_went_in(self):
        # Straight alpha on the way in and out: half-transparent pixels keep their colour.
        pixels = bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                        200, 100, 50, 128, 1, 2, 3, 4, 255, 255, 255, 255])
        on_disk = os.path.join(self.home, "picture.png")
        with open(on_disk, "wb") as stream:
            stream.write(png(3, 2, pixels))
        missing = os.path.join(self.home, "missing.png")
        made = self.call_all([
            ["plugin:image|new", {"rgba": list(pixels), "width": 3, "height": 2}],
            ["plugin:image|from_bytes", {"bytes": list(png(3, 2, pixels))}],
            ["plugin:image|from_path", {"path": on_disk}],
            ["plugin:image|from_path", {"path": missing}],
            ["plugin:image|new", {"rgba": list(pixels), "width": 2, "height": 2}],
        ])
        for answer in made[:3]:
            self.assertEqual(answer[0], "ok", answer)
        self.assertEqual(made[3][0], "err")
        self.assertTrue(made[3][1].startswith(f"could not read {missing}: "), made[3][1])
        self.assertEqual(made[4][0], "err")

        rids = [answer[1] for answer in made[:3]]
        read = self.call_all([["plugin:image|rgba", {"rid": rid}] for rid in rids]
                             + [["plugin:image|size", {"rid": rid}] for rid in rids])
        for rid, answer in zip(rids, read[:3]):
            self.assertEqual(answer, ["ok", list(pixels)], rid)
        for rid, answer in zip(rids, read[3:]):
            self.assertEqual(answer, ["ok", {"width": 3, "height": 2}], rid)

        closed = self.call_all([["plugin:resources|close", {"rid": rids[0]}]])
        self.assertEqual(closed, [["ok", None]])
        self.assertEqual(self.call_all([["plugin:image|rgba", {"rid": rids[0]}],
                                        ["plugin:image|size", {"rid": rids[1]}]]),
                         [["err", f"resource id {rids[0]} not found"],
                          ["ok", {"width": 3, "height": 2}]])


class WindowActionsTest(DriverTestCase):
    window_manager = True
    test_timeout = 60.0

    def test_toggle_maximize_as_the_window_manager_sees_it(self):
        window = self.wait_for_window()
        maximized = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
        self.assertFalse(maximized & set(x11.window_states(self.display, window)))
        toggle = ("const done = arguments[0];"
                  "window.__CORVANE__.window.internalToggleMaximize()"
                  ".then(() => done(null), (e) => done(String(e)));")
        is_maximized = ("const done = arguments[0];"
                        "window.__CORVANE__.window.isMaximized().then(done, (e) => done(String(e)));")
        for state in (True, False):
            with self.subTest("maximized" if state else "back"):
                self.assertIsNone(self.execute_async(toggle))
                self.wait_until(
                    lambda: (maximized <= set(x11.window_states(self.display, window))) == state,
                    message=f"_NET_WM_STATE {'with' if state else 'without'} the maximized pair")
                self.wait_until(lambda: self.execute_async(is_maximized) == state,
                                message="the program's own view of the window")
                if state:
                    self.screenshot("maximized")

    def test_inspector_opens_and_closes(self):
        toggle = ("const done = arguments[0];"
                  "window.__CORVANE__.webview.internalToggleDevtools()"
                  ".then(() => done(null), (e) => done(String(e)));")
        height = lambda: self.execute("return window.innerHeight;")
        page = height()
        # The engine docks its inspector below the page, which leaves the page less room.
        self.assertIsNone(self.execute_async(toggle))
        self.wait_until(lambda: height() < page, message="the inspector docked below the page")
        self.screenshot("inspector")
        self.assertIsNone(self.execute_async(toggle))
        self.wait_until(lambda: height() == page, message="the inspector closed")

if __name__ == "__main__":
    import unittest
    unittest.main()
