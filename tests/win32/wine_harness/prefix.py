"""A Wine prefix made for one test run and shared by its cases, which reset what they change."""

import getpass
import ntpath
import os
import shutil
import subprocess
import tempfile

from harness.processes import HarnessError

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

# As scripts/wine-run.sh runs Windows programs: quiet, and without the .NET and HTML engines
# whose installers would otherwise be offered on first start.
BASE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}

# A batch line that fails ends the batch with this plus its number, a status Wine itself never
# gives.
LINE_FAILED = 200


class WinePrefix:
    def __init__(self, path, display=None):
        self.path = os.path.abspath(path)
        self.drive_c = os.path.join(self.path, "drive_c")
        # The X display of the Wine session. Whatever process starts a session decides whether it
        # has a display: a command run without one leaves the program after it unable to show
        # any window, so a test's commands run on the test's display.
        self.display = display

    # --- Environment ----------------------------------------------------------------------------
    def env(self):
        """The variables every Wine process of this prefix gets."""
        env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        env.update(BASE_ENV, WINEPREFIX=self.path)
        if self.display:
            env["DISPLAY"] = self.display
        return env

    # --- Life cycle -----------------------------------------------------------------------------
    def exists(self):
        return os.path.isfile(os.path.join(self.path, "system.reg"))

    def create(self, timeout=180.0):
        """A fresh prefix; a crashing program must end, not wait on a crash dialog nobody sees."""
        if not os.access(WINE, os.X_OK):
            raise HarnessError(f"{WINE} is missing (Debian package wine64)")
        self.remove()
        os.makedirs(self.path)
        self._wine(["wineboot", "--init"], timeout)
        self.run_commands([r'reg add "HKCU\Software\Wine\WineDbg" /v ShowCrashDialog '
                           r'/t REG_DWORD /d 0 /f'])
        self.stop_server()

    def remove(self):
        if os.path.isdir(self.path):
            self.stop_server()
            shutil.rmtree(self.path)

    def stop_server(self):
        """Ends this prefix's wineserver and every Windows process still running in it."""
        if os.path.isdir(self.path):
            subprocess.run([WINESERVER, "-k"], env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
            subprocess.run([WINESERVER, "-w"], env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)

    # --- Running Windows commands ---------------------------------------------------------------
    def _wine(self, args, timeout, check=True):
        completed = subprocess.run([WINE, *args], env=self.env(), capture_output=True,
                                   timeout=timeout)
        if check and completed.returncode != 0:
            raise HarnessError(f"wine {' '.join(args)} exited with {completed.returncode}: "
                               + completed.stderr.decode(errors="replace")[-2000:])
        return completed

    def run_commands(self, commands, timeout=60.0):
        """Runs cmd.exe command lines in one batch, stopping at the first that fails; lines that
        start with '-' may fail (the '-' is dropped). One Wine start for all of them; when Wine
        itself does not get the batch run (a status the batch does not give: a start that failed
        while the last test's server was going), it is tried once more."""
        if len(commands) > 255 - LINE_FAILED:
            raise HarnessError(f"a batch has at most {255 - LINE_FAILED} lines")
        lines = ["@echo off"]
        for number, command in enumerate(commands, 1):
            if command.startswith("-"):
                lines.append(command[1:] + " >nul 2>&1")
            else:
                # The batch's exit status says which line failed.
                lines += [command, f"if errorlevel 1 exit /b {LINE_FAILED + number}"]
        lines.append("exit /b 0")
        with tempfile.NamedTemporaryFile("w", suffix=".cmd", dir=self.drive_c, delete=False,
                                         newline="\r\n", encoding="utf-8") as batch:
            batch.write("\n".join(lines) + "\n")
        try:
            for _ in range(2):
                completed = self._wine(["cmd", "/c", self.windows_path(batch.name)], timeout,
                                       check=False)
                line = completed.returncode - LINE_FAILED
                if completed.returncode == 0:
                    return
                if 1 <= line <= len(commands):
                    raise HarnessError(f"{commands[line - 1]} failed: "
                                       + completed.stderr.decode(errors="replace")[-2000:])
        finally:
            os.unlink(batch.name)
        raise HarnessError(f"Wine did not run the batch (status {completed.returncode}): "
                           + completed.stderr.decode(errors="replace")[-2000:])

    # --- Paths ----------------------------------------------------------------------------------
    def windows_path(self, unix_path):
        """The Windows form of a host path: C:\\... inside drive_c, Z:\\... elsewhere."""
        unix_path = os.path.abspath(unix_path)
        if unix_path == self.drive_c or unix_path.startswith(self.drive_c + os.sep):
            rest = os.path.relpath(unix_path, self.drive_c)
            return "C:\\" + ("" if rest == "." else rest.replace("/", "\\"))
        return "Z:" + unix_path.replace("/", "\\")

    def unix_path(self, windows_path):
        """The host path of a C:\\ path of this prefix."""
        drive, rest = ntpath.splitdrive(windows_path)
        if drive.upper() != "C:":
            raise ValueError(f"not a path on the prefix's C: drive: {windows_path}")
        return os.path.join(self.drive_c, *[part for part in rest.split("\\") if part])

    @property
    def user(self):
        """The Windows user wineboot made: the one profile folder beside Public."""
        users = os.path.join(self.drive_c, "users")
        found = [name for name in os.listdir(users) if name != "Public"] \
            if os.path.isdir(users) else []
        return found[0] if len(found) == 1 else getpass.getuser()

    @property
    def local_app_data(self):
        """%LOCALAPPDATA% as Windows path."""
        return f"C:\\users\\{self.user}\\AppData\\Local"
