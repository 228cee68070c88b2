"""What the benchmark drivers share: a throwaway home per run, a private X server, the proportional
memory of a process tree, medians and the table printed at the end.

The X server and process handling come from the end-to-end harness (tests/e2e/harness)."""

import ctypes
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness.processes import ManagedProcess, XServer  # noqa: E402,F401

# Variables of the surrounding session that would reach a real desktop or the user's bus.
_SCRUBBED = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "GDK_BACKEND",
             "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE",
             "MOVRA_WEBVIEW_AUTOMATION")

SCREEN = (1280, 800, 24)


class Home:
    """A fresh HOME with its own XDG folders, removed by cleanup()."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="corvane-bench-")
        self.dirs = {}
        for name in ("home", "data", "cache", "config", "runtime"):
            self.dirs[name] = os.path.join(self.path, name)
            os.makedirs(self.dirs[name], mode=0o700)

    def environment(self, display=None, **extra):
        env = {key: value for key, value in os.environ.items() if key not in _SCRUBBED}
        env.update(HOME=self.dirs["home"], XDG_DATA_HOME=self.dirs["data"],
                   XDG_CACHE_HOME=self.dirs["cache"], XDG_CONFIG_HOME=self.dirs["config"],
                   XDG_RUNTIME_DIR=self.dirs["runtime"])
        if display:
            env["DISPLAY"] = display
        env.update(extra)
        return env

    def cleanup(self):
        shutil.rmtree(self.path, ignore_errors=True)


def become_subreaper():
    """Processes that leave their parent (daemons a program starts) become this process's
    children instead of init's, so they can still be counted and stopped."""
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_CHILD_SUBREAPER = 36
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _parents():
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stream:
                stat = stream.read()
        except OSError:
            continue
        # The command name is in parentheses and may itself hold spaces or parentheses.
        fields = stat[stat.rindex(")") + 2:].split()
        parents[int(entry)] = int(fields[1])
    return parents


def process_tree(root_pid, adopted_by=None, exclude=()):
    """root_pid and all its descendants; with adopted_by, also the processes that left the tree
    and were adopted by that subreaper (except those in exclude) and their descendants."""
    parents = _parents()
    children = {}
    for pid, parent in parents.items():
        children.setdefault(parent, []).append(pid)
    roots = [root_pid]
    if adopted_by is not None:
        roots += [pid for pid in children.get(adopted_by, [])
                  if pid != root_pid and pid not in exclude]
    found, pending = [], [pid for pid in roots if pid in parents]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(children.get(pid, []))
    return found


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as stream:
            for line in stream:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as stream:
            return stream.read().strip()
    except OSError:
        return "?"


def reap_adopted():
    """Collects the exit status of adopted processes that have ended."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def wait_until_gone(pids, timeout=10.0):
    """Waits until none of the processes is left (adopted ones that ended are collected)."""
    import time
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        reap_adopted()
        alive = []
        for pid in pids:
            try:
                with open(f"/proc/{pid}/stat") as stream:
                    stat = stream.read()
            except OSError:
                continue
            if stat[stat.rindex(")") + 2] != "Z":
                alive.append(pid)
        if not alive:
            return
        time.sleep(0.02)


def kill_pids(pids):
    import signal
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


class Samples:
    def __init__(self):
        self.values = []
        self.failures = []

    def add(self, value):
        self.values.append(value)

    def fail(self, why):
        self.failures.append(why)

    @property
    def median(self):
        return statistics.median(self.values) if self.values else None


def ratio(value, base):
    if value is None or not base:
        return "-"
    return f"{value / base:.2f}x"


def print_table(headers, rows, out=sys.stdout):
    """A Markdown table, columns padded so that it reads in a terminal too."""
    widths = [max(len(str(row[i])) for row in [headers, *rows]) for i in range(len(headers))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(headers), file=out)
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|", file=out)
    for row in rows:
        print(line(row), file=out)
    out.flush()


def machine_line():
    """One line on the machine the figures were taken on."""
    model = "?"
    try:
        with open("/proc/cpuinfo") as stream:
            for line in stream:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    with open("/proc/meminfo") as stream:
        total = int(stream.readline().split()[1]) / (1024 * 1024)
    load = os.getloadavg()
    return (f"{os.cpu_count()} x {model}, {total:.0f} GiB, load average {load[0]:.2f} "
            f"{load[1]:.2f} {load[2]:.2f} at the start, GPU render node: "
            f"{'yes' if has_gpu() else 'none'}")


def has_gpu():
    import glob
    return bool(glob.glob("/dev/dri/renderD*"))
