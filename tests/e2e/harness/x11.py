"""Looking at and acting on the program's windows on the test display, as a desktop would."""

import ctypes
import ctypes.util
import functools
import subprocess
import time

from .processes import HarnessError, require_tool


def _run(args, display, timeout=15.0):
    completed = subprocess.run(args, env={"DISPLAY": display}, capture_output=True, text=True,
                               timeout=timeout)
    return completed


def find_windows(display, name_pattern, only_visible=True):
    """Ids of the windows whose name matches the regular expression. GTK also keeps an unmapped
    leader window under the same name, so by default only mapped (viewable) windows count."""
    xdotool = require_tool("xdotool", "xdotool")
    args = [xdotool, "search"]
    if only_visible:
        args.append("--onlyvisible")
    args += ["--name", name_pattern]
    completed = _run(args, display)
    # xdotool exits 1 when nothing matches; anything else is a real failure.
    if completed.returncode not in (0, 1):
        raise HarnessError(f"xdotool search failed: {completed.stderr.strip()}")
    return [int(line) for line in completed.stdout.split()]


def wait_for_window(display, name_pattern, timeout=30.0, process=None):
    """The id of the first mapped window matching name_pattern. Fails early when the process
    that should own it has already exited."""
    deadline = time.monotonic() + timeout
    while True:
        found = find_windows(display, name_pattern)
        if found:
            return found[0]
        if process is not None and process.poll() is not None:
            raise AssertionError(f"the program exited with {process.returncode} before a window "
                                 f"named /{name_pattern}/ appeared")
        if time.monotonic() >= deadline:
            raise AssertionError(f"no window named /{name_pattern}/ appeared on {display} "
                                 f"within {timeout:.0f} s")
        time.sleep(0.1)


def window_name(display, window_id):
    completed = _run([require_tool("xdotool", "xdotool"), "getwindowname", str(window_id)],
                     display)
    if completed.returncode != 0:
        raise HarnessError(f"xdotool getwindowname failed: {completed.stderr.strip()}")
    return completed.stdout.rstrip("\n")


def window_geometry(display, window_id):
    """(width, height) of the window as the X server has it."""
    completed = _run([require_tool("xdotool", "xdotool"), "getwindowgeometry", "--shell",
                      str(window_id)], display)
    if completed.returncode != 0:
        raise HarnessError(f"xdotool getwindowgeometry failed: {completed.stderr.strip()}")
    fields = dict(line.split("=", 1) for line in completed.stdout.split() if "=" in line)
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def save_screen(display, path):
    """A PNG of the whole X screen."""
    completed = _run([require_tool("import", "imagemagick"), "-display", display, "-window",
                      "root", path], display, timeout=30.0)
    if completed.returncode != 0:
        raise HarnessError(f"import failed: {completed.stderr.strip()}")
    return path


# --- Closing a window the way a window manager does --------------------------------------------
#
# With no window manager on the test display nothing turns alt+F4 or a click on the close button
# into a close request, and xdotool's windowclose destroys the window out from under the program
# instead of asking it to close. A window manager closes a window by sending it a WM_PROTOCOLS
# client message carrying WM_DELETE_WINDOW; this sends the same message through libX11.

_CLIENT_MESSAGE = 33
_NO_EVENT_MASK = 0


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    # XEvent is padded to 24 longs; the server copies that many bytes.
    _fields_ = [("xclient", _ClientMessageEvent), ("pad", ctypes.c_long * 24)]


@functools.lru_cache(maxsize=None)
def _libx11():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    try:
        lib = ctypes.CDLL(name)
    except OSError as error:
        raise HarnessError(f"libX11 cannot be loaded (Debian package libx11-6): {error}") from error
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.restype = ctypes.c_int
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XGetWMProtocols.restype = ctypes.c_int
    lib.XGetWMProtocols.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                    ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                    ctypes.POINTER(ctypes.c_int)]
    lib.XGetAtomName.restype = ctypes.c_void_p
    lib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetWindowProperty.restype = ctypes.c_int
    lib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
    return lib


class _Connection:
    def __init__(self, display):
        self.lib = _libx11()
        self.handle = self.lib.XOpenDisplay(display.encode())
        if not self.handle:
            raise HarnessError(f"cannot open X display {display}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.lib.XCloseDisplay(self.handle)


def wm_protocols(display, window_id):
    """Names of the window-manager protocols the window takes part in (WM_PROTOCOLS)."""
    with _Connection(display) as x:
        atoms = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_int(0)
        if not x.lib.XGetWMProtocols(x.handle, window_id, ctypes.byref(atoms),
                                     ctypes.byref(count)):
            return []
        try:
            names = []
            for index in range(count.value):
                raw = x.lib.XGetAtomName(x.handle, atoms[index])
                names.append(ctypes.string_at(raw).decode())
                x.lib.XFree(raw)
            return names
        finally:
            x.lib.XFree(atoms)


def request_close(display, window_id):
    """Asks the window to close, as clicking its close button under a window manager would."""
    with _Connection(display) as x:
        event = _XEvent()
        message = event.xclient
        message.type = _CLIENT_MESSAGE
        message.window = window_id
        message.message_type = x.lib.XInternAtom(x.handle, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = x.lib.XInternAtom(x.handle, b"WM_DELETE_WINDOW", 0)
        message.data[1] = 0  # CurrentTime
        if not x.lib.XSendEvent(x.handle, window_id, 0, _NO_EVENT_MASK, ctypes.byref(event)):
            raise HarnessError(f"XSendEvent to window {window_id} failed")
        x.lib.XSync(x.handle, 0)


_XA_ATOM = 4
_XA_CARDINAL = 6
_XA_WINDOW = 33
_SUCCESS = 0


def _read_property(x, window_id, property_name, property_type, item_format, length, convert):
    """convert(data, count) of the window's property when it has the type and item format given
    (32-bit items come in Xlib's C longs), else None."""
    atom = x.lib.XInternAtom(x.handle, property_name.encode(), 0)
    actual_type, actual_format = ctypes.c_ulong(0), ctypes.c_int(0)
    count, left_over = ctypes.c_ulong(0), ctypes.c_ulong(0)
    data = ctypes.POINTER(ctypes.c_ulong)()
    status = x.lib.XGetWindowProperty(
        x.handle, window_id, atom, 0, length, 0, property_type, ctypes.byref(actual_type),
        ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(left_over),
        ctypes.byref(data))
    if status != _SUCCESS:
        raise HarnessError(f"XGetWindowProperty({property_name}) failed with {status}")
    try:
        if actual_type.value != property_type or actual_format.value != item_format:
            return None
        return convert(data, count.value)
    finally:
        if data:
            x.lib.XFree(data)


def _values(x, window_id, property_name, property_type):
    """A property of 32-bit values of the given type, or [] when the window has none of that
    type."""
    values = _read_property(x, window_id, property_name, property_type, 32, 1 << 24,
                            lambda data, count: [data[i] & 0xFFFFFFFF for i in range(count)])
    return values or []


def text_property(display, window_id, property_name):
    """A UTF-8 text property of the window, or None when it has none."""
    with _Connection(display) as x:
        utf8 = x.lib.XInternAtom(x.handle, b"UTF8_STRING", 0)
        return _read_property(x, window_id, property_name, utf8, 8, 1 << 16,
                              lambda data, count: ctypes.string_at(data, count).decode("utf-8"))


def _cardinals(display, window_id, property_name):
    with _Connection(display) as x:
        return _values(x, window_id, property_name, _XA_CARDINAL)


def window_states(display, window_id):
    """The names in the window's _NET_WM_STATE, as the window manager keeps it."""
    with _Connection(display) as x:
        names = []
        for atom in _values(x, window_id, "_NET_WM_STATE", _XA_ATOM):
            raw = x.lib.XGetAtomName(x.handle, atom)
            names.append(ctypes.string_at(raw).decode())
            x.lib.XFree(raw)
        return names


def window_manager_running(display):
    """Whether a window manager has announced itself on the root window (EWMH's
    _NET_SUPPORTING_WM_CHECK)."""
    with _Connection(display) as x:
        root = x.lib.XDefaultRootWindow(x.handle)
        return bool(_values(x, root, "_NET_SUPPORTING_WM_CHECK", _XA_WINDOW))


def window_icons(display, window_id):
    """The icons the window offers the window manager (_NET_WM_ICON): a list of (width, height,
    pixels), pixels as RGBA bytes row by row from the top."""
    values = _cardinals(display, window_id, "_NET_WM_ICON")
    icons = []
    while len(values) >= 2:
        width, height = values[0], values[1]
        argb = values[2:2 + width * height]
        if len(argb) != width * height:
            raise HarnessError(f"_NET_WM_ICON holds a {width}x{height} icon with only "
                               f"{len(argb)} pixels")
        pixels = bytearray()
        for value in argb:
            pixels += bytes(((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, value >> 24))
        icons.append((width, height, bytes(pixels)))
        values = values[2 + width * height:]
    return icons
