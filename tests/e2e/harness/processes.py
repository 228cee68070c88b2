"""Child processes of a test: the X server, the driver and the program, each stopped for sure."""

import os
import select
import shutil
import signal
import socket
import subprocess
import time

from .webdriver import Connection


class HarnessError(Exception):
    """The test machinery itself could not be set up (a missing tool, a server that won't start)."""


def require_tool(name, package):
    path = shutil.which(name)
    if path is None:
        raise HarnessError(f"'{name}' is not installed (Debian package {package}); "
                           "scripts/install-deps.sh installs it")
    return path


class ManagedProcess:
    """A child in a process group of its own, so that stopping it also stops whatever it
    started (the driver starts the program, the program starts the engine's helpers)."""

    # Every group still running, so the runner can stop what a test failed to (say, when its
    # watchdog fired between a start and the clean-up that would have stopped it).
    running = set()

    def __init__(self, args, env=None, stdout_path=None, stderr_path=None, pass_fds=()):
        self.args = list(args)
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path
        stdout = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
        stderr = open(stderr_path, "wb") if stderr_path else subprocess.DEVNULL
        try:
            self.popen = subprocess.Popen(self.args, env=env, stdin=subprocess.DEVNULL,
                                          stdout=stdout, stderr=stderr, pass_fds=pass_fds,
                                          start_new_session=True)
        finally:
            for stream in (stdout, stderr):
                if stream is not subprocess.DEVNULL:
                    stream.close()
        self.pid = self.popen.pid
        ManagedProcess.running.add(self)

    def poll(self):
        return self.popen.poll()

    @property
    def returncode(self):
        return self.popen.returncode

    def wait(self, timeout):
        """The exit status, or None if the process is still running after timeout seconds."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def _signal_group(self, signum):
        try:
            os.killpg(self.pid, signum)
        except (ProcessLookupError, PermissionError):
            pass

    def stop(self, grace=5.0):
        """Asks the whole group to end, then kills what is left. Safe to call more than once."""
        self._signal_group(signal.SIGTERM)
        if self.wait(grace) is None:
            self._signal_group(signal.SIGKILL)
            self.wait(grace)
        else:
            # The leader is gone; helpers it left in the group must not outlive the test.
            self._signal_group(signal.SIGKILL)
        ManagedProcess.running.discard(self)
        return self.popen.returncode

    def read_stdout(self):
        return _read_text(self.stdout_path)

    def read_stderr(self):
        return _read_text(self.stderr_path)


def stop_all():
    for process in list(ManagedProcess.running):
        process.stop(grace=2.0)


def _read_text(path):
    if not path or not os.path.exists(path):
        return ""
    with open(path, "rb") as stream:
        return stream.read().decode("utf-8", errors="replace")


class XServer:
    """A private virtual X server. The server picks a free display number itself and reports it
    through a pipe once it accepts clients, which avoids both races and fixed numbers."""

    def __init__(self, log_path, width=1920, height=1080, depth=24, timeout=30.0):
        binary = require_tool("Xvfb", "xvfb")
        read_end, write_end = os.pipe()
        try:
            # -noreset keeps the server's state when short-lived clients such as xdotool
            # disconnect before the program has connected.
            self.process = ManagedProcess(
                [binary, "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x{depth}",
                 "-nolisten", "tcp", "-noreset"],
                stderr_path=log_path, pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            self.number = self._read_display_number(read_end, timeout)
        except BaseException:
            self.process.stop()
            raise
        finally:
            os.close(read_end)
        self.display = f":{self.number}"
        self.size = (width, height)

    def _read_display_number(self, read_end, timeout):
        deadline = time.monotonic() + timeout
        received = b""
        while not received.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise HarnessError(f"Xvfb reported no display within {timeout:.0f} s")
            ready, _, _ = select.select([read_end], [], [], remaining)
            if not ready:
                continue
            chunk = os.read(read_end, 32)
            if not chunk:
                raise HarnessError("Xvfb exited before it was ready: "
                                   + self.process.read_stderr()[-2000:])
            received += chunk
        return int(received.strip())

    def stop(self):
        self.process.stop()


def free_tcp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Driver:
    """The engine's WebDriver server. The program it starts inherits its environment, and the
    program's stderr lands in the driver's stderr log."""

    BINARY = "/usr/bin/WebKitWebDriver"

    def __init__(self, env, log_path, stdout_path=None, timeout=30.0, attempts=3, prefix=()):
        binary = self.BINARY if os.access(self.BINARY, os.X_OK) else require_tool(
            "WebKitWebDriver", "webkit2gtk-driver")
        self.log_path = log_path
        last_error = None
        # A port found free can be taken before the driver binds it; another port then does.
        for _ in range(attempts):
            self.port = free_tcp_port()
            self.process = ManagedProcess([*prefix, binary, f"--port={self.port}", "--host=local"],
                                          env=env, stdout_path=stdout_path,
                                          stderr_path=log_path)
            self.connection = Connection("127.0.0.1", self.port)
            try:
                self._wait_ready(timeout)
                return
            except HarnessError as error:
                last_error = error
                self.process.stop()
        raise last_error

    def _wait_ready(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise HarnessError(f"WebKitWebDriver exited with {self.process.returncode}: "
                                   + self.process.read_stderr()[-2000:])
            try:
                if self.connection.status(timeout=2.0).get("ready") is True:
                    return
            except (OSError, ValueError):
                pass
            time.sleep(0.05)
        raise HarnessError(f"WebKitWebDriver did not answer on port {self.port} "
                           f"within {timeout:.0f} s")

    def read_log(self):
        return self.process.read_stderr()

    def stop(self):
        self.process.stop()
