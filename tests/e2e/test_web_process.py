"""When the engine's web content process dies, the window loads its page again rather than staying
blank; after the third death within a minute it gives up, says so on stderr and in the window with
a page of its own whose button loads the page again, and stays open until closed.

The driver ends its session when the page's process dies, and a session the driver started the
program for cannot be opened again. So these tests start the program themselves, with the engine's
automation server on a port of their own, and attach the driver to it (--target): a new session
then finds the same window after every death.
"""

import json
import os
import re
import signal
import time
import unittest

from harness import ProgramTestCase, Session, WebDriverError
from harness import x11
from harness.case import CALL_ALL
from harness.processes import Driver, ManagedProcess, free_tcp_port
from harness.webdriver import Connection

LAUNCHER = "corvane://localhost/"
WEB_PROCESS = "WebKitWebProcess"
ENDED = re.compile(r'^corvane: the web content process of window "main" crashed or was killed'
                   r'(?P<rest>.*)$', re.MULTILINE)
GIVE_UP_AT = 3
WITHIN = 60.0  # seconds: the endings the program counts together


def _parent_of(pid):
    with open(f"/proc/{pid}/stat") as stream:
        stat = stream.read()
    # The command name in parentheses may hold spaces; the parent follows the state after it.
    return int(stat[stat.rindex(")") + 2:].split()[1])


def _executable_name(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as stream:
        return os.path.basename(stream.read().split(b"\0", 1)[0].decode(errors="replace"))


def web_processes(root):
    """Pids of the engine's web content processes below root."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                children.setdefault(_parent_of(int(entry)), []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass  # gone meanwhile
    found, pending = [], [root]
    while pending:
        for child in children.get(pending.pop(), []):
            pending.append(child)
            try:
                if _executable_name(child) == WEB_PROCESS:
                    found.append(child)
            except OSError:
                pass
    return found


class AttachedProgramCase(ProgramTestCase):
    """The program started directly, with a driver attached to its automation server."""

    def setUp(self):
        super().setUp()
        inspector = f"127.0.0.1:{free_tcp_port()}"
        self.program_process = self.launch_program(MOVRA_WEBVIEW_AUTOMATION="true",
                                                   WEBKIT_INSPECTOR_SERVER=inspector)
        self.window = self.wait_for_window("^Corvane$", process=self.program_process)
        port = free_tcp_port()
        driver = ManagedProcess([Driver.BINARY, f"--port={port}", "--host=local",
                                 f"--target={inspector}"],
                                env=self.environment(),
                                stdout_path=self.artifact_path("driver.stdout"),
                                stderr_path=self.artifact_path("driver.log"))
        self.addCleanup(driver.stop)
        self.connection = Connection("127.0.0.1", port)
        self.wait_until(lambda: self.connection.status(timeout=2.0).get("ready") is True,
                        timeout=30, message="the driver ready",
                        ignoring=(OSError, ValueError, WebDriverError))
        self.session = None

    def execute(self, script, *args):
        """Runs script in the window's page, through a new session if the last one ended."""
        if self.session is None:
            self.session = Session.create(self.connection, {"alwaysMatch": {}}, timeout=60)
        try:
            return self.session.execute(script, *args)
        except WebDriverError as error:
            if error.error == "invalid session id":
                self.session = None
            raise

    def wait_for_page(self, url, message):
        self.wait_until(lambda: self.execute("return document.readyState === 'complete' && "
                                             "location.href") == url,
                        timeout=30, message=message)

    def ended_lines(self):
        return ENDED.findall(self.program_process.read_stderr())

    def kill_web_process(self):
        """Kills the program's web content processes and waits until the program has reported
        the death; returns what its line says after what died and why."""
        before = len(self.ended_lines())
        victims = web_processes(self.program_process.pid)
        self.assertTrue(victims, f"no {WEB_PROCESS} below the program")
        for pid in victims:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.wait_until(lambda: len(self.ended_lines()) > before, timeout=30,
                        message="a line about the dead web process")
        lines = self.ended_lines()
        self.assertEqual(len(lines), before + 1, "one line per death:\n" + "\n".join(lines))
        return lines[-1]

    def close_window(self):
        x11.request_close(self.display, self.window)
        return self.wait_for_exit(self.program_process, timeout=30)


class WebProcessRecoveryTest(AttachedProgramCase):

    def test_launcher_comes_back_until_the_third_death_within_a_minute(self):
        self.wait_for_page(LAUNCHER, "the launcher")
        first = time.monotonic()
        for death in range(1, GIVE_UP_AT):
            self.assertEqual(self.kill_web_process(), f"; reloading {LAUNCHER}", f"death {death}")
            self.wait_for_page(LAUNCHER, f"the launcher again after death {death}")
            self.assertTrue(self.execute("return !!document.querySelector('#cvn-continue')"))
            # Its scripts came back with it: the bridge answers again.
            self.assertEqual(
                self.session.execute_async(CALL_ALL, json.dumps([["plugin:app|name", {}]])),
                [["ok", "Corvane"]], f"death {death}")
        last = self.kill_web_process()
        if time.monotonic() - first >= WITHIN:
            self.fail(f"the machine was too slow: {GIVE_UP_AT} deaths took more than "
                      f"{WITHIN:.0f} s, so the program rightly kept reloading")
        self.assertRegex(last, rf"^, {GIVE_UP_AT} times within a minute; giving up: "
                               rf"{re.escape(LAUNCHER)} is not reloaded again; the window says so "
                               r"and offers to load it again$")
        self.assertIsNone(self.program_process.poll(), "the program ended after giving up")
        self.assertIn(self.window, x11.find_windows(self.display, "^Corvane$"),
                      "the window is gone after giving up")
        # In place of the dead page's last picture, the shell's own page says what happened.
        self.wait_until(lambda: self.execute(
            "return document.readyState === 'complete' && document.querySelector('h1') && "
            "document.querySelector('h1').textContent") == "This page stopped working",
            timeout=30, message="the page that says the page stopped working")
        self.assertEqual(self.execute("return location.href"), "about:blank")
        self.assertEqual(self.execute("return document.querySelector('.address').textContent"),
                         LAUNCHER)
        self.screenshot("after-giving-up")
        # It calls nothing native, and could not: its policy lets it connect nowhere, so a call
        # made in it does not even reach the bridge.
        self.assertEqual(
            self.session.execute_async(CALL_ALL, json.dumps([["plugin:app|name", {}]])),
            [["err", "the shell did not answer plugin:app|name"]])
        # Its button brings the page back, with its grants.
        self.execute("document.getElementById('again').click()")
        self.wait_for_page(LAUNCHER, "the launcher brought back by the button")
        self.assertEqual(
            self.session.execute_async(CALL_ALL, json.dumps([["plugin:app|name", {}]])),
            [["ok", "Corvane"]])
        self.assertEqual(self.close_window(), 0,
                         "stderr:\n" + self.program_process.read_stderr()[-3000:])
        self.assertEqual(len(self.ended_lines()), GIVE_UP_AT)


class HostedPageRecoveryTest(AttachedProgramCase):
    hosted_app = True

    def test_hosted_page_is_loaded_again_and_closing_reports_nothing(self):
        self.wait_for_page(LAUNCHER, "the launcher")
        self.session.find_element("#cvn-continue").click()
        self.wait_until(lambda: self.execute("return location.origin") == self.hosted_app_origin
                        and self.execute("return document.readyState") == "complete",
                        message="the stand-in page")
        page = self.execute("return location.href")
        requests = len(self.standin.languages())

        self.assertEqual(self.kill_web_process(), f"; reloading {page}")
        self.wait_for_page(page, "the stand-in page again")
        self.assertEqual(len(self.standin.languages()), requests + 1,
                         "the stand-in did not serve the page again")

        # Closing the window takes the live web process with it; that is no death to report.
        self.assertEqual(self.close_window(), 0,
                         "stderr:\n" + self.program_process.read_stderr()[-3000:])
        self.assertEqual(len(self.ended_lines()), 1, self.program_process.read_stderr())


if __name__ == "__main__":
    unittest.main()
