"""Menus and pictures the launcher makes through the bridge. Menus are the system's own: a pop-up
menu placed at the page's point or at the pointer, a window's menu bar that takes its height from
the page, items chosen with real keys and reported to the page as the event "corvane://menu" (the
stand-in records the script that delivers it), nothing for a menu dismissed. Pictures are made
from pixels and decoded from PNG and icon bytes by the system's decoder."""

import json
import os
import struct
import subprocess
import unittest
import zlib

from harness import x11
from harness.icon_file import decode_png
from harness.processes import require_tool
from wine_harness.case import WineTestCase, bridge_message

MENU_EVENT = "corvane://menu"
POST_TIMEOUT = 20000  # ms: an answer that takes longer is reported as a timed-out wait


def request(number, command, args=None):
    """A bridge request from the launcher page and a wait for its answer: requests go one at a
    time, so resource ids are handed out in the plan's order."""
    return [bridge_message(number, command, args),
            {"waitForPosts": number, "timeout": POST_TIMEOUT}]


def plan_of(*groups):
    steps = []
    for group in groups:
        steps += group if isinstance(group, list) else [group]
    return {"steps": steps}


def listen_for_menus(number):
    return request(number, "plugin:event|listen",
                   {"event": MENU_EVENT, "target": None, "handler": 7})


def menu_events(journal):
    """The payloads of "corvane://menu" events delivered to the page, in order."""
    return [payload for _, payload in journal.delivered({MENU_EVENT})]


def png(width, height, rgba):
    """A PNG of 8-bit RGBA pixels, rows from the top."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    stride = width * 4
    rows = b"".join(b"\0" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                               0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ico(*pictures):
    """An icon file of PNG pictures, given as (side, png bytes)."""
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    entries = b""
    for side, data in pictures:
        entries += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in pictures)


class MenuCase(WineTestCase):
    """Acting on menus with the keyboard, finding them on the screen, cueing the plan."""

    def keys(self, *names):
        self.xdotool("key", "--delay", 100, *names)

    def geometry(self, window_id):
        """(x, y, width, height) of the window on the screen, as the X server has it."""
        shown = self.xdotool("getwindowgeometry", "--shell", window_id)
        fields = dict(line.split("=", 1) for line in shown.split() if "=" in line)
        return tuple(int(fields[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))

    def position(self, window_id):
        return self.geometry(window_id)[:2]

    def shown_windows(self):
        return set(x11.find_windows(self.display, ".*"))

    def wait_for_popup(self, others):
        """The one window that appears besides `others`: the pop-up menu."""
        found = self.wait_until(lambda: self.shown_windows() - others, timeout=40,
                                message="a pop-up menu to appear")
        self.assertEqual(len(found), 1, f"one pop-up menu, got windows {found}")
        return found.pop()

    def wait_for_answer(self, number):
        return self.wait_until(lambda: self.journal.answers().get(number), timeout=40,
                               message=f"the answer to request {number}")

    def cue(self, name):
        """A file the plan waits for ({"waitForFile": ...}), made by cue_given()."""
        path = os.path.join(self.artifact_dir, name + ".cue")
        if os.path.exists(path):
            os.remove(path)
        return {"waitForFile": self.prefix.windows_path(path), "timeout": 60000}

    def cue_given(self, name):
        open(os.path.join(self.artifact_dir, name + ".cue"), "w").close()

    def finish(self, process):
        status = self.wait_for_exit(process, self.program_timeout)
        self.assertEqual(status, 0, process.read_stderr()[-3000:])
        self.assertEqual(self.journal.events("waitTimedOut"), [], "a wait of the plan timed out")
        self.assertEqual(self.journal.events("planError"), [])


class MenuTest(MenuCase):

    def test_popup_at_the_pages_point_chosen_with_keys(self):
        plan = plan_of(
            listen_for_menus(1),
            # Resource ids: the menu 1, its items 2 and 3.
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "MenuItem", "id": "open", "text": "Open"},
                {"kind": "MenuItem", "id": "save", "text": "Save & close",
                 "accelerator": "CmdOrCtrl+S"},
            ]}}),
            request(3, "plugin:window|inner_position"),
            request(4, "plugin:menu|popup", {"rid": 1, "at": {"x": 40, "y": 30}}),
            {"waitForScript": MENU_EVENT, "timeout": 60000},
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        popup = self.wait_for_popup({main, *self.shown_windows()})
        # CSS pixels at 96 dpi are physical pixels, counted from the page's (the client's) corner.
        inner = self.wait_for_answer(3)["value"]
        self.assertEqual(self.position(popup), (inner["x"] + 40, inner["y"] + 30))
        self.screenshot("popup")
        self.keys("Down", "Down", "Return")
        self.finish(process)

        got = self.journal.answers()
        self.assertEqual(got[1], {"ok": True, "value": 7})
        self.assertEqual(got[2], {"ok": True, "value": [1, "1"]})
        self.assertEqual(got[4], {"ok": True, "value": None})
        self.assertEqual(menu_events(self.journal), [{"id": "save", "rid": 3}])

    def test_dismissed_popup_reports_nothing(self):
        # At the pointer this time; the second menu is asked for only once the first is gone.
        dismissed = self.cue("dismissed")
        plan = plan_of(
            listen_for_menus(1),
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "MenuItem", "id": "first", "text": "First"},
                {"kind": "Check", "id": "second", "text": "Second", "checked": True},
            ]}}),
            request(3, "plugin:window|cursor_position"),
            request(4, "plugin:menu|popup", {"rid": 1}),
            dismissed,
            request(5, "plugin:menu|popup", {"rid": 1}),
            # The second menu's choice, not just any menu event.
            {"waitForScript": '"id":"second"', "timeout": 60000},
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        others = {main, *self.shown_windows()}
        popup = self.wait_for_popup(others)
        pointer = self.wait_for_answer(3)["value"]
        self.assertEqual(self.position(popup), (pointer["x"], pointer["y"]))
        self.keys("Escape")
        self.wait_until(lambda: popup not in self.shown_windows(), timeout=20,
                        message="the pop-up menu to close")
        self.cue_given("dismissed")
        self.wait_for_popup(others)
        self.keys("Down", "Down", "Return")
        self.finish(process)
        # Only the second menu's choice: the first one, dismissed, reported nothing.
        self.assertEqual(menu_events(self.journal), [{"id": "second", "rid": 3}])

    def test_window_closed_under_an_open_popup(self):
        shown = self.cue("shown")
        plan = plan_of(
            listen_for_menus(1),
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "MenuItem", "id": "only", "text": "Only"}]}}),
            request(3, "plugin:menu|popup", {"rid": 1}),
            shown,
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_for_popup({main, *self.shown_windows()})
        self.cue_given("shown")
        # The menu goes with its window; the program ends as usual and reports no choice.
        self.finish(process)
        self.assertEqual(menu_events(self.journal), [])

    def test_menu_bar_takes_its_height_from_the_page(self):
        plan = plan_of(
            listen_for_menus(1),
            # The bar 1, its submenu 2 with the items 3 and 4.
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "Submenu", "text": "File", "items": [
                    {"kind": "MenuItem", "id": "new", "text": "New"},
                    {"kind": "Check", "id": "wrap", "text": "Wrap lines"},
                ]},
            ]}}),
            request(3, "plugin:window|inner_position"),
            request(4, "plugin:webview|webview_size"),
            request(5, "plugin:menu|set_as_window_menu", {"rid": 1}),
            request(6, "plugin:window|inner_position"),
            request(7, "plugin:webview|webview_size"),
            {"waitForScript": MENU_EVENT, "timeout": 60000},
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_for_answer(7)
        got = self.journal.answers()
        before, after = got[3]["value"], got[6]["value"]
        size_before, size_after = got[4]["value"], got[7]["value"]
        self.assertEqual(got[5], {"ok": True, "value": None})
        bar_height = after["y"] - before["y"]
        self.assertGreater(bar_height, 0, "the page moved down under the bar")
        self.assertEqual(after["x"], before["x"])
        self.assertEqual(size_after, {"width": size_before["width"],
                                      "height": size_before["height"] - bar_height})
        bounds = [event["value"] for event in self.journal.events("controllerPut")
                  if event["property"] == "Bounds"]
        self.assertEqual(bounds[-1], {"left": 0, "top": 0, "right": size_after["width"],
                                      "bottom": size_after["height"]})

        # "File" is the bar's first title, just above the page's left corner.
        left, top = self.position(main)
        others = {main, *self.shown_windows()}
        self.click(main, before["x"] - left + 12, before["y"] - top + bar_height // 2)
        self.wait_for_popup(others)
        self.keys("Down", "Down", "Return")
        self.finish(process)
        self.assertEqual(menu_events(self.journal), [{"id": "wrap", "rid": 4}])


    def test_menu_bar_follows_changes_to_its_items(self):
        plan = plan_of(
            listen_for_menus(1),
            # The bar 1, its submenu 2 with the items 3 and 4.
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "Submenu", "text": "File", "items": [
                    {"kind": "MenuItem", "id": "new", "text": "New"},
                    {"kind": "MenuItem", "id": "old", "text": "Old"},
                ]},
            ]}}),
            request(3, "plugin:window|inner_position"),
            request(4, "plugin:menu|set_as_window_menu", {"rid": 1}),
            request(5, "plugin:window|inner_position"),
            # Changed in the bar as shown: "File" holds Old (renamed) and Later (item 5).
            request(6, "plugin:menu|append",
                    {"rid": 2, "items": [{"kind": "MenuItem", "id": "later", "text": "Later"}]}),
            request(7, "plugin:menu|remove", {"rid": 2, "item": 3}),
            request(8, "plugin:menu|set_text", {"rid": 4, "text": "Older"}),
            {"waitForScript": MENU_EVENT, "timeout": 60000},
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_for_answer(8)
        got = self.journal.answers()
        self.assertEqual([got[n] for n in (6, 7, 8)], [{"ok": True, "value": None}] * 3)
        bar_height = got[5]["value"]["y"] - got[3]["value"]["y"]

        # The second item of "File" is the one added after the bar was shown; had the bar kept
        # its first items, it would be "Old".
        left, top = self.position(main)
        others = {main, *self.shown_windows()}
        self.click(main, got[3]["value"]["x"] - left + 12,
                   got[3]["value"]["y"] - top + bar_height // 2)
        self.wait_for_popup(others)
        self.keys("Down", "Down", "Return")
        self.finish(process)
        self.assertEqual(menu_events(self.journal), [{"id": "later", "rid": 5}])
        self.assertNotIn("menu bar not updated", process.read_stderr())

    def test_icon_item_shows_its_picture(self):
        # 32 x 32: the left half opaque red, the right half transparent blue. Shrunk to the
        # 16-pixel icon size, 8 x 16 red pixels remain, and no blue may show through: the colour
        # under zero alpha is gone once premultiplied. (Wine draws menu bitmaps without their
        # alpha, so the transparent half shows black there; Windows blends it.)
        side = 32
        picture = []
        for _ in range(side):
            for x in range(side):
                picture += [255, 0, 0, 255] if x < side // 2 else [0, 0, 255, 0]
        seen = self.cue("seen")
        plan = plan_of(
            request(1, "plugin:image|new", {"rgba": picture, "width": side, "height": side}),
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "Icon", "id": "picture", "text": "Picture", "icon": 1},
                {"kind": "MenuItem", "id": "plain", "text": "Plain"},
            ]}}),
            request(3, "plugin:menu|popup", {"rid": 2, "at": {"x": 10, "y": 10}}),
            seen,
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        popup = self.wait_for_popup({main, *self.shown_windows()})
        path = self.artifact_path("icon-menu.png")
        completed = subprocess.run(
            [require_tool("import", "imagemagick"), "-display", self.display, "-window",
             str(popup), "PNG32:" + path], capture_output=True, text=True, timeout=30)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        with open(path, "rb") as stream:
            _, _, pixels = decode_png(stream.read())
        colours = [tuple(pixels[at:at + 3]) for at in range(0, len(pixels), 4)]
        self.assertEqual(colours.count((255, 0, 0)), 8 * 16)
        self.assertEqual([c for c in colours if c[2] > 128 and c[0] < 64 and c[1] < 64], [])
        self.keys("Escape")
        self.wait_until(lambda: popup not in self.shown_windows(), timeout=20,
                        message="the pop-up menu to close")
        self.cue_given("seen")
        self.finish(process)
        self.assertEqual(self.journal.answers()[2], {"ok": True, "value": [2, "2"]})
        self.assertEqual(menu_events(self.journal), [])


class PictureTest(WineTestCase):

    def test_pictures_from_pixels_and_from_bytes(self):
        # Straight alpha: colour under partial transparency must come back unchanged.
        pixels = [255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0]
        large = [200, 100, 50, 255] * 16
        icon = ico((2, png(2, 2, [9] * 16)), (4, png(4, 4, large)), (3, png(3, 3, [7] * 36)))
        huge = png(2, 2, pixels).replace(struct.pack(">II", 2, 2), struct.pack(">II", 9000, 9000),
                                         1)
        plan = plan_of(
            request(1, "plugin:image|new", {"rgba": pixels, "width": 2, "height": 2}),
            request(2, "plugin:image|rgba", {"rid": 1}),
            request(3, "plugin:image|size", {"rid": 1}),
            request(4, "plugin:image|from_bytes", {"bytes": list(png(2, 2, pixels))}),
            request(5, "plugin:image|rgba", {"rid": 2}),
            request(6, "plugin:image|size", {"rid": 2}),
            request(7, "plugin:image|from_bytes", {"bytes": list(icon)}),
            request(8, "plugin:image|size", {"rid": 3}),
            request(9, "plugin:image|rgba", {"rid": 3}),
            request(10, "plugin:image|from_bytes", {"bytes": list(b"GIF89a\1\0\1\0\0\0\0")}),
            request(11, "plugin:image|from_bytes", {"bytes": list(huge)}),
            request(12, "plugin:image|from_bytes", {"bytes": list(png(2, 2, pixels)[:-30])}),
            {"close": True})
        self.install_runtime()
        self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [], "an answer never came")
        got = self.journal.answers()
        self.assertEqual(got[1], {"ok": True, "value": 1})
        self.assertEqual(got[2], {"ok": True, "value": pixels})
        self.assertEqual(got[3], {"ok": True, "value": {"width": 2, "height": 2}})
        self.assertEqual(got[4], {"ok": True, "value": 2})
        self.assertEqual(got[5], {"ok": True, "value": pixels})
        self.assertEqual(got[6], {"ok": True, "value": {"width": 2, "height": 2}})
        self.assertEqual(got[7], {"ok": True, "value": 3})
        self.assertEqual(got[8], {"ok": True, "value": {"width": 4, "height": 4}})
        self.assertEqual(got[9], {"ok": True, "value": large})
        self.assertEqual(got[10], {"ok": False,
                                   "error": "could not decode image: not a PNG or ICO picture"})
        self.assertEqual(got[11], {"ok": False, "error": "image too large: 9000x9000 pixels, the "
                                                         "limit is 33554432"})
        self.assertFalse(got[12]["ok"])
        self.assertTrue(got[12]["error"].startswith("could not decode image: "), got[12])


if __name__ == "__main__":
    unittest.main()
