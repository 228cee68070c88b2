"""The acceptance run on Windows: corvane.exe started by the run with the engine's debugging port
open, Microsoft Edge WebDriver attached to it (`debuggerAddress`), the HTTPS stand-in's authority
trusted for the run. Elevated (as on hosted CI runners), the engine reads its switches only from
the per-machine policy, so the run sets that value for corvane.exe and removes it afterwards;
otherwise the switch goes in the program's own environment. Everything it changes on the machine
is put back, however the run ends."""

import contextlib
import ctypes
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request
import uuid
import winreg
from ctypes import wintypes

import checks
import edge
from harness.processes import free_tcp_port, require_tool
from harness.standin import StandInApp, TestAuthority
from harness.webdriver import Connection, Session, WebDriverError
from report import PASS, run_check
from test_file_drop import DRAG_EVENTS, LISTEN

TAB, ENTER = "\ue004", "\ue007"
THEME_KEY = r"Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


def _registry_value(hive, key, name):
    root, view = {"HKLM32": (winreg.HKEY_LOCAL_MACHINE, winreg.KEY_WOW64_32KEY),
                  "HKCU": (winreg.HKEY_CURRENT_USER, 0)}[hive]
    try:
        with winreg.OpenKey(root, key, 0, winreg.KEY_READ | view) as opened:
            return str(winreg.QueryValueEx(opened, name)[0])
    except OSError:
        return None


class WindowsRun:
    system = "windows"
    local_url = "https://corvane.localhost/"

    def __init__(self, options, stack):
        self.options = options
        self.stack = stack
        self.artifacts = options.artifacts
        self.hosted_origin = f"https://{options.host}:{options.port}"
        self.elevated = bool(ctypes.windll.shell32.IsUserAnAdmin())
        self.debug_port = free_tcp_port()
        self.process = self.session = None
        self.frames = []
        scratch = tempfile.mkdtemp(prefix="corvane-acceptance-")
        stack.callback(shutil.rmtree, scratch, True)
        self.scratch = scratch
        self.authority = TestAuthority(os.path.join(scratch, "authority"), options.host)
        self.standin = StandInApp(self.authority, options.host, options.port)
        stack.callback(lambda: self.standin.stop())
        self._trust_authority()
        self.env = dict(os.environ)
        if self.elevated:
            self._set_policy()
        else:
            previous = self.env.get(edge.ARGUMENTS_VARIABLE, "")
            self.env[edge.ARGUMENTS_VARIABLE] = " ".join(
                filter(None, [previous, edge.debugging_argument(self.debug_port)]))
        self.driver_path = options.driver or shutil.which(
            "msedgedriver.exe", path=os.environ.get("EDGEWEBDRIVER")) or require_tool(
            "msedgedriver", "Microsoft Edge WebDriver")
        self._start_driver()
        stack.callback(self.stop_program)

    # --- What the run changes on the machine, each undone at the end ---------------------------
    def _certutil(self, *args):
        store = [] if self.elevated else ["-user"]  # per user, Windows asks the user to confirm
        subprocess.run(["certutil", *store, *args], check=True, capture_output=True, timeout=120)

    def _trust_authority(self):
        serial = edge.certificate_serial(subprocess.run(
            [require_tool("openssl", "OpenSSL"), "x509", "-in", self.authority.ca_path, "-noout",
             "-serial"], check=True, capture_output=True, text=True).stdout)
        self._certutil("-addstore", "-f", "Root", self.authority.ca_path)
        self.stack.callback(self._certutil, "-delstore", "Root", serial)

    def _set_policy(self):
        access = winreg.KEY_QUERY_VALUE | winreg.KEY_SET_VALUE
        try:
            winreg.CloseKey(winreg.OpenKey(winreg.HKEY_LOCAL_MACHINE, edge.POLICY_KEY))
            made_key = False
        except OSError:
            made_key = True
        key = winreg.CreateKeyEx(winreg.HKEY_LOCAL_MACHINE, edge.POLICY_KEY, 0, access)
        try:
            previous = winreg.QueryValueEx(key, edge.PROGRAM_NAME)
        except OSError:
            previous = None
        winreg.SetValueEx(key, edge.PROGRAM_NAME, 0, winreg.REG_SZ,
                          edge.debugging_argument(self.debug_port))

        def undo():
            if previous:
                winreg.SetValueEx(key, edge.PROGRAM_NAME, 0, previous[1], previous[0])
            else:
                winreg.DeleteValue(key, edge.PROGRAM_NAME)
            winreg.CloseKey(key)
            if made_key:
                winreg.DeleteKey(winreg.HKEY_LOCAL_MACHINE, edge.POLICY_KEY)
        self.stack.callback(undo)

    def _start_driver(self):
        self.driver_port = free_tcp_port()
        log = open(os.path.join(self.artifacts, "msedgedriver.log"), "wb")
        self.stack.callback(log.close)
        driver = subprocess.Popen([self.driver_path, f"--port={self.driver_port}"],
                                  stdout=log, stderr=subprocess.STDOUT)
        self.stack.callback(_end, driver)
        self.connection = Connection("127.0.0.1", self.driver_port)
        checks.wait_for(lambda: self.connection.status(timeout=2).get("ready"),
                        "msedgedriver ready", timeout=30)

    # --- The program ------------------------------------------------------------------------------
    def versions(self):
        driver = edge.parse_version(subprocess.run([self.driver_path, "--version"],
                                                   capture_output=True, text=True).stdout)
        fits, text = edge.driver_fits(driver, edge.runtime_version(_registry_value))
        assert fits, text
        return text

    def start_program(self, record_first_frames=False):
        name = "program-" + uuid.uuid4().hex[:6]
        out = open(os.path.join(self.artifacts, name + ".log"), "wb")
        self.process = subprocess.Popen([self.options.program], env=self.env, stdout=out,
                                        stderr=subprocess.STDOUT)
        out.close()
        recorder = None
        if record_first_frames:
            recorder = threading.Thread(target=self._record, args=(self.process.pid,), daemon=True)
            recorder.start()

        def engine_port():
            if self.process.poll() is not None:
                raise AssertionError(f"corvane.exe ended with {self.process.returncode}")
            with urllib.request.urlopen(f"http://127.0.0.1:{self.debug_port}/json/version",
                                        timeout=2) as answer:
                return answer.status == 200
        via = (f"the HKLM policy {edge.POLICY_KEY} (the program's own loader passes no policy "
               "arguments on; the runtime must read it itself)" if self.elevated else
               f"{edge.ARGUMENTS_VARIABLE}, which the runtime reads itself")
        checks.wait_for(engine_port, f"the engine's debugging port {self.debug_port}, opened "
                        f"through {via},", timeout=60, interval=0.2)
        self.session = Session.create(self.connection, edge.capabilities(self.debug_port),
                                      timeout=60)
        checks.wait_for(lambda: checks.execute(self, "return document.readyState === 'complete'"
                                                     " && location.href !== 'about:blank'"),
                        "the first page", timeout=60)
        if recorder:
            recorder.join(45)
        return f"{self.options.program} (pid {self.process.pid}), engine port {self.debug_port}"

    def stop_program(self):
        """Closes the window as its close button does; returns the exit status."""
        if not self.process:
            return None
        if self.session:
            with contextlib.suppress(OSError, WebDriverError):
                self.session.delete()
            self.session = None
        process, self.process = self.process, None
        for window in _windows_of(process.pid):
            _user32.PostMessageW(window, 0x0010, 0, 0)  # WM_CLOSE
        try:
            status = process.wait(30)
        except subprocess.TimeoutExpired:
            process.kill()
            raise AssertionError("corvane.exe was still running 30 s after its window was closed")

        def port_closed():  # the engine's processes are gone, and with them the profile's locks
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{self.debug_port}/json/version",
                                       timeout=1).close()
                return False
            except OSError:
                return True
        checks.wait_for(port_closed, "the engine's processes ended", timeout=30)
        return status

    def _record(self, pid):
        """Counts, in frames grabbed from the screen while the program starts, the pixels of its
        page area that are white, the launcher's page colour and its button's colour."""
        started = time.monotonic()
        standing = 0
        while standing < 10 and time.monotonic() - started < 40:
            windows = _windows_of(pid)
            if not windows:
                time.sleep(0.005)
                continue
            counts = _count_colours(windows[0])
            if counts:
                self.frames.append((round(time.monotonic() - started, 3), *counts))
                standing = standing + 1 if counts[2] >= edge.BUTTON_PAINTED else 0
            time.sleep(0.01)

    # --- What the shared checks ask -------------------------------------------------------------
    def restart_standin(self):
        self.standin = StandInApp(self.authority, self.options.host, self.options.port)

    def download_folder(self):
        return os.path.join(os.environ["USERPROFILE"], "Downloads")

    def desktop_theme(self):
        light = _registry_value("HKCU", THEME_KEY, "AppsUseLightTheme")
        return "dark" if light == "0" else "light"


def _end(process):
    if process.poll() is None:
        process.terminate()
        with contextlib.suppress(subprocess.TimeoutExpired):
            process.wait(10)


# --- The screen, through user32 and gdi32 --------------------------------------------------------
_user32 = ctypes.WinDLL("user32", use_last_error=True)
_gdi32 = ctypes.WinDLL("gdi32")
_ENUM = ctypes.WINFUNCTYPE(wintypes.BOOL, wintypes.HWND, wintypes.LPARAM)
for _name, _result, _args in [
        ("EnumWindows", wintypes.BOOL, [_ENUM, wintypes.LPARAM]),
        ("GetWindowThreadProcessId", wintypes.DWORD,
         [wintypes.HWND, ctypes.POINTER(wintypes.DWORD)]),
        ("IsWindowVisible", wintypes.BOOL, [wintypes.HWND]),
        ("PostMessageW", wintypes.BOOL, [wintypes.HWND, wintypes.UINT, wintypes.WPARAM,
                                         wintypes.LPARAM]),
        ("GetClientRect", wintypes.BOOL, [wintypes.HWND, ctypes.POINTER(wintypes.RECT)]),
        ("PrintWindow", wintypes.BOOL, [wintypes.HWND, wintypes.HDC, wintypes.UINT]),
        ("GetDC", wintypes.HDC, [wintypes.HWND]),
        ("ReleaseDC", ctypes.c_int, [wintypes.HWND, wintypes.HDC])]:
    getattr(_user32, _name).restype, getattr(_user32, _name).argtypes = _result, _args
for _name, _result, _args in [
        ("CreateCompatibleDC", wintypes.HDC, [wintypes.HDC]),
        ("CreateCompatibleBitmap", wintypes.HBITMAP, [wintypes.HDC, ctypes.c_int, ctypes.c_int]),
        ("SelectObject", wintypes.HGDIOBJ, [wintypes.HDC, wintypes.HGDIOBJ]),
        ("GetDIBits", ctypes.c_int, [wintypes.HDC, wintypes.HBITMAP, wintypes.UINT, wintypes.UINT,
                                     ctypes.c_void_p, ctypes.c_void_p, wintypes.UINT]),
        ("DeleteObject", wintypes.BOOL, [wintypes.HGDIOBJ]),
        ("DeleteDC", wintypes.BOOL, [wintypes.HDC])]:
    getattr(_gdi32, _name).restype, getattr(_gdi32, _name).argtypes = _result, _args
# Window sizes in physical pixels, as the program's own (it is DPI aware).
with contextlib.suppress(AttributeError):
    ctypes.windll.user32.SetProcessDpiAwarenessContext(ctypes.c_void_p(-4))


def _windows_of(pid):
    found = []

    def visit(window, _):
        owner = wintypes.DWORD()
        _user32.GetWindowThreadProcessId(window, ctypes.byref(owner))
        if owner.value == pid and _user32.IsWindowVisible(window):
            found.append(window)
        return True
    _user32.EnumWindows(_ENUM(visit), 0)
    return found


def _client_size(window):
    rect = wintypes.RECT()
    _user32.GetClientRect(window, ctypes.byref(rect))
    return rect.right, rect.bottom


class _BitmapInfo(ctypes.Structure):
    _fields_ = [("size", wintypes.DWORD), ("width", wintypes.LONG), ("height", wintypes.LONG),
                ("planes", wintypes.WORD), ("bits", wintypes.WORD),
                ("compression", wintypes.DWORD), ("image_size", wintypes.DWORD),
                ("x_ppm", wintypes.LONG), ("y_ppm", wintypes.LONG), ("used", wintypes.DWORD),
                ("important", wintypes.DWORD)]


def _near(pixel, colour):
    return all(abs(a - b) <= 3 for a, b in zip(pixel, colour))


def _count_colours(window):
    """(white, launcher page, launcher button) among every fourth pixel of every fourth row of
    the window's page area as the window draws it (the engine's composed content included,
    whatever lies over the window), or None when it has no area yet."""
    width, height = _client_size(window)
    if width <= 0 or height <= 0:
        return None
    screen = _user32.GetDC(None)
    memory = _gdi32.CreateCompatibleDC(screen)
    bitmap = _gdi32.CreateCompatibleBitmap(screen, width, height)
    previous = _gdi32.SelectObject(memory, bitmap)
    pixels = ctypes.create_string_buffer(width * height * 4)
    try:
        _user32.PrintWindow(window, memory, 3)  # PW_CLIENTONLY | PW_RENDERFULLCONTENT
        # The bitmap may be read only once no device context holds it.
        _gdi32.SelectObject(memory, previous)
        info = _BitmapInfo(ctypes.sizeof(_BitmapInfo), width, -height, 1, 32, 0, 0, 0, 0, 0, 0)
        _gdi32.GetDIBits(memory, bitmap, 0, height, pixels, ctypes.byref(info), 0)
    finally:
        _gdi32.DeleteObject(bitmap)
        _gdi32.DeleteDC(memory)
        _user32.ReleaseDC(None, screen)
    raw = pixels.raw
    counts = [0, 0, 0]
    for row in range(0, height, 4):
        for column in range(0, width, 4):
            at = (row * width + column) * 4
            pixel = (raw[at + 2], raw[at + 1], raw[at])  # stored blue, green, red
            counts[0] += min(pixel) >= 0xF8
            counts[1] += _near(pixel, (0x0A, 0x0A, 0x0C))
            counts[2] += _near(pixel, (0x00, 0xF0, 0xFF))
    return tuple(counts)


# --- Checks only this system makes this way -----------------------------------------------------
def first_paint(run):
    return edge.judge_first_frames(run.frames)


def cdp(run, method, params):
    """A DevTools command through the driver's own connection to the page."""
    for vendor in ("ms", "goog"):
        try:
            return run.session.command("POST", f"/{vendor}/cdp/execute",
                                       {"cmd": method, "params": params})
        except WebDriverError as error:
            if error.http_status != 404 and error.error != "unknown command":
                raise
    raise AssertionError("the driver offers no DevTools command endpoint")


def drag(run):
    checks.open_launcher(run)
    path = os.path.join(run.scratch, "drop me é.txt")
    with open(path, "w", encoding="utf-8") as stream:
        stream.write("not for the page\n")
    mark = uuid.uuid4().hex
    assert run.session.execute_async(LISTEN, list(DRAG_EVENTS), mark) is True
    ratio = checks.execute(run, "return devicePixelRatio")
    data = {"items": [], "files": [path], "dragOperationsMask": 1}
    for kind, x, y in (("dragEnter", 400, 300), ("dragOver", 400, 300), ("dragOver", 410, 310),
                       ("drop", 410, 310)):
        cdp(run, "Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})

    def heard():
        seen = checks.execute(run, "return window.__dragSeen")
        kinds = [name for name, _ in seen if name != "corvane://drag-over"]
        return seen if kinds[-1:] == ["corvane://drag-drop"] else None
    seen = checks.wait_for(heard, "drag-drop heard by the launcher", timeout=10)
    kinds = [name for name, _ in seen if name != "corvane://drag-over"]
    assert kinds == ["corvane://drag-enter", "corvane://drag-drop"], f"heard {kinds}"
    dropped = seen[-1][1]
    assert dropped["paths"] == [path], f"drag-drop carried {dropped['paths']}"
    position = dropped["position"]
    assert abs(position["x"] - 410 * ratio) <= 1 and abs(position["y"] - 310 * ratio) <= 1, \
        f"dropped at {position}, expected (410, 310) x {ratio}"
    state = checks.execute(run, "return [location.href, window.__dragMark]")
    assert state == [run.local_url, mark], f"the launcher was replaced: {state}"
    return f"drag-enter, drag-over, drag-drop with {dropped['paths']} at {position}; page kept"


def press(run, keys):
    actions = []
    for key in keys:
        actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
    run.session.command("POST", "/actions",
                        {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})


def keyed_hand_off(run, keys):
    before = len(run.standin.languages())
    press(run, keys)
    checks.wait_for(lambda: len(run.standin.languages()) > before, "the hand-off at the stand-in")
    return run.standin.languages()[before:]


def keyboard_path(run):
    checks.open_launcher(run)
    received = keyed_hand_off(run, [TAB, "f", TAB, ENTER])
    assert received == ["fr"], f"the stand-in received {received} after Tab f Tab Enter"
    return "Tab f Tab Enter (the driver's key input) handed over cvn_lang=fr"


def remembered_language(run):
    status = run.stop_program()
    assert status == 0, f"closing the window ended corvane.exe with {status}"
    run.start_program()
    checks.open_launcher(run)
    value = checks.execute(run, "return document.getElementById('cvn-locale').value")
    assert value == "fr", f"{value!r} preselected after the restart"
    received = keyed_hand_off(run, [TAB, TAB, ENTER])
    assert received == ["fr"], f"the stand-in received {received}"
    return "closed with 0, restarted: fr preselected, Tab Tab Enter handed over cvn_lang=fr"


def run_all(options, shared, hosted):
    outcomes, runs = [], []
    stack = contextlib.ExitStack()
    try:
        def set_up():
            runs.append(WindowsRun(options, stack))
            switch = "the HKLM policy (elevated)" if runs[0].elevated else "the environment"
            return f"stand-in at {runs[0].hosted_origin}, its authority trusted, {switch}"
        outcomes.append(run_check("set-up", set_up))
        if runs:
            outcomes += _checks(runs[0], shared, hosted)
    finally:
        # Every change to the machine is undone, and a change that could not be is a failure.
        outcomes.append(run_check("clean-up", lambda: stack.close() or (
            "program closed; policy value, certificate and stand-in removed")))
    return outcomes


def _checks(run, shared, hosted):
    outcomes = [run_check("driver fits the WebView2 Runtime", run.versions)]
    started = run_check("corvane.exe attached through msedgedriver",
                        lambda: run.start_program(record_first_frames=True))
    outcomes.append(started)
    if started.result != PASS:
        return outcomes
    remembered = checks.execute(run, "return localStorage.getItem(arguments[0])",
                                checks.STORAGE_KEY)
    outcomes.append(run_check("background before the first paint", lambda: first_paint(run)))
    outcomes += [run_check(name, lambda check=check: check(run)) for name, check in shared]
    outcomes.append(run_check("drag script with real drag input", lambda: drag(run)))
    outcomes += [run_check(name, lambda check=check: check(run)) for name, check in hosted]
    outcomes.append(run_check("keyboard path", lambda: keyboard_path(run)))
    outcomes.append(run_check("remembered language after a restart",
                              lambda: remembered_language(run)))
    # The user's own remembered language, as it was before the run.
    with contextlib.suppress(Exception):
        checks.open_launcher(run)
        checks.execute(run, "if (arguments[1] === null) localStorage.removeItem(arguments[0]);"
                            " else localStorage.setItem(arguments[0], arguments[1]);",
                       checks.STORAGE_KEY, remembered)
    return outcomes
