"""What the Windows program takes from the desktop around the page: files dragged from another
program (a real OLE drag onto the engine's window, whose own drop target the shell replaces), the
keys the engine offers the host first (menu-bar shortcuts), the keys the shell types into the
engine for an editing item, and the apps' light or dark setting (the title bar and `theme`).

The stand-in's engine window is a child of the program's window, as the runtime's is: it takes
the focus, offers accelerator-like keys to AcceleratorKeyPressed before its page, records every
key ("engineKey") and registers a drop target of its own that records what reaches it."""

import json
import os
import shutil
import time

from harness.processes import HarnessError, ManagedProcess
from test_menus import MenuCase, listen_for_menus, menu_events, plan_of, request
from wine_harness.case import WineSettings
from wine_harness.prefix import BASE_ENV, WINE

DRAG_EVENTS = ("corvane://drag-enter", "corvane://drag-over", "corvane://drag-drop",
               "corvane://drag-leave")
VK_CONTROL = 0x11
PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


def listen_for(first_request, names):
    steps = []
    for offset, name in enumerate(names):
        steps += request(first_request + offset, "plugin:event|listen",
                         {"event": name, "target": None, "handler": 10 + offset})
    return steps


class FileDropTest(MenuCase):
    """A drag program beside the window carries two files over the page (xdotool holds the
    button); the page hears enter with both paths, over, and drop; a drag that turns back is
    heard leaving; the engine's own drop target hears nothing of either."""

    def setUp(self):
        super().setUp()
        if not WineSettings.drag_files:
            self.skipTest("no drag program given (run_win32.py --drag-files)")
        # A space and a letter beyond ASCII: the paths come back as UTF-8.
        self.files = []
        for name in ("first file.txt", "second é.txt"):
            path = os.path.join(self.artifact_dir, name)
            with open(path, "w", encoding="utf-8") as stream:
                stream.write("not for the page\n")
            self.files.append(self.prefix.windows_path(path))

    def start_drag_program(self, name, at):
        process = ManagedProcess(
            [WINE, self.prefix.windows_path(WineSettings.drag_files), *map(str, at), *self.files],
            env=self.environment(), stdout_path=self.artifact_path(f"{name}.stdout"),
            stderr_path=self.artifact_path(f"{name}.stderr"))
        self.addCleanup(process.stop)
        self.wait_until(lambda: "ready" in self.output(name), timeout=60,
                        message="the drag program's window")
        return process

    def output(self, name):
        path = self.artifact_path(f"{name}.stdout")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as stream:
            return stream.read()

    def glide(self, start, end, steps=8):
        (x0, y0), (x1, y1) = start, end
        for step in range(1, steps + 1):
            self.xdotool("mousemove", round(x0 + (x1 - x0) * step / steps),
                         round(y0 + (y1 - y0) * step / steps))
            time.sleep(0.1)

    def drag(self, name, source_at, route):
        """Presses on the drag program's window, moves along `route` and lets go at its end."""
        process = self.start_drag_program(name, source_at)
        grab = (source_at[0] + 30, source_at[1] + 30)
        self.xdotool("mousemove", *grab)
        time.sleep(0.3)
        self.xdotool("mousedown", 1)
        time.sleep(0.3)
        at = grab
        for point in route:
            self.glide(at, point)
            at = point
            time.sleep(0.5)
        self.xdotool("mouseup", 1)
        self.wait_until(lambda: "dropped" in self.output(name) or "cancelled" in self.output(name),
                        timeout=30, message="the drag to end")
        self.wait_for_exit(process, 30)
        return self.output(name)

    def test_files_dropped_on_the_page_reach_listeners_and_not_the_engine(self):
        plan = plan_of(listen_for(1, DRAG_EVENTS), request(5, "plugin:window|inner_position"),
                       self.cue("dragged"), {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        client = self.wait_for_answer(5)["value"]
        engine = self.single("engineWindow")
        self.assertTrue(engine["dropTargetRegistered"], "the engine's window has its own target")
        left, top, width, height = self.geometry(main)
        page = (left + width // 2, top + height // 2)
        beside = (left + width + 40, top + 40)

        outcome = self.drag("drop", beside, [page, (page[0] + 15, page[1] + 10)])
        self.assertIn("dropped 1", outcome, "the shell answered the drop as a copy")
        outcome = self.drag("leave", beside, [page, (beside[0] + 30, beside[1] + 30)])
        self.assertNotIn("dropped 1", outcome)
        self.cue_given("dragged")
        self.finish(process)

        heard = self.journal.delivered(DRAG_EVENTS)
        names = [name for name, _ in heard if name != "corvane://drag-over"]
        self.assertEqual(names, ["corvane://drag-enter", "corvane://drag-drop",
                                 "corvane://drag-enter", "corvane://drag-leave"], heard)
        enter, drop = [payload for name, payload in heard
                       if name in ("corvane://drag-enter", "corvane://drag-drop")][:2]
        self.assertEqual(enter["paths"], self.files)
        self.assertEqual(drop["paths"], self.files)
        self.assertIn("corvane://drag-over", [name for name, _ in heard])
        # Physical pixels of the page area: the drop lands where the pointer let go.
        self.assertEqual((drop["position"]["x"], drop["position"]["y"]),
                         (page[0] + 15 - client["x"], page[1] + 10 - client["y"]))
        self.assertEqual(self.journal.events("engineDrop"), [],
                         "the engine's own target was reached")



    def test_windows_the_engine_makes_again_take_the_shells_target(self):
        # The browser process ends: the view is made again, and with it the engine's window.
        plan = plan_of({"processFailed": 0}, self.cue("dragged"), {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_until(lambda: len(self.journal.events("engineWindow")) == 2, timeout=40,
                        message="the engine's second window")
        self.wait_until(lambda: len(self.journal.events("navigate")) == 2, timeout=40,
                        message="the page loaded in the new view")
        left, top, width, height = self.geometry(main)
        page = (left + width // 2, top + height // 2)
        outcome = self.drag("drop", (left + width + 40, top + 40), [page])
        self.assertIn("dropped 1", outcome, "the shell's target answered the drop")
        self.cue_given("dragged")
        self.finish(process)
        self.assertEqual(self.journal.events("engineDrop"), [])


def menu_bar_plan(*more_menus):
    """Plan steps: the page listens for menu events and gives the window a bar whose File menu
    holds Save as (Ctrl+Shift+S): the bar is 1, File 2, Save 3, then `more_menus`."""
    return [listen_for_menus(1),
            request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                {"kind": "Submenu", "text": "File", "items": [
                    {"kind": "MenuItem", "id": "save", "text": "Save as",
                     "accelerator": "CmdOrCtrl+Shift+S"}]},
                *more_menus]}}),
            request(3, "plugin:menu|set_as_window_menu", {"rid": 1})]


class KeysTest(MenuCase):
    """Keys typed into the engine's window with xdotool go through the engine's offer to the
    host; editing items chosen from a page-built menu type their keys into the engine."""

    def test_menu_bar_shortcuts_take_the_engines_keys(self):
        # Edit 4 with Copy 5 besides.
        plan = plan_of(
            *menu_bar_plan({"kind": "Submenu", "text": "Edit", "items": [
                {"kind": "Predefined", "item": "Copy"}]}),
            self.cue("typed"),
            {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_for_answer(3)
        left, top, width, height = self.geometry(main)
        self.xdotool("mousemove", left + width // 2, top + height // 2, "click", 1)
        self.wait_until(lambda: self.journal.events("moveFocus"), timeout=20,
                        message="the focus in the engine's window")
        self.keys("ctrl+shift+s")
        self.wait_until(lambda: self.journal.engine_keys(ord("S")), timeout=20, message="Ctrl+Shift+S")
        self.keys("ctrl+k")
        self.wait_until(lambda: self.journal.engine_keys(ord("K")), timeout=20, message="Ctrl+K")
        self.keys("ctrl+c")
        self.wait_until(lambda: self.journal.engine_keys(ord("C")), timeout=20, message="Ctrl+C")
        time.sleep(1)  # room for keys the shell would type
        self.cue_given("typed")
        self.finish(process)

        (save,) = self.journal.engine_keys(ord("S"))
        self.assertEqual((save["control"], save["shift"], save["offered"], save["handled"]),
                         (True, True, True, True), save)
        self.assertEqual(menu_events(self.journal), [{"id": "save", "rid": 3}])
        (unclaimed,) = self.journal.engine_keys(ord("K"))
        self.assertEqual((unclaimed["offered"], unclaimed["handled"]), (True, False), unclaimed)
        # The Copy item's own keys go on to the engine, which copies; nothing is typed again.
        (copy,) = self.journal.engine_keys(ord("C"))
        self.assertEqual((copy["handled"], copy["byProgram"]), (False, False), copy)

    def test_keys_that_reach_the_window_itself_take_the_same_path(self):
        # The engine does not take the focus: the keys go to the program's own window.
        plan = plan_of(
            *menu_bar_plan(),
            self.cue("typed"),
            {"close": True})
        plan["engineTakesNoFocus"] = True
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.wait_for_answer(3)
        self.keys("ctrl+k", "ctrl+shift+s")
        self.wait_until(lambda: menu_events(self.journal), timeout=20,
                        message="the item's event")
        self.cue_given("typed")
        self.finish(process)
        self.assertEqual(menu_events(self.journal), [{"id": "save", "rid": 3}])
        self.assertEqual(self.journal.events("engineKey"), [], "the engine had no key")

    def test_editing_items_type_their_keys_into_the_engine(self):
        steps = [listen_for_menus(1),
                 request(2, "plugin:menu|new", {"kind": "Menu", "options": {"items": [
                     {"kind": "Predefined", "item": "Copy"},
                     {"kind": "Predefined", "item": "Paste"},
                     {"kind": "Predefined", "item": "SelectAll"}]}})]
        for number, item in enumerate(("copy", "paste", "all")):
            steps += request(3 + number, "plugin:menu|popup", {"rid": 1, "at": {"x": 30, "y": 30}})
            steps.append(self.cue(item))
        steps.append({"close": True})
        self.install_runtime()
        process = self.start_program(plan_of(*steps))
        main = self.wait_for_window(process=process)
        expected = {"copy": ord("C"), "paste": ord("V"), "all": ord("A")}
        for downs, item in enumerate(("copy", "paste", "all"), start=1):
            others = {main, *self.shown_windows()}
            popup = self.wait_for_popup(others)
            self.keys(*["Down"] * downs, "Return")
            self.wait_until(lambda: popup not in self.shown_windows(), timeout=20,
                            message="the menu to close")
            self.wait_until(lambda: self.journal.engine_keys(expected[item], byProgram=True), timeout=20,
                            message=f"the keys of {item} in the engine's window")
            self.cue_given(item)
        self.finish(process)

        for item, virtual_key in expected.items():
            (typed,) = self.journal.engine_keys(virtual_key, byProgram=True)
            self.assertEqual((typed["control"], typed["shift"], typed["alt"], typed["handled"]),
                             (True, False, False, False), typed)
        # The keys came with the focus back in the engine's window, after each menu had closed.
        self.assertEqual(menu_events(self.journal), [])
        releases = [event for event in self.journal.events("engineKey")
                    if event["byProgram"] and event["virtualKey"] == VK_CONTROL
                    and not event["down"]]
        self.assertEqual(len(releases), 3, "Ctrl let go after each command")



class ThemeTest(MenuCase):
    """The apps' setting in the registry, the title bar asked of the window manager (a
    recording stand-in for dwmapi.dll put in the prefix's system folder) and `theme`."""

    def setUp(self):
        super().setUp()
        if not WineSettings.fake_dwmapi:
            self.skipTest("no recording dwmapi.dll given (run_win32.py --fake-dwmapi)")
        system_copy = os.path.join(self.prefix.drive_c, "windows", "system32", "dwmapi.dll")
        saved = self.artifact_path("dwmapi.dll.saved")
        shutil.copyfile(system_copy, saved)
        self.addCleanup(shutil.copyfile, saved, system_copy)
        shutil.copyfile(WineSettings.fake_dwmapi, system_copy)
        self.dwm_log = self.artifact_path("dwm.jsonl")
        self.addCleanup(self.set_setting, None)

    def set_setting(self, value):
        if value is None:
            try:
                self.prefix.run_commands([f'reg delete "{PERSONALIZE}" /v AppsUseLightTheme /f'])
            except HarnessError:
                pass  # there was no value
        else:
            self.prefix.run_commands([f'reg add "{PERSONALIZE}" /v AppsUseLightTheme '
                                      f'/t REG_DWORD /d {value} /f'])

    def start(self, plan, refuse=False):
        if os.path.exists(self.dwm_log):
            os.remove(self.dwm_log)
        return self.start_program(
            plan, WINEDLLOVERRIDES=BASE_ENV["WINEDLLOVERRIDES"] + ";dwmapi=n",
            CORVANE_FAKE_DWM_LOG=self.prefix.windows_path(self.dwm_log),
            CORVANE_FAKE_DWM_REFUSE="1" if refuse else "0")

    def dark_requests(self):
        """The value of each immersive dark mode request, in order. The attribute is the one for
        the build Wine reports (which build asks for which is a unit test's), the same each time.
        """
        if not os.path.exists(self.dwm_log):
            return []
        with open(self.dwm_log, encoding="utf-8") as stream:
            calls = [json.loads(line) for line in stream if line.strip()]
        requests = [call for call in calls if call["attribute"] in (19, 20)]
        self.assertEqual(len({call["attribute"] for call in requests}), 1, calls)
        self.assertEqual(len(requests), len(calls), "only the title bar's colour was asked for")
        return [call["value"] for call in requests]

    def themes(self, *numbers):
        answers = self.journal.answers()
        return [answers[number]["value"] for number in numbers]

    def test_dark_setting_follows_changes_while_running(self):
        self.set_setting(0)
        plan = plan_of(
            request(1, "plugin:window|theme"),
            {"appsUseLightTheme": 1},
            request(2, "plugin:window|theme"),
            {"appsUseLightTheme": 0},
            request(3, "plugin:window|theme"),
            {"close": True})
        self.install_runtime()
        process = self.start(plan)
        self.wait_for_window(process=process)
        self.finish(process)
        self.assertEqual(self.themes(1, 2, 3), ["dark", "light", "dark"])
        requests = self.dark_requests()
        self.assertEqual(requests[0], 1, "dark from the start, before the window shows")
        self.assertEqual(requests[-2:], [0, 1])

    def test_no_setting_is_light_and_a_refusal_changes_nothing(self):
        plan = plan_of(
            request(1, "plugin:window|theme"),
            {"appsUseLightTheme": 0},
            request(2, "plugin:window|theme"),
            {"appsUseLightTheme": None},
            request(3, "plugin:window|theme"),
            {"close": True})
        self.install_runtime()
        process = self.start(plan, refuse=True)
        self.wait_for_window(process=process)
        self.finish(process)
        # The window manager refused each request: the title bar stays light, and `theme` still
        # says what the system asks for.
        self.assertEqual(self.themes(1, 2, 3), ["light", "dark", "light"])
        self.assertEqual(self.dark_requests(), [0, 1, 0])
