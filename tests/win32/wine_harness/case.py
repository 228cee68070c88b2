"""Base test case: corvane.exe under Wine on a private X display, with the stand-in runtime
installed as each test arranges, its plan written and its journal read afterwards."""

import json
import os
import subprocess
import sys

from harness import ProgramTestCase
from harness.processes import HarnessError, require_tool

from .journal import Journal
from .prefix import BASE_ENV, WINE, WinePrefix
from .runtime_install import RuntimeInstaller


class WineSettings:
    """Filled in by the runner from its command line."""

    prefix = None           # the run's Wine prefix, made once and shared by the cases
    standin = None          # the stand-in's EmbeddedBrowserWebView.dll
    standin_version = None  # the ProductVersion the stand-in was built with
    product_version = None  # the version the program reports (the project's)
    drag_files = None       # a program that drags files as other programs do (helpers/)
    fake_dwmapi = None      # a window manager API that records what it is asked (helpers/)


# The loader's overrides: only a test that means to set one may hand it to the program.
LOADER_VARIABLES = ("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "WEBVIEW2_USER_DATA_FOLDER",
                    "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_RELEASE_CHANNELS",
                    "WEBVIEW2_CHANNEL_SEARCH_KIND", "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE")

EXIT_FAILURE = 101


def bridge_message(request_id, command, args=None, late=False, **step):
    """A plan step that sends a bridge request as a page does: `<key> <token>.<n> <message>`,
    from the document shown now, or with `late` from the one before it, whose message arrives
    after it was replaced (the stand-in fills in the token)."""
    call = json.dumps({"cmd": command, "args": args or {}}, separators=(",", ":"))
    document = "{previousDoc}" if late else "{doc}"
    return {"message": f"{{key}} {document}.{request_id} {call}", **step}


def closing(*steps):
    """A plan that plays the steps and then closes the window as a user does."""
    return {"steps": [*steps, {"close": True}]}


class WineTestCase(ProgramTestCase):
    """Each test gets the shared prefix with no runtime installed or registered, no profile
    folder, and an empty scratch folder; it installs what it needs through self.runtime."""

    test_timeout = 120.0
    program_timeout = 60.0

    def setUp(self):
        super().setUp()
        self.prefix = WinePrefix(WineSettings.prefix, self.display)
        # Cleanups run last-in first-out: the prefix's processes end before the X server does.
        self.addCleanup(self.prefix.stop_server)
        self.runtime = RuntimeInstaller(self.prefix, WineSettings.standin,
                                        WineSettings.standin_version)
        self.runtime.reset()
        self.launch_prefix = [WINE]
        self.journal = None
        self.runs = []  # (name, journal, stderr path) of each start, for the failure report
        self.addCleanup(self._report_if_failed)

    def program_env(self):
        env = {name: None for name in LOADER_VARIABLES}
        env.update(BASE_ENV, WINEPREFIX=self.prefix.path)
        env.update(self.extra_env)
        return env

    def install_runtime(self):
        """The usual arrangement: the stand-in installed and registered per machine."""
        folder = self.runtime.machine_folder()
        self.runtime.reset([self.runtime.register("machine", folder)])
        self.runtime.install_files(folder)

    # --- Running the program ----------------------------------------------------------------------
    def start_program(self, plan=None, name="program", **env):
        """Starts corvane.exe with the stand-in's plan; returns the process. From here on
        self.journal is this start's journal."""
        plan_path = self.artifact_path(f"{name}.plan.json")
        with open(plan_path, "w", encoding="utf-8") as stream:
            json.dump(plan or {}, stream)
        self.journal = Journal(self.artifact_path(f"{name}.standin.jsonl"))
        self.runs.append((name, self.journal, self.artifact_path(f"{name}.stderr")))
        return self.launch_program(
            name=name, CORVANE_STANDIN_PLAN=self.prefix.windows_path(plan_path),
            CORVANE_STANDIN_LOG=self.prefix.windows_path(self.journal.path), **env)

    def run_program(self, plan=None, expect_status=0, name="program", **env):
        """Runs corvane.exe to its end; checks its exit status and that the stand-in saw nothing
        out of order (a call off the UI thread, a plan it could not play). Returns stderr."""
        process = self.start_program(plan, name, **env)
        status = self.wait_for_exit(process, self.program_timeout)
        stderr = process.read_stderr()
        self.assertEqual(status, expect_status, f"exit status; stderr:\n{stderr[-3000:]}")
        off_thread = [event for event in self.journal.events() if event.get("offThread")]
        self.assertEqual(off_thread, [], "runtime objects used off the UI thread")
        self.assertEqual(self.journal.events("planError"), [],
                         "the stand-in could not play the plan")
        return stderr

    # --- Reading the journal ----------------------------------------------------------------------
    def single(self, name):
        """The one event of this name; fails unless there is exactly one."""
        found = self.journal.events(name)
        self.assertEqual(len(found), 1, f"expected one '{name}' event, got {found}")
        return found[0]

    def environment_call(self):
        return self.single("createEnvironment")

    # --- Acting on windows ------------------------------------------------------------------------
    def xdotool(self, command, *args):
        """Runs an xdotool command on the test's display; returns what it printed."""
        completed = subprocess.run(
            [require_tool("xdotool", "xdotool"), command, *map(str, args)],
            env={"DISPLAY": self.display}, capture_output=True, text=True, timeout=15)
        if completed.returncode != 0:
            raise HarnessError(f"xdotool {command} failed: {completed.stderr.strip()}")
        return completed.stdout

    def click(self, window_id, x, y):
        """A left click at (x, y) inside the window: with no window manager, keys go nowhere."""
        self.xdotool("mousemove", "--window", window_id, x, y, "click", 1)

    # --- Failure report -------------------------------------------------------------------------
    def _failed(self):
        """Whether this test (or one of its subtests) has failed so far."""
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if result is None:
            return True
        return any(test is self or getattr(test, "test_case", None) is self
                   for test, _ in result.failures + result.errors)

    def _report_if_failed(self):
        if not self._failed():
            return
        report = [f"===== {self.id()} failed; artifacts in {self.artifact_dir}"]
        for name, journal, stderr_path in self.runs:
            report += [f"===== {name}: stand-in journal =====", journal.text()[-20000:],
                       f"===== {name}: stderr ====="]
            if os.path.exists(stderr_path):
                with open(stderr_path, encoding="utf-8", errors="replace") as stream:
                    report.append(stream.read()[-5000:])
        if self.display:
            try:
                report.append("screenshot: " + self.screenshot("failure"))
            except Exception as error:  # the report must not hide the failure it reports
                report.append(f"no screenshot: {error}")
        print("\n".join(report), file=sys.stderr)
