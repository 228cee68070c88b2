"""What a page's own title bar and edit menu ask of the window and the engine: maximize and
restore, the pointer's position, the inspector, and predefined menu items that edit (by typing
their keys into the engine's window), minimize and close, which act without telling the page."""

import unittest

from test_menus import MENU_EVENT, MenuCase, menu_events, plan_of, request

VK_A = 0x41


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


if __name__ == "__main__":
    unittest.main()
