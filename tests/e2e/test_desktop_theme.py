"""The window follows the desktop's light or dark setting. A private session bus carries a
stand-in for the desktop's settings service (settings_portal.py); what it says of
org.freedesktop.appearance color-scheme decides `theme` and the page's prefers-color-scheme
alike, and a change while the program runs reaches both and is told to the page as
corvane://theme-changed. Without a bus, or with a setting of the wrong type, GTK's own settings
decide, and the program says so on at most one line."""

import os
import signal
import sys
import time

from harness import DriverTestCase, Settings, x11
from harness.processes import ManagedProcess
from harness.session_bus import PrivateBusMixin
from harness.stalls import probe_env, stalls_between

HERE = os.path.dirname(os.path.abspath(__file__))
SETTINGS_SERVICE = os.path.join(HERE, "settings_portal.py")
THEME_CHANGED = "corvane://theme-changed"
# The end of the program's line when it cannot use the desktop's setting.
FALLBACK_LINE = "the window follows GTK's theme settings"

# The window's theme as the page can learn it both ways, and the theme events it has heard.
STATE = """
const done = arguments[arguments.length - 1];
window.__CORVANE__.core.invoke('plugin:window|theme').then(
  (theme) => done([theme, matchMedia('(prefers-color-scheme: dark)').matches,
                   window.__themeHeard || null]),
  (error) => done(['error: ' + error, null, null]));
"""

LISTEN = """
const done = arguments[arguments.length - 1];
window.__themeHeard = [];
window.__CORVANE__.event.listen(arguments[0], (e) => window.__themeHeard.push(e.payload))
  .then(() => done(true), (error) => done(String(error)));
"""


def desktop(setting=None, then=None, read_only=False, bus_in_runtime_folder=False,
            gtk_prefers_dark=False, flood=None, **env):
    """What the test's program finds on the desktop: with a setting (GVariant text), a session
    bus with the stand-in service answering it (and changing to `then` when told, or flooding
    changes for `flood` seconds), published in DBUS_SESSION_BUS_ADDRESS or only as the socket
    "bus" in XDG_RUNTIME_DIR; GTK's settings.ini preferring dark; other variables of the
    program's environment."""
    def mark(test):
        test.desktop = dict(setting=setting, then=then, read_only=read_only, flood=flood,
                            bus_in_runtime_folder=bus_in_runtime_folder,
                            gtk_prefers_dark=gtk_prefers_dark, env=env)
        return test
    return mark


class DesktopThemeTest(PrivateBusMixin, DriverTestCase):

    def start_services(self):
        self.plan = getattr(self, self._testMethodName).desktop
        # Watching before the program starts: every window it maps is seen from its creation.
        self.map_watch = ManagedProcess([Settings.map_watch, str(self.test_timeout)],
                                        env={"DISPLAY": self.display},
                                        stdout_path=self.artifact_path("map-watch.stdout"),
                                        stderr_path=self.artifact_path("map-watch.stderr"))
        self.addCleanup(self.map_watch.stop)
        self.wait_for_line(self.map_watch, lambda line: line == "ready", "the map watch")
        self.bus_env = dict(self.plan["env"])
        self.service = None
        if self.plan["gtk_prefers_dark"]:
            folder = os.path.join(self.xdg_config_home, "gtk-3.0")
            os.makedirs(folder)
            with open(os.path.join(folder, "settings.ini"), "w") as stream:
                stream.write("[Settings]\ngtk-application-prefer-dark-theme=1\n")
        if self.plan["setting"] is None:
            return
        if self.plan["bus_in_runtime_folder"]:
            socket = os.path.join(self.xdg_runtime_dir, "bus")
        else:
            socket = os.path.join(self.sandbox, "session-bus")
            self.bus_env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"
        # GTK's accessibility bridge would look for its own bus on this one, which has none, and
        # warn on stderr.
        self.bus_env["NO_AT_BRIDGE"] = "1"
        address = self.start_bus(socket)
        self.start_settings_service(address)

    def program_env(self):
        return {**super().program_env(), **self.bus_env,
                **probe_env(self.artifact_path("ui-stalls.txt"))}

    def start_settings_service(self, address):
        args = [sys.executable, SETTINGS_SERVICE, "--address", address,
                "--value", self.plan["setting"]]
        if self.plan["then"]:
            args += ["--then", self.plan["then"]]
        if self.plan["read_only"]:
            args.append("--read-only")
        if self.plan["flood"]:
            args += ["--flood", str(self.plan["flood"])]
        self.service = ManagedProcess(args, stdout_path=self.artifact_path("service.stdout"),
                                      stderr_path=self.artifact_path("service.stderr"))
        self.addCleanup(self.service.stop)
        self.wait_for_line(self.service, lambda line: line == "ready", "settings service")

    # --- Helpers ----------------------------------------------------------------------------
    def state(self):
        """[theme, prefers dark, theme events heard] as the page has them."""
        return self.execute_async(STATE)

    def wait_for_theme(self, theme, heard=None):
        """Waits until the page has `theme` both ways and has heard `heard`; then the window
        asks the window manager for decorations of the same theme (GTK's variant hint, which
        window managers draw the title bar from)."""
        expected = [theme, theme == "dark", heard]
        self.wait_until(lambda: self.state() == expected, timeout=15,
                        message=f"theme {expected}")
        window = self.wait_for_window()
        self.assertEqual(x11.text_property(self.display, window, "_GTK_THEME_VARIANT") or "light",
                         theme)

    def mapped_variant(self):
        """The theme variant the main window had as it mapped (its size tells it from the
        toolkit's small windows)."""
        def mapped():
            for line in self.map_watch.read_stdout().splitlines():
                fields = line.split()
                if fields[0] == "map" and int(fields[2].split("x")[0]) >= 1000:
                    return fields[3]
            return None
        return self.wait_until(mapped, timeout=15, message="the main window mapped")

    def fallback_lines(self):
        return [line for line in self.program_stderr().splitlines() if FALLBACK_LINE in line]

    def service_calls(self):
        return [line for line in self.service.read_stdout().splitlines()
                if line.startswith("call ")]

    # --- Tests ------------------------------------------------------------------------------
    @desktop(setting="uint32 1", then="uint32 2")
    def test_the_desktops_dark_then_light(self):
        self.wait_for_theme("dark")
        # Dark from the start: had the variant come after the map, a window manager would draw
        # the title bar light first.
        self.assertEqual(self.mapped_variant(), "dark")
        self.assertIs(self.execute_async(LISTEN, THEME_CHANGED), True)
        os.kill(self.service.pid, signal.SIGUSR1)
        self.wait_for_theme("light", heard=["light"])
        self.assertEqual(self.service_calls(),
                         ["call ReadOne org.freedesktop.appearance color-scheme"])
        self.assertEqual(self.fallback_lines(), [])

    @desktop(setting="uint32 1", then="uint32 2", flood=1.0)
    def test_a_flood_of_changes_is_applied_once_the_loop_is_idle(self):
        # A second of changes between dark and light, ending on light. Each one applied used to
        # restyle the window and the page, which held the UI thread for minutes after.
        self.wait_for_theme("dark")
        self.assertIs(self.execute_async(LISTEN, THEME_CHANGED), True)
        started = time.monotonic()
        os.kill(self.service.pid, signal.SIGUSR2)
        flooded = self.wait_for_line(self.service, lambda line: line.startswith("flooded "),
                                     "the flood", timeout=30)
        sent = int(flooded.split()[1])
        self.wait_until(lambda: (self.state()[2] or [None])[-1] == "light", timeout=30,
                        message="the last change heard")
        ended = time.monotonic()
        self.wait_for_theme("light", heard=self.state()[2])
        heard = self.state()[2]
        # Only what the loop had when it was idle: far fewer than the service sent.
        self.assertLess(len(heard), sent / 10, f"{len(heard)} of {sent} changes applied")
        longest = max(stalls_between(self.artifact_path("ui-stalls.txt"), started, ended),
                      default=0.0)
        print(f"flood: {sent} changes sent, {len(heard)} applied, {ended - started:.2f} s to "
              f"settle, longest UI gap {longest:.3f} s", file=sys.stderr)
        self.assertLess(longest, 0.5, "the UI thread was held up by the changes")

    @desktop(setting="uint32 1", read_only=True, bus_in_runtime_folder=True)
    def test_a_service_without_read_one_on_the_runtime_folders_bus(self):
        self.wait_for_theme("dark")
        # ReadOne was refused by the bus library itself; Read's answer is wrapped once more.
        self.assertEqual(self.service_calls(),
                         ["call Read org.freedesktop.appearance color-scheme"])
        self.assertEqual(self.fallback_lines(), [])

    @desktop(setting="int32 2", gtk_prefers_dark=True)
    def test_a_setting_of_the_wrong_type_leaves_gtks(self):
        # Read as 2 it would be light; it is no answer, and GTK's settings prefer dark.
        self.wait_until(self.fallback_lines, timeout=15, message="the program's line")
        self.wait_for_theme("dark")
        lines = self.fallback_lines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("corvane: "), lines)
        self.assertIn('color-scheme setting is of type "i"', lines[0])

    @desktop(GTK_THEME="Adwaita:dark")
    def test_no_bus_leaves_gtks_dark_theme(self):
        self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", self.environment())
        self.assertFalse(os.path.exists(os.path.join(self.xdg_runtime_dir, "bus")))
        self.wait_for_theme("dark")
        self.assertEqual(self.mapped_variant(), "dark")
        self.assertEqual(self.fallback_lines(), [])
