"""Base test cases: a private X display and a throwaway profile per test, and, for driven tests,
the program running under the WebDriver server with a session open on its main view."""

import json
import os
import re
import shutil
import signal
import tempfile
import time
import unittest

from . import x11
from .processes import Driver, HarnessError, ManagedProcess, XServer, require_tool
from .standin import StandInApp, TestAuthority
from .webdriver import Session, WebDriverError


class Settings:
    """Filled in by the runner from its command line."""

    program = None       # path of the built corvane binary
    artifacts = None     # folder for screenshots and logs, under the build tree
    launcher_dir = None  # the launcher tree exactly as the build embeds it
    hosted_app_host = None  # host[:port] the launcher hands over to, as the build set it
    drag_source = None   # the helper program files are dragged from onto the program's window
    frame_recorder = None  # the helper program that records the screen's colours while it starts
    ui_stall_probe = None  # the library that records how long the program's UI thread was held up
    map_watch = None     # the helper program that says what theme variant each window mapped with


class TestTimeout(Exception):
    pass


# Variables of the surrounding session that would let a test reach outside its sandbox (a real
# display or compositor, the user's message bus) or change how the program starts.
_SCRUBBED = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "GDK_BACKEND",
             "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE",
             "MOVRA_WEBVIEW_AUTOMATION")


def _safe_name(text):
    return re.sub(r"[^A-Za-z0-9_.-]+", "_", text)


class ProgramTestCase(unittest.TestCase):
    """A test that runs the program itself. Each test gets:

    - an X server of its own (unless uses_display is False) at self.display,
    - a fresh HOME and XDG data, cache, config and runtime folders, removed afterwards,
    - a folder for artifacts (screenshots, logs) under the build tree, kept for inspection,
    - a watchdog that fails the test, and still tears it down, after test_timeout seconds.

    Subclasses change the program's environment with extra_env (None removes a variable) or by
    overriding program_env().
    """

    test_timeout = 90.0
    uses_display = True
    # Tests that follow the hand-off get a stand-in for the hosted web application at the host
    # the build gave the launcher, and the program trusts the stand-in's test authority.
    hosted_app = False
    screen = (1920, 1080, 24)
    # Tests of what a window manager does to a window (maximizing) run one, openbox, on their
    # display; the others have none, so nothing moves their windows.
    window_manager = False
    extra_env = {}

    # --- Set-up and tear-down -----------------------------------------------------------------
    def setUp(self):
        super().setUp()
        if not Settings.program:
            raise HarnessError("no program given: run the tests through run_e2e.py --program")
        self._arm_watchdog()
        self.program = Settings.program
        self.artifact_dir = os.path.join(Settings.artifacts or tempfile.gettempdir(),
                                         _safe_name(self.id()))
        shutil.rmtree(self.artifact_dir, ignore_errors=True)
        os.makedirs(self.artifact_dir)

        self.sandbox = tempfile.mkdtemp(prefix="corvane-e2e-")
        self.addCleanup(shutil.rmtree, self.sandbox, True)
        self.home = self._sandbox_dir("home")
        self.xdg_data_home = self._sandbox_dir("data")
        self.xdg_cache_home = self._sandbox_dir("cache")
        self.xdg_config_home = self._sandbox_dir("config")
        self.xdg_runtime_dir = self._sandbox_dir("runtime")

        self.standin = None
        self.launch_prefix = []
        if self.hosted_app:
            self._start_standin()

        self.x_server = None
        self.display = None
        if self.uses_display:
            width, height, depth = self.screen
            self.x_server = XServer(self.artifact_path("xvfb.log"), width, height, depth)
            self.addCleanup(self.x_server.stop)
            self.display = self.x_server.display
            if self.window_manager:
                self._start_window_manager()

    def doCleanups(self):
        # Tear-down must run to the end even when the test used up its time.
        self._disarm_watchdog()
        return super().doCleanups()

    def _arm_watchdog(self):
        def expired(signum, frame):
            raise TestTimeout(f"{self.id()} did not finish within {self.test_timeout:.0f} s")
        self._previous_alarm = signal.signal(signal.SIGALRM, expired)
        signal.setitimer(signal.ITIMER_REAL, self.test_timeout)
        self._watchdog_armed = True

    def _disarm_watchdog(self):
        if getattr(self, "_watchdog_armed", False):
            signal.setitimer(signal.ITIMER_REAL, 0)
            signal.signal(signal.SIGALRM, self._previous_alarm)
            self._watchdog_armed = False

    def _start_standin(self):
        host, _, port = (Settings.hosted_app_host or "").rpartition(":")
        if host != "127.0.0.1" or not port.isdigit():
            self.skipTest(f"the build hands over to {Settings.hosted_app_host!r}, not to a "
                          "loopback address a stand-in can serve (use the 'test' preset)")
        self.authority = TestAuthority(self._sandbox_dir("authority"), host)
        self.standin = StandInApp(self.authority, host, int(port))
        self.addCleanup(self.standin.stop)
        self.launch_prefix = self.authority.trusting([])
        self.hosted_app_origin = f"https://{host}:{port}"

    def _start_window_manager(self):
        openbox = require_tool("openbox", "openbox")
        manager = ManagedProcess([openbox, "--sm-disable"],
                                 env={"DISPLAY": self.display, "HOME": self.home,
                                      "XDG_CONFIG_HOME": self.xdg_config_home,
                                      "PATH": os.environ.get("PATH", "/usr/bin:/bin")},
                                 stdout_path=self.artifact_path("openbox.stdout"),
                                 stderr_path=self.artifact_path("openbox.stderr"))
        self.addCleanup(manager.stop)
        deadline = time.monotonic() + 20.0
        while not x11.window_manager_running(self.display):
            if manager.poll() is not None or time.monotonic() >= deadline:
                raise HarnessError("openbox did not start on the test display:\n"
                                   + manager.read_stderr()[-2000:])
            time.sleep(0.1)

    def _sandbox_dir(self, name):
        path = os.path.join(self.sandbox, name)
        os.makedirs(path, mode=0o700)
        return path

    def write_script(self, name, body):
        """A shell script of this test's own in its sandbox, runnable by the user only; returns
        its path."""
        path = os.path.join(self.sandbox, name)
        with open(path, "w") as script:
            script.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o700)
        return path

    # --- Environment ----------------------------------------------------------------------------
    def program_env(self):
        """Variables added to (or, with None, removed from) the program's environment. Override
        to compute them per test; the default is the class's extra_env."""
        return dict(self.extra_env)

    def environment(self, **overrides):
        """The environment the program runs in: the caller's, less anything that reaches a real
        desktop, with this test's display and profile folders, then program_env() and overrides
        (None removes a variable)."""
        env = {key: value for key, value in os.environ.items() if key not in _SCRUBBED}
        env.update(HOME=self.home, XDG_DATA_HOME=self.xdg_data_home,
                   XDG_CACHE_HOME=self.xdg_cache_home, XDG_CONFIG_HOME=self.xdg_config_home,
                   XDG_RUNTIME_DIR=self.xdg_runtime_dir)
        if self.display:
            env["DISPLAY"] = self.display
        for key, value in {**self.program_env(), **overrides}.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = str(value)
        return env

    # --- Running the program directly -----------------------------------------------------------
    def launch_program(self, args=(), name="program", **env_overrides):
        """Starts the program without a driver; its output goes to <name>.stdout/.stderr among
        the artifacts. It is stopped at tear-down if it is still running."""
        process = ManagedProcess([*self.launch_prefix, self.program, *args],
                                 env=self.environment(**env_overrides),
                                 stdout_path=self.artifact_path(f"{name}.stdout"),
                                 stderr_path=self.artifact_path(f"{name}.stderr"))
        self.addCleanup(process.stop)
        return process

    def wait_for_exit(self, process, timeout=30.0):
        status = process.wait(timeout)
        if status is None:
            self.fail(f"the program was still running {timeout:.0f} s later; stderr:\n"
                      + process.read_stderr()[-3000:])
        return status

    def wait_for_window(self, name_pattern="^Corvane$", timeout=30.0, process=None):
        return x11.wait_for_window(self.display, name_pattern, timeout, process)

    # --- Helpers ----------------------------------------------------------------------------------
    def artifact_path(self, name):
        return os.path.join(self.artifact_dir, name)

    def wait_until(self, predicate, timeout=20.0, interval=0.1, message=None,
                   ignoring=(WebDriverError,)):
        """Polls predicate until it returns something truthy, and returns that. Exceptions of
        the types in ignoring count as 'not yet'; the last one is reported on failure."""
        deadline = time.monotonic() + timeout
        last_value = last_error = None
        while True:
            try:
                last_value = predicate()
                if last_value:
                    return last_value
            except ignoring as error:
                last_error = error
            if time.monotonic() >= deadline:
                detail = f"last value {last_value!r}"
                if last_error is not None:
                    detail += f", last error {last_error}"
                self.fail(f"{message or 'condition'} not met within {timeout:.0f} s ({detail})")
            time.sleep(interval)

    def screenshot(self, name):
        """Saves a PNG of the whole test display among the artifacts and returns its path."""
        if not self.display:
            raise HarnessError("this test has no display to take a picture of")
        return x11.save_screen(self.display, self.artifact_path(_safe_name(name) + ".png"))


# Runs invoke for each [name, args] pair and answers [["ok", value] or ["err", text], ...]. The
# calls come as JSON text, parsed in the page, so that strings WebDriver's own JSON cannot carry
# (lone surrogates) arrive as \u escapes.
CALL_ALL = """
const done = arguments[arguments.length - 1];
const invoke = window.__CORVANE__.core.invoke;
Promise.all(JSON.parse(arguments[0]).map(([name, args]) => invoke(name, args).then(
  (value) => ["ok", value], (error) => ["err", String(error)]))).then(done);
"""


class DriverTestCase(ProgramTestCase):
    """A test driving the program through the engine's WebDriver server: self.driver is the
    session, attached to the program's main view once its first page has loaded."""

    # The program hands its main view to the driver only when this is set; the driver starts
    # the program with the environment it has itself.
    AUTOMATION_ENV = {"MOVRA_WEBVIEW_AUTOMATION": "true"}
    wait_for_first_page = True
    startup_timeout = 60.0
    # The driver starts the program itself and keeps its exit status; with this set it starts a
    # wrapper instead, which writes the program's status where exit_status() reads it.
    records_exit_status = False

    def setUp(self):
        super().setUp()
        self.start_services()
        env = self.environment(**self.AUTOMATION_ENV)
        self.driver_process = Driver(env, self.artifact_path("driver.log"),
                                     self.artifact_path("driver.stdout"),
                                     prefix=self.launch_prefix)
        self.addCleanup(self.driver_process.stop)
        self.driver = Session.create(self.driver_process.connection, self.capabilities(),
                                     timeout=self.startup_timeout)
        self.addCleanup(self._end_session)
        if self.wait_for_first_page:
            self.wait_until_loaded()

    def start_services(self):
        """Starts what the program is to find when it starts (a message bus, a desktop service),
        once the display and the sandbox exist. Nothing by default."""

    def capabilities(self):
        binary = self._status_recorder() if self.records_exit_status else self.program
        return {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary, "args": []}}}

    def _status_recorder(self):
        self._status_path = os.path.join(self.sandbox, "exit-status")
        return self.write_script(
            "record-exit-status", f'"{self.program}" "$@"\necho $? > "{self._status_path}"\n')

    def close_window_and_wait_for_exit(self, timeout=30.0):
        """Closes the program's window as its close button would; returns the exit status."""
        if not self.records_exit_status:
            raise HarnessError("set records_exit_status to read the driven program's status")
        for window in x11.find_windows(self.display, "^Corvane$"):
            x11.request_close(self.display, window)
        return self.wait_for_exit_status(timeout)

    def wait_for_exit_status(self, timeout=30.0):
        """Waits for the driven program to end on its own; returns its exit status."""
        if not self.records_exit_status:
            raise HarnessError("set records_exit_status to read the driven program's status")
        text = self.wait_until(lambda: os.path.exists(self._status_path) and
                               open(self._status_path).read().strip(),
                               timeout=timeout, message="the program's exit")
        return int(text)

    def _end_session(self):
        # The driver closes the program's window; the program then exits on its own, which
        # the driver may report as an error. The driver's group is stopped afterwards anyway.
        try:
            self.driver.delete()
        except (WebDriverError, OSError):
            pass

    def wait_until_loaded(self, timeout=None):
        """Waits until the view shows a document that has finished loading."""
        return self.wait_until(
            lambda: self.execute("return document.readyState === 'complete' && "
                                 "location.href !== 'about:blank'"),
            timeout=timeout or self.startup_timeout, message="first page loaded")

    def execute(self, script, *args):
        return self.driver.execute(script, *args)

    def execute_async(self, script, *args):
        return self.driver.execute_async(script, *args)

    def call_all(self, calls):
        """Calls each [command, args] through the page's invoke; see CALL_ALL."""
        return self.execute_async(CALL_ALL, json.dumps(calls))

    def page_screenshot(self, name):
        """Saves the engine's own PNG of the page among the artifacts and returns its path."""
        path = self.artifact_path(_safe_name(name) + ".png")
        with open(path, "wb") as stream:
            stream.write(self.driver.screenshot())
        return path

    def program_stderr(self):
        """What the program wrote to stderr so far. The driver passes its own stderr on to the
        program it starts, so this is the driver's log, which holds little else."""
        return self.driver_process.read_log()
