"""The acceptance run on Linux: the program on a private Xvfb display, driven through
WebKitWebDriver, with a throwaway home, and the HTTPS stand-in trusted by the program alone
(in a mount namespace of its own, as the end-to-end tests do)."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import checks
from harness import x11
from harness.case import _SCRUBBED
from harness.processes import Driver, ManagedProcess, XServer, require_tool
from harness.standin import StandInApp, TestAuthority
from harness.webdriver import Session, WebDriverError
from report import Skipped
from test_file_drop import DRAG_EVENTS, LISTEN
from test_web_profile import group_ended

DOWNLOADS = "Downloads for the acceptance run"
# The frame recorder's colours: the engine's white, GTK's light grey, the launcher's page and
# its button (the launcher has painted once the button shows).
WHITE, GTK_GREY, PAGE, BUTTON = "ffffff", "f6f5f4", "0a0a0c", "00f0ff"
BUTTON_PAINTED = 500  # counted pixels (a quarter of them) of the button, which has ~15,000
SLACK = 500


class LinuxRun:
    system = "linux"
    local_url = "corvane://localhost/"

    def __init__(self, program, host, port, artifacts, frame_recorder=None, drag_source=None):
        self.program = program
        self.drag_source = drag_source
        self.host, self.port = host, port
        self.artifacts = artifacts
        self.frame_recorder = frame_recorder
        self.hosted_origin = f"https://{host}:{port}"
        self.sandbox = tempfile.mkdtemp(prefix="corvane-acceptance-")
        self.folders = {name: self._folder(name) for name in
                        ("home", "data", "cache", "config", "runtime")}
        with open(os.path.join(self.folders["config"], "user-dirs.dirs"), "w") as dirs:
            dirs.write(f'XDG_DOWNLOAD_DIR="$HOME/{DOWNLOADS}"\n')
        self.stoppable = []
        self.x_server = self._stop_later(XServer(self._artifact("xvfb.log")))
        self.authority = TestAuthority(self._folder("authority"), host)
        self.standin = StandInApp(self.authority, host, port)
        self.driver = None
        self.session = None

    # --- Set-up -------------------------------------------------------------------------------
    def _folder(self, name):
        path = os.path.join(self.sandbox, name)
        os.makedirs(path, mode=0o700)
        return path

    def _artifact(self, name):
        return os.path.join(self.artifacts, name)

    def _stop_later(self, process):
        self.stoppable.append(process)
        return process

    def environment(self, **extra):
        env = {key: value for key, value in os.environ.items() if key not in _SCRUBBED}
        env.update(HOME=self.folders["home"], XDG_DATA_HOME=self.folders["data"],
                   XDG_CACHE_HOME=self.folders["cache"], XDG_CONFIG_HOME=self.folders["config"],
                   XDG_RUNTIME_DIR=self.folders["runtime"], DISPLAY=self.x_server.display)
        env.update(extra)
        return env

    def start_session(self):
        """The program under the driver (automation switch on), on its launcher."""
        self.driver = self._stop_later(Driver(
            self.environment(MOVRA_WEBVIEW_AUTOMATION="true"), self._artifact("driver.log"),
            self._artifact("driver.stdout"), prefix=self.authority.trusting([])))
        self.session = Session.create(self.driver.connection, {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": self.program, "args": []}}}, timeout=60)
        checks.wait_for(lambda: checks.execute(self, "return document.readyState === 'complete'"
                                                     " && location.href !== 'about:blank'"),
                        "the first page", timeout=60)

    def end_session(self):
        if self.session:
            try:
                self.session.delete()
            except (OSError, WebDriverError):  # the driver may say the window went with it
                pass
            self.session = None
        if self.driver:
            self.driver.stop()
            self.driver = None
        self.wait_for_no_window()

    def wait_for_no_window(self):
        """A program started next must not be taken for the one whose window is going."""
        checks.wait_for(lambda: not x11.find_windows(self.x_server.display, "^Corvane$"),
                        "the program's window gone", timeout=20)

    def close(self):
        with contextlib.suppress(Exception):  # what is left is stopped below all the same
            self.end_session()
        self.standin.stop()
        for process in reversed(self.stoppable):
            process.stop()
        shutil.rmtree(self.sandbox, ignore_errors=True)

    # --- What the shared checks ask -------------------------------------------------------------
    def restart_standin(self):
        self.standin = StandInApp(self.authority, self.host, self.port)

    def download_folder(self):
        return os.path.join(self.folders["home"], DOWNLOADS)

    def desktop_theme(self):
        return None  # no desktop settings service on the run's display: GTK's settings decide

    # --- Programs started as a user starts them --------------------------------------------------
    def launch(self, name, **env):
        return self._stop_later(ManagedProcess(
            self.authority.trusting([self.program]),
            env=self.environment(**env), stdout_path=self._artifact(f"{name}.stdout"),
            stderr_path=self._artifact(f"{name}.stderr")))

    def launch_helper(self, name, *args):
        return self._stop_later(ManagedProcess(
            args, env=self.environment(), stdout_path=self._artifact(f"{name}.stdout"),
            stderr_path=self._artifact(f"{name}.stderr")))

    def window_pixels(self, window):
        try:
            done = subprocess.run([require_tool("import", "imagemagick"), "-display",
                                   self.x_server.display, "-window", str(window), "-depth", "8",
                                   "rgb:-"], capture_output=True, timeout=10)
        except subprocess.TimeoutExpired:  # a window going away as it is read
            return b""
        return done.stdout if done.returncode == 0 else b""

    def keyboard_hand_off(self, name, keys):
        """Starts the program as a user does (no driver can reach its page), waits until the
        launcher is drawn and stands still, types keys, and returns the languages the stand-in
        received and the program's exit status once its window was closed."""
        before = len(self.standin.languages())
        program = self.launch(name)
        display = self.x_server.display
        window = x11.wait_for_window(display, "^Corvane$", 30, program)
        frames = []

        def settled():
            frames.append(self.window_pixels(window))
            last = frames[-3:]
            return len(last) == 3 and last[0] and len(set(last[0])) > 1 and last.count(last[0]) == 3
        checks.wait_for(settled, "the launcher drawn", timeout=30, interval=0.15)
        xdotool = require_tool("xdotool", "xdotool")
        subprocess.run([xdotool, "windowfocus", "--sync", str(window)],
                       env={"DISPLAY": display}, check=True, timeout=15)
        subprocess.run([xdotool, "key", "--delay", "80", *keys], env={"DISPLAY": display},
                       check=True, timeout=15)
        try:
            checks.wait_for(lambda: len(self.standin.languages()) > before,
                            "the hand-off at the stand-in")
        except BaseException:
            x11.save_screen(display, self._artifact(f"{name}-failed.png"))
            with contextlib.suppress(Exception):  # the failure above is the one to report
                self.close_program(program, window)
            raise
        return self.standin.languages()[before:], self.close_program(program, window)

    def close_program(self, program, window):
        """Closes the window as its close button does; returns the program's exit status."""
        x11.request_close(self.x_server.display, window)
        status = program.wait(30)
        # The engine's helpers finish writing the profile after the window's process ends.
        checks.wait_for(lambda: group_ended(program.pid), "the engine's helpers ended",
                        timeout=30)
        self.wait_for_no_window()
        return status


# --- Checks only this system makes this way -----------------------------------------------------
def keyboard_path(run):
    run.end_session()
    # The first Tab enters the page at the list, a letter on the closed list picks the first
    # language with that initial, the next Tab reaches the button and Return presses it.
    received, status = run.keyboard_hand_off("keyboard", ["Tab", "f", "Tab", "Return"])
    assert received == ["fr"], f"the stand-in received {received} after Tab f Tab Return"
    assert status == 0, f"closing the window ended the program with {status}"
    return "real keys on the display: Tab f Tab Return handed over cvn_lang=fr; closed with 0"


def remembered_language(run):
    received, status = run.keyboard_hand_off("restart", ["Tab", "Tab", "Return"])
    assert received == ["fr"], f"after a restart the stand-in received {received}"
    assert status == 0, f"closing the window ended the program with {status}"
    return "restarted, Tab Tab Return handed over the remembered cvn_lang=fr"


def first_paint(run):
    if not run.frame_recorder:
        raise Skipped("no frame recorder given (--frame-recorder; the native build makes one)")
    recorder = subprocess.Popen([run.frame_recorder, "40", "30", WHITE, GTK_GREY, PAGE, BUTTON],
                                env={"DISPLAY": run.x_server.display}, stdout=subprocess.PIPE,
                                text=True)
    try:
        assert recorder.stdout.readline().strip() == "ready", "the frame recorder did not start"
        program = run.launch("first-paint", GTK_THEME="Adwaita")
        frames, standing = [], 0
        for line in recorder.stdout:
            at, *counts = line.split()
            frames.append((float(at), *map(int, counts)))
            standing = standing + 1 if frames[-1][4] >= BUTTON_PAINTED else 0
            if standing == 10:
                break
    finally:
        recorder.kill()
        recorder.wait(10)
    assert standing == 10, "the launcher did not paint within the recorder's 40 s"
    window = x11.wait_for_window(run.x_server.display, "^Corvane$", 10, program)
    x11.request_close(run.x_server.display, window)
    program.wait(30)
    run.wait_for_no_window()
    _, white, grey, _, _ = frames[-1]
    flashes = [frame for frame in frames if frame[1] > white + SLACK or frame[2] > grey + SLACK]
    assert not flashes, f"white or grey before the launcher painted: {flashes[:3]}"
    before = [frame for frame in frames[:-10] if frame[3] > 0]
    assert before, "no frame showed the window's background before the launcher painted"
    return (f"{len(before)} frames of the launcher's #0a0a0c before it painted, "
            "none white or grey")


def drag(run):
    """A file dragged from another program (a GTK one, over X drag-and-drop, with the pointer
    carried by xdotool) onto the launcher: the page hears the drag, and does not open the file.
    Input.dispatchDragEvent is the Chromium engine's protocol, so it is the Windows check."""
    if not run.drag_source:
        raise Skipped("no drag source program given (--drag-source; the native build makes one)")
    checks.open_launcher(run)
    dropped = os.path.join(run.folders["home"], "drop me é.txt")
    with open(dropped, "w", encoding="utf-8") as stream:
        stream.write("not for the page\n")
    mark = f"drag-{time.monotonic_ns()}"
    assert run.session.execute_async(LISTEN, list(DRAG_EVENTS), mark) is True
    display = run.x_server.display
    page = _window_rect(display, x11.wait_for_window(display, "^Corvane$", 10))
    source = run.launch_helper("drag-source", run.drag_source, Path(dropped).as_uri(),
                               str(run.x_server.size[0] - 220), "20")
    grab = _window_rect(display, x11.wait_for_window(display, "^drag source$", 15, source))
    start = (grab[0] + grab[2] // 2, grab[1] + grab[3] // 2)
    _pointer(display, "mousemove", *start)
    time.sleep(0.1)
    _pointer(display, "mousedown", 1)
    target = (page[0] + page[2] // 2, page[1] + page[3] // 2)
    _glide(display, start, (start[0] - 30, start[1] + 30))
    _glide(display, (start[0] - 30, start[1] + 30), target)

    def heard(kind):
        seen = checks.execute(run, "return window.__dragSeen") or []
        return [item for item in seen if item[0] == kind]
    try:
        checks.wait_for(lambda: heard("corvane://drag-enter"), "drag-enter heard", timeout=20)
        _glide(display, target, (target[0] + 10, target[1] + 10))
    finally:
        _pointer(display, "mouseup", 1)
    drops = checks.wait_for(lambda: heard("corvane://drag-drop"), "drag-drop heard", timeout=20)
    # Until the source has seen its drag end, the X drag-and-drop exchange is not over.
    checks.wait_for(lambda: any(line.startswith(("drag-end", "drag-failed"))
                                for line in source.read_stdout().splitlines()),
                    "the drag's end at the source", timeout=20)
    source.stop()
    position = {"x": target[0] + 10 - page[0], "y": target[1] + 10 - page[1]}
    assert drops[0][1] == {"paths": [dropped], "position": position}, f"drag-drop {drops[0][1]}"
    state = checks.execute(run, "return [location.href, window.__dragMark]")
    assert state == [run.local_url, mark], f"the launcher was replaced: {state}"
    return f"a GTK program's file drag: drag-enter, then drag-drop with [{dropped}] at {position}"


def _window_rect(display, window):
    out = subprocess.run([require_tool("xdotool", "xdotool"), "getwindowgeometry", "--shell",
                          str(window)], env={"DISPLAY": display}, capture_output=True, text=True,
                         check=True, timeout=15).stdout
    fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return (int(fields["X"]), int(fields["Y"]), *x11.window_geometry(display, window))


def _pointer(display, *args):
    subprocess.run([require_tool("xdotool", "xdotool"), *map(str, args)],
                   env={"DISPLAY": display}, check=True, timeout=15)


def _glide(display, start, end, step=40):
    """Moves the pointer in steps: the source and the window follow a drag only by motion."""
    (x0, y0), (x1, y1) = start, end
    steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / step))
    for index in range(1, steps + 1):
        _pointer(display, "mousemove", round(x0 + (x1 - x0) * index / steps),
                 round(y0 + (y1 - y0) * index / steps))
        time.sleep(0.03)
