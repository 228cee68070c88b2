"""What the Windows program takes from the desktop around the page: files dragged from another
program (the engine's own drop target takes them, and the shell's drag script in the page
reports them), the keys the engine offers the host first (menu-bar shortcuts), the keys the shell
types into the engine for an editing item, and the apps' light or dark setting (the title bar and
`theme`).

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
THEME_CHANGED = "corvane://theme-changed"
PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


def listen_for(first_request, names):
    steps = []
    for offset, name in enumerate(names):
        steps += request(first_request + offset, "plugin:event|listen",
                         {"event": name, "target": None, "handler": 10 + offset})
    return steps


LOCAL = "https://corvane.localhost/"
REMOTE = "https://corvane.example/app/"


def report(text, **step):
    """A plan step: a report of the shell's drag script as the page posts it."""
    return {"message": "{key} " + text, **step}


class FileDropTest(MenuCase):
    """File drags reach the shell as the Windows engine hands them over: its own drop target
    takes the drag (a real OLE drag from another program shows that nothing replaces it), and the
    shell's drag script in the page reports it in web messages, the dropped files beside the drop
    as the engine's file objects. What the script does in the page is shown in Chromium
    (tests/script/drag_script_test.py); here the stand-in posts its messages."""

    def setUp(self):
        super().setUp()
        self.files = [r"C:\users\me\first file.txt", r"C:\users\me\second é.txt"]

    def test_the_shells_script_is_heard_from_its_own_page_only(self):
        plan = plan_of(
            # The hosted application's document: not one of the shell's pages.
            {"document": REMOTE},
            report("drag-drop 1 2", files=self.files[:1], source=REMOTE),
            {"document": LOCAL},
            listen_for(1, DRAG_EVENTS),
            report("drag-enter 10 20"),
            report("drag-over 11 21"),
            # Files only beside the drop; a null entry and a file beside the enter are not paths.
            report("drag-drop 12 22", files=[self.files[0], None, self.files[1]]),
            report("drag-enter 30 40", files=self.files[:1]),
            report("drag-leave"),
            # A frame, a message without the key, and paths written into the text.
            {"frame": "child"},
            {"frameMessage": "{key} drag-drop 3 4", "frame": "child", "source": LOCAL,
             "files": self.files},
            {"message": "00000000000000000000000000000000 drag-drop 5 6", "files": self.files},
            report(r"drag-drop 7 8 C:\users\me\secret.txt"),
            report("drag-drop 9 9 " + json.dumps(self.files)),
            {"close": True})
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual(self.journal.events("waitTimedOut"), [])
        self.assertEqual(self.journal.delivered(DRAG_EVENTS), [
            ("corvane://drag-enter", {"paths": [], "position": {"x": 10, "y": 20}}),
            ("corvane://drag-over", {"position": {"x": 11, "y": 21}}),
            ("corvane://drag-drop", {"paths": self.files, "position": {"x": 12, "y": 22}}),
            ("corvane://drag-enter", {"paths": [], "position": {"x": 30, "y": 40}}),
            ("corvane://drag-leave", None),
        ])
        not_its_page = "dropped a file drag report from {}: not the shell's script in one of its own"
        self.assertEqual(stderr.count(not_its_page.format(REMOTE)), 1, stderr[-3000:])
        self.assertEqual(stderr.count(not_its_page.format(LOCAL)), 1, stderr[-3000:])
        self.assertIn(f"corvane: the bridge dropped a file drag report from {LOCAL}: it came "
                      "from a child frame", stderr)
        self.assertEqual(stderr.count(f"corvane: the bridge dropped a file drag report from "
                                      f"{LOCAL}: it has not the report's form"), 2, stderr[-3000:])
        self.assertNotIn("secret", "".join(json.dumps(event) for event in
                                          self.journal.events("executeScript")))

    def test_a_runtime_without_file_objects_reports_drops_without_paths(self):
        plan = plan_of(listen_for(1, DRAG_EVENTS),
                       report("drag-enter 1 2"),
                       report("drag-drop 3 4", files=self.files),
                       report("drag-drop 5 6", files=self.files),
                       {"close": True})
        plan["noAdditionalObjects"] = True
        self.install_runtime()
        stderr = self.run_program(plan)
        drops = [payload for name, payload in self.journal.delivered(DRAG_EVENTS)
                 if name == "corvane://drag-drop"]
        self.assertEqual(drops, [{"paths": [], "position": {"x": 3, "y": 4}},
                                 {"paths": [], "position": {"x": 5, "y": 6}}])
        self.assertEqual(stderr.count("corvane: this runtime hands no dropped files to the shell's "
                                      "bridge"), 1, stderr[-3000:])

    def test_the_engine_keeps_its_own_drop_target(self):
        if not WineSettings.drag_files:
            self.skipTest("no drag program given (run_win32.py --drag-files)")
        # Real files, for the drag program to offer.
        files = []
        for name in ("first file.txt", "second é.txt"):
            path = os.path.join(self.artifact_dir, name)
            with open(path, "w", encoding="utf-8") as stream:
                stream.write("not for the page\n")
            files.append(self.prefix.windows_path(path))
        plan = plan_of(listen_for(1, DRAG_EVENTS), self.cue("dragged"), {"close": True})
        self.install_runtime()
        process = self.start_program(plan)
        main = self.wait_for_window(process=process)
        self.wait_for_answer(4)
        left, top, width, height = self.geometry(main)
        page = (left + width // 2, top + height // 2)
        drag = ManagedProcess(
            [WINE, self.prefix.windows_path(WineSettings.drag_files),
             str(left + width + 40), str(top + 40), *files],
            env=self.environment(), stdout_path=self.artifact_path("drag.stdout"),
            stderr_path=self.artifact_path("drag.stderr"))
        self.addCleanup(drag.stop)
        self.wait_until(lambda: "ready" in self.output("drag"), timeout=60,
                        message="the drag program's window")
        grab = (left + width + 70, top + 70)
        self.xdotool("mousemove", *grab)
        time.sleep(0.3)
        self.xdotool("mousedown", 1)
        time.sleep(0.3)
        for step in range(1, 9):
            self.xdotool("mousemove", round(grab[0] + (page[0] - grab[0]) * step / 8),
                         round(grab[1] + (page[1] - grab[1]) * step / 8))
            time.sleep(0.1)
        time.sleep(0.5)
        self.xdotool("mouseup", 1)
        self.wait_until(lambda: "dropped" in self.output("drag") or
                        "cancelled" in self.output("drag"), timeout=30, message="the drag to end")
        self.wait_for_exit(drag, 30)
        self.cue_given("dragged")
        self.finish(process)

        engine = self.single("engineWindow")
        self.assertTrue(engine["dropTargetRegistered"])
        reached = [event["what"] for event in self.journal.events("engineDrop")]
        self.assertEqual((reached[0], reached[-1]), ("enter", "drop"), reached)
        self.assertIn("dropped 1", self.output("drag"), "the engine took the drop")
        # Drops from other programs stay allowed: the page's script decides what happens.
        self.assertEqual([event for event in self.journal.events("controllerPut")
                          if event["property"] == "AllowExternalDrop"], [])
        # The shell reports only what its script in the page posts; the stand-in posts nothing.
        self.assertEqual(self.journal.delivered(DRAG_EVENTS), [])

    def output(self, name):
        path = self.artifact_path(f"{name}.stdout")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as stream:
            return stream.read()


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
        # Each pop-up opens on a cue, given once the windows already shown are known: a pop-up
        # that opened before the test looked would count among them and never be found.
        for number, item in enumerate(("copy", "paste", "all")):
            steps.append(self.cue("open-" + item))
            steps += request(3 + number, "plugin:menu|popup", {"rid": 1, "at": {"x": 30, "y": 30}})
            steps.append(self.cue(item))
        steps.append({"close": True})
        self.install_runtime()
        process = self.start_program(plan_of(*steps))
        main = self.wait_for_window(process=process)
        expected = {"copy": ord("C"), "paste": ord("V"), "all": ord("A")}
        for downs, item in enumerate(("copy", "paste", "all"), start=1):
            others = {main, *self.shown_windows()}
            self.cue_given("open-" + item)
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
    recording stand-in for dwmapi.dll put in the prefix's system folder), `theme` and the
    page's corvane://theme-changed events."""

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
            listen_for(1, [THEME_CHANGED]),
            request(2, "plugin:window|theme"),
            {"appsUseLightTheme": 1},
            request(3, "plugin:window|theme"),
            # Said again without a change: nothing to tell the page.
            {"appsUseLightTheme": 1},
            {"appsUseLightTheme": 0},
            request(4, "plugin:window|theme"),
            {"close": True})
        self.install_runtime()
        process = self.start(plan)
        self.wait_for_window(process=process)
        self.finish(process)
        self.assertEqual(self.themes(2, 3, 4), ["dark", "light", "dark"])
        requests = self.dark_requests()
        self.assertEqual(requests[0], 1, "dark from the start, before the window shows")
        self.assertEqual(requests[-3:], [0, 0, 1])
        # The page hears of each change, and not of the theme the window started with.
        self.assertEqual(self.journal.delivered([THEME_CHANGED]),
                         [(THEME_CHANGED, "light"), (THEME_CHANGED, "dark")])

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
