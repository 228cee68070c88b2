"""What a page's own title bar and edit menu ask of the window and the engine: maximize and
restore, the pointer's position, the inspector, and predefined menu items that edit (by typing
their keys into the engine's window), minimize and close, which act without telling the page.
And what a page's element in fullscreen asks of it: the window fills its monitor without a frame
and gets back its place, size and maximized state afterwards; Escape leaves fullscreen; the
engine's browser keys stay the engine's; its context menus keep only what both systems offer."""

import unittest

from test_menus import MENU_EVENT, MenuCase, menu_events, plan_of, request

VK_A = 0x41
VK_ESCAPE = 0x1B
VK_LEFT = 0x25
VK_F5 = 0x74
WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000


class WindowActionsTest(MenuCase):

    def test_maximize_pointer_and_inspector(self):
        moved = self.cue("moved")
        plan = plan_of(
            request(1, "plugin:window|internal_toggle_maximize"),
            request(2, "plugin:window|is_maximized"),
            request(3, "plugin:window|internal_toggle_maximize"),
            request(4, "plugin:window|is_maximized"),
            moved,
            request(5, "plugin:window|cursor_position"),
            request(6, "plugin:webview|internal_toggle_devtools"),
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.xdotool("mousemove", 321, 234)
        self.cue_given("moved")
        self.finish(process)
        got = self.journal.answers()
        self.assertEqual([got[n] for n in (1, 2, 3, 4)],
                         [{"ok": True, "value": None}, {"ok": True, "value": True},
                          {"ok": True, "value": None}, {"ok": True, "value": False}])
        self.assertEqual(got[5], {"ok": True, "value": {"x": 321, "y": 234}})
        self.assertEqual(got[6], {"ok": True, "value": None})
        # Opened on the page's call, with the engine's setting allowing it first.
        settings = [event for event in self.journal.events()
                    if event["event"] == "openDevTools"
                    or (event["event"] == "setting" and event["name"] == "AreDevToolsEnabled")]
        self.assertEqual([(event["event"], event.get("value")) for event in settings][-2:],
                         [("setting", True), ("openDevTools", None)])
        self.assertEqual(len(self.journal.events("openDevTools")), 1)

    def test_predefined_items_act_without_telling_the_page(self):
        chosen = self.cue("chosen")
        plan = plan_of(
            request(1, "plugin:event|listen", {"event": MENU_EVENT, "target": None, "handler": 7}),
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "Predefined", "item": "Copy"},
                {"kind": "Predefined", "item": "SelectAll"},
                {"kind": "Predefined", "item": "Separator"},
                {"kind": "Predefined", "item": "CloseWindow"},
            ]}}),
            request(3, "plugin:menu|popup", {"rid": 1}),
            chosen,
            request(4, "plugin:menu|popup", {"rid": 1}))
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        others = {main, *self.shown_windows()}
        self.wait_for_popup(others)
        self.keys("Down", "Down", "Return")
        self.wait_until(lambda: self.journal.engine_keys(VK_A, byProgram=True), timeout=30,
                        message="Ctrl+A typed into the engine's window")
        self.cue_given("chosen")
        # The separator is skipped: the third step down is the close item, which ends the program
        # as the close button does, with no close step in the plan.
        self.wait_for_popup(others)
        self.keys("Down", "Down", "Down", "Return")
        self.finish(process)
        self.assertEqual(menu_events(self.journal), [])
        (typed,) = self.journal.engine_keys(VK_A, byProgram=True)
        self.assertTrue(typed["control"], typed)
        scripts = [event["script"] for event in self.journal.events("executeScript")]
        self.assertEqual([script for script in scripts if "execCommand" in script], [])



class PageFullScreenTest(MenuCase):

    def placements(self):
        """What the stand-in recorded of the window, by step: ("placement" or the fullscreen
        state reported, the window's description)."""
        found = []
        for event in self.journal.events():
            if event["event"] == "windowPlacement":
                found.append(("placement", event))
            elif event["event"] == "fullScreenChanged":
                self.assertEqual(event["handlers"], 1, event)
                found.append((event["holds"], event["window"]))
        return found

    def assert_fills_monitor(self, window):
        self.assertEqual(window["rect"], window["monitor"], window)
        self.assertEqual(window["style"] & (WS_CAPTION | WS_THICKFRAME), 0, window)

    def assert_given_back(self, window, before):
        for key in ("rect", "style", "extendedStyle", "maximized"):
            self.assertEqual(window[key], before[key], f"{key}: {window} after {before}")

    def test_the_window_fills_its_monitor_and_gets_its_place_back(self):
        plan = plan_of(
            {"windowPlacement": True},
            {"fullScreen": True},
            {"fullScreen": True},  # reported again: the first saved place stays
            {"fullScreen": False},
            request(1, "plugin:window|internal_toggle_maximize"),
            {"windowPlacement": True},
            {"fullScreen": True},
            {"fullScreen": False},
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.finish(process)
        (_, normal), (entered, full), (again, still), (left, back), \
            (_, maximized), (entered_max, full_max), (left_max, back_max) = self.placements()
        self.assertEqual((entered, again, left, entered_max, left_max),
                         (True, True, False, True, False))
        self.assertTrue(normal["style"] & WS_CAPTION, normal)
        self.assertFalse(normal["maximized"], normal)
        self.assertNotEqual(normal["rect"], normal["monitor"], "the window starts smaller")
        self.assert_fills_monitor(full)
        self.assertEqual(still, full)
        self.assert_given_back(back, normal)
        self.assertTrue(maximized["maximized"], maximized)
        self.assert_fills_monitor(full_max)
        self.assert_given_back(back_max, maximized)

    def test_escape_leaves_fullscreen_and_browser_keys_stay_the_engines(self):
        typed = self.cue("typed")
        plan = plan_of(
            {"windowPlacement": True},
            {"fullScreen": True},
            typed,
            # What the engine reports once the page has left fullscreen.
            {"waitForScript": "exitFullscreen", "timeout": 30000},
            {"fullScreen": False},
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_until(lambda: self.journal.events("fullScreenChanged"), timeout=40,
                        message="the page in fullscreen")
        left, top, width, height = self.geometry(main)
        self.xdotool("mousemove", left + width // 2, top + height // 2, "click", 1)
        self.wait_until(lambda: self.journal.events("moveFocus"), timeout=20,
                        message="the focus in the engine's window")
        self.keys("alt+Left", "F5", "ctrl+f", "ctrl+p")
        self.wait_until(lambda: self.journal.engine_keys(ord("P")), timeout=20, message="Ctrl+P")
        self.keys("Escape")
        self.wait_until(lambda: self.journal.engine_keys(VK_ESCAPE), timeout=20, message="Escape")
        self.cue_given("typed")
        self.finish(process)
        (_, normal), (_, full), (left_state, back) = self.placements()
        self.assert_fills_monitor(full)
        self.assertFalse(left_state)
        self.assert_given_back(back, normal)
        # The engine acts on its browser keys: each was offered and left unhandled.
        for key in (VK_LEFT, VK_F5, ord("F"), ord("P"), VK_ESCAPE):
            presses = [press for press in self.journal.engine_keys(key) if press["down"]]
            self.assertTrue(presses, f"key {key:#x} reached the engine")
            self.assertEqual([(p["offered"], p["handled"]) for p in presses],
                             [(True, False)] * len(presses), presses)
        # Nothing turned the engine's browser keys or its context menu off.
        switched_off = [event for event in self.journal.events("setting")
                        if event["name"] in ("AreBrowserAcceleratorKeysEnabled",
                                             "AreDefaultContextMenusEnabled")
                        and not event["value"]]
        self.assertEqual(switched_off, [])


SEPARATOR = 3


def menu_items(*names):
    return [{"name": "", "kind": SEPARATOR} if name == "-" else {"name": name, "kind": 0}
            for name in names]


class PageContextMenuTest(MenuCase):

    def test_the_engines_menus_keep_the_groups_both_systems_offer(self):
        # (the engine's proposal, what the user is shown): the names the engine gives its items.
        cases = [
            (("back", "forward", "reload", "-", "saveAs", "print", "-", "inspectElement"),
             ["back", "forward", "reload"]),
            (("openLinkInNewWindow", "copyLinkLocation", "-", "saveLinkAs", "-", "back"),
             ["openLinkInNewWindow", "copyLinkLocation", "", "saveLinkAs", "", "back"]),
            (("copyImage", "saveImageAs", "-", "cut", "copy", "paste", "-", "spellCheck"),
             ["copyImage", "saveImageAs", "", "cut", "copy", "paste", "", "spellCheck"]),
            # An item this program does not know stays as the engine made it.
            (("somethingNew", "-", "print"), ["somethingNew"]),
        ]
        plan = plan_of(*[{"contextMenu": menu_items(*proposed)} for proposed, _ in cases],
                       {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.finish(process)
        shown = self.journal.events("contextMenuShown")
        self.assertEqual([event["items"] for event in shown], [kept for _, kept in cases])
        # The edited menu is the engine's to show: the program takes none over.
        self.assertEqual([(event["handled"], event["handlers"]) for event in shown],
                         [(False, 1)] * len(cases))

    def test_an_older_runtime_shows_its_menu_as_it_is(self):
        plan = plan_of({"contextMenu": menu_items("back", "print")}, {"close": True})
        plan["noFrames"] = True  # a runtime that answers for no version past the first
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.finish(process)
        self.assertEqual(self.single("contextMenuShown")["items"], ["back", "print"])


if __name__ == "__main__":
    unittest.main()
