"""Permissions a page asks for are decided by the user, once: the shell asks in its own words,
over the window, naming the page's site (the question's title bar says it too, which is how these
tests read it), and keeps the answer per site and kind. Allowed notifications are shown by the
desktop's notification service: a private session bus carries a stand-in for it
(notification_service.py), which shows what reached it and clicks as a user does.

The driven runs keep their answers for the run only (the automation switch gives the engine no
data folder). The restarts run as a person runs the program: the launcher is driven with the
keyboard, and the hosted stand-in's page reports what it learns to the stand-in."""

import json
import os
import signal
import subprocess
import sys
import urllib.parse

from harness import DriverTestCase, x11
from harness.processes import ManagedProcess, require_tool
from harness.session_bus import PrivateBusMixin
from test_web_profile import KeyboardDrivenCase, group_ended

HERE = os.path.dirname(os.path.abspath(__file__))
NOTIFICATION_SERVICE = os.path.join(HERE, "notification_service.py")
ICON_NAME = "com.kestrelworks.corvane"
QUESTION_TITLE = r"^{} wants to {} - Corvane$"


class SessionBusMixin(PrivateBusMixin):
    """A private session bus with the stand-in notification service on it, published to the
    program in DBUS_SESSION_BUS_ADDRESS."""

    def start_notification_service(self, service=True):
        """With `service` false, the bus has no notification service on it."""
        socket = os.path.join(self.sandbox, "session-bus")
        address = self.start_bus(socket)
        env = {"DBUS_SESSION_BUS_ADDRESS": f"unix:path={socket}", "NO_AT_BRIDGE": "1"}
        if not service:
            return env
        self.service = ManagedProcess([sys.executable, NOTIFICATION_SERVICE, "--address", address],
                                      stdout_path=self.artifact_path("service.stdout"),
                                      stderr_path=self.artifact_path("service.stderr"))
        self.addCleanup(self.service.stop)
        self.wait_for_line(self.service, lambda line: line == "ready", "notification service")
        # GTK's accessibility bridge would look for its own bus on this one and warn.
        return env

    def service_calls(self, name):
        calls = [json.loads(line) for line in self.service.read_stdout().splitlines()
                 if line.startswith("{")]
        return [call for call in calls if call["call"] == name]

    def question(self, site, wish, timeout=15.0):
        """The window of the shell's question, once it shows."""
        pattern = QUESTION_TITLE.format(site.replace(".", r"\."), wish)
        return self.wait_until(lambda: x11.find_windows(self.display, pattern), timeout=timeout,
                               message=f"the question '{site} wants to {wish}'")[0]

    def questions(self):
        return x11.find_windows(self.display, r" wants to .* - Corvane$")

    def answer(self, window, keys):
        """Answers the question with the keyboard, as a user does: Alt+A allows, Alt+B blocks,
        Escape leaves it unanswered."""
        xdotool = require_tool("xdotool", "xdotool")
        env = {"DISPLAY": self.display}
        # No window manager gives the question the focus.
        subprocess.run([xdotool, "windowfocus", "--sync", str(window)], env=env, check=True,
                       timeout=15)
        subprocess.run([xdotool, "key", "--delay", "80", *keys], env=env, check=True, timeout=15)


# A button that makes a request of the page when clicked (the engine lets a page ask for
# notifications only in answer to the user), whose outcome lands in window.__outcomes[name].
ASK = """
window.__outcomes = window.__outcomes || {};
const name = arguments[0];
let button = document.getElementById('e2e-ask');
if (!button) {
  button = document.createElement('button');
  button.id = 'e2e-ask';
  button.textContent = 'Ask';
  button.style.cssText = 'position:fixed;left:8px;top:8px;z-index:2147483647';
  document.documentElement.appendChild(button);
}
const settle = (promise) => promise.then((value) => { window.__outcomes[name] = String(value); },
                                         (error) => { window.__outcomes[name] = 'error ' + error.name; });
const asks = {
  notifications: () => settle(Notification.requestPermission()),
  location: () => settle(new Promise((resolve, reject) => navigator.geolocation.getCurrentPosition(
      () => resolve('position'), (error) => resolve('refused ' + error.code), { timeout: 20000 }))),
};
button.onclick = () => asks[name]();
return true;
"""

STATE = """
const done = arguments[arguments.length - 1];
navigator.permissions.query({ name: arguments[0] }).then(
  (status) => done([Notification.permission, status.state]), (error) => done(String(error)));
"""

NOTIFY = """
const n = new Notification('Lunch is ready', { body: 'In the <b>kitchen</b> & now' });
window.__heard = [];
n.onshow = () => window.__heard.push('show');
n.onclick = () => window.__heard.push('click');
n.onclose = () => window.__heard.push('close');
window.__notification = n;
return true;
"""


class PermissionQuestionTest(SessionBusMixin, DriverTestCase):
    hosted_app = True

    def start_services(self):
        self.bus_env = self.start_notification_service(
            service="without_a_service" not in self._testMethodName)

    def program_env(self):
        return {**super().program_env(), **self.bus_env}

    def open_hosted_app(self):
        self.driver.navigate(f"{self.hosted_app_origin}/app/?cvn_lang=en")
        self.wait_until(lambda: self.execute("return document.readyState === 'complete' && "
                                             "location.origin") == self.hosted_app_origin,
                        message="the stand-in page")
        return urllib.parse.urlsplit(self.hosted_app_origin).netloc

    def ask(self, name):
        self.execute(ASK, name)
        self.driver.find_element("#e2e-ask").click()

    def outcome(self, name, timeout=15.0):
        return self.wait_until(
            lambda: self.execute("return (window.__outcomes || {})[arguments[0]] || null;", name),
            timeout=timeout, message=f"the page's {name} outcome")

    def test_notifications_asked_once_shown_by_the_desktop_and_clicked(self):
        site = self.open_hosted_app()
        self.assertEqual(self.execute_async(STATE, "notifications"), ["default", "prompt"])
        self.ask("notifications")
        question = self.question(site, "show notifications")
        # The page and its window go on while the question is open.
        self.assertEqual(self.execute("return 6 * 7;"), 42)
        self.answer(question, ["alt+a"])
        self.assertEqual(self.outcome("notifications"), "granted")
        self.wait_until(lambda: not self.questions(), message="the question to go")
        self.assertEqual(self.execute_async(STATE, "notifications"), ["granted", "granted"])

        self.execute(NOTIFY)
        shown = self.wait_until(lambda: self.service_calls("Notify"), message="the notification")
        self.assertEqual(len(shown), 1, shown)
        self.assertEqual((shown[0]["app_name"], shown[0]["icon"], shown[0]["summary"]),
                         ("Corvane", ICON_NAME, "Lunch is ready"))
        # The service reads markup: the page's text stays text.
        self.assertEqual(shown[0]["body"], "In the &lt;b&gt;kitchen&lt;/b&gt; &amp; now")
        self.assertEqual(shown[0]["actions"][0], "default")
        os.kill(self.service.pid, signal.SIGUSR1)
        self.wait_until(lambda: "click" in self.execute("return window.__heard;"),
                        message="the click to reach the page")
        # The page closes it: off the desktop.
        self.execute("window.__notification.close(); return true;")
        closed = self.wait_until(lambda: self.service_calls("CloseNotification"),
                                 message="the notification taken off the desktop")
        self.assertEqual(closed, [{"call": "CloseNotification", "id": shown[0]["id"]}])
        # The user dismisses one on the desktop: the page hears it closed.
        self.execute(NOTIFY)
        self.wait_until(lambda: len(self.service_calls("Notify")) == 2,
                        message="the second notification")
        os.kill(self.service.pid, signal.SIGUSR2)
        self.wait_until(lambda: "close" in self.execute("return window.__heard;"),
                        message="the close to reach the page")

        # Asked again: the answer without a question.
        self.execute("window.__outcomes = {}; return true;")
        self.ask("notifications")
        self.assertEqual(self.outcome("notifications"), "granted")
        self.assertEqual(self.questions(), [])

    def test_an_unanswered_question_is_asked_again_and_block_is_kept(self):
        site = self.open_hosted_app()
        # Left unanswered: refused this time, and asked again by the page's next document.
        self.ask("location")
        self.answer(self.question(site, "know your location"), ["Escape"])
        self.assertEqual(self.outcome("location"), "refused 1")
        self.driver.navigate(f"{self.hosted_app_origin}/app/second")
        self.assertEqual(self.execute_async(STATE, "geolocation")[1], "prompt")
        self.ask("location")
        self.question(site, "know your location")
        # The page goes away: its question goes with it, unanswered.
        self.driver.navigate(f"{self.hosted_app_origin}/app/third")
        self.wait_until(lambda: self.questions() == [], message="the question to be withdrawn")
        self.assertEqual(self.execute_async(STATE, "geolocation")[1], "prompt")

        self.ask("location")
        self.answer(self.question(site, "know your location"), ["alt+b"])
        self.assertEqual(self.outcome("location"), "refused 1")
        self.assertEqual(self.execute_async(STATE, "geolocation")[1], "denied")
        self.driver.navigate(f"{self.hosted_app_origin}/app/fourth")
        self.ask("location")
        self.assertEqual(self.outcome("location"), "refused 1")
        self.assertEqual(self.questions(), [])

    def test_without_a_service_notifications_fail_quietly_with_one_line(self):
        site = self.open_hosted_app()
        self.ask("notifications")
        self.answer(self.question(site, "show notifications"), ["alt+a"])
        self.assertEqual(self.outcome("notifications"), "granted")
        for _ in range(2):
            self.execute(NOTIFY)
        line = "pages' notifications are not shown"
        said = self.wait_until(
            lambda: [text for text in self.program_stderr().splitlines() if line in text],
            message="the program's line")
        self.assertEqual(len(said), 1, said)
        self.assertTrue(said[0].startswith("corvane: no notification service answers on the "
                                           "session bus ("), said)

    def test_the_launcher_never_asks(self):
        self.assertTrue(self.execute("return location.href").startswith("corvane://"))
        self.ask("notifications")
        self.assertEqual(self.outcome("notifications"), "denied")
        self.assertEqual(self.questions(), [])


# What the hosted stand-in's page learns, reported to the stand-in: how it finds the permission,
# then what asking for it answers.
REPORTING_PAGE = """
(async () => {
  const report = (what) => fetch('/app/report?' + new URLSearchParams(what)).catch(() => {});
  const query = await navigator.permissions.query({ name: 'notifications' });
  // The engine lets a page ask only in answer to the user: a key press.
  addEventListener('keydown', async () => {
    await report({ step: 'asked', answer: await Notification.requestPermission() });
  }, { once: true });
  await report({ step: 'found', permission: Notification.permission, query: query.state });
})();
"""


class RememberedPermissionTest(SessionBusMixin, KeyboardDrivenCase):
    test_timeout = 110.0

    def setUp(self):
        super().setUp()
        self.standin.page_script = REPORTING_PAGE
        self.bus_env = self.start_notification_service()
        self.site = urllib.parse.urlsplit(self.hosted_app_origin).netloc
        self.file = os.path.join(self.profile_folder(), "site-permissions")

    def program_env(self):
        return {**super().program_env(), **getattr(self, "bus_env", {})}

    def reports(self, step):
        return [{key: values[0] for key, values in query.items()}
                for path, query in list(self.standin.requests)
                if path == "/app/report" and query.get("step") == [step]]

    def run_once(self, name, answer_keys=None, forget=False):
        """Starts the program, hands over to the stand-in, answers the question with the keys
        (or checks that none comes), with `forget` forgets the one kept answer from the window's
        list, closes; returns what the page found and was answered."""
        before = (len(self.reports("found")), len(self.reports("asked")))
        program = self.launch_program(name=name)
        window = self.wait_for_window(process=program)
        self.wait_for_launcher(window)
        self.press(window, ["Tab", "Tab", "Return"])
        found = self.wait_until(lambda: self.reports("found")[before[0]:], timeout=20,
                                message=f"{name}: the page's first report")
        self.press(window, ["space"])
        if answer_keys:
            self.answer(self.question(self.site, "show notifications"), answer_keys)
        asked = self.wait_until(lambda: self.reports("asked")[before[1]:], timeout=20,
                                message=f"{name}: the page's answer")
        if not answer_keys:
            self.assertEqual(self.questions(), [], f"{name}: a question came")
        if forget:
            self.press(window, ["ctrl+shift+p"])
            listing = self.wait_until(
                lambda: x11.find_windows(self.display, r"^Site permissions - Corvane$"),
                message="the list of kept answers")[0]
            # The keys start at the first answer's Forget.
            self.answer(listing, ["Return", "Escape"])
            self.wait_until(lambda: not x11.find_windows(self.display, "^Site permissions"),
                            message="the list to close")
        x11.request_close(self.display, window)
        self.assertEqual(self.wait_for_exit(program, timeout=30), 0,
                         f"{name}: stderr:\n" + program.read_stderr()[-3000:])
        self.wait_until(lambda: group_ended(program.pid), timeout=20, interval=0.05,
                        message=f"{name}: the engine's helper processes ended")
        return found[0], asked[0]["answer"], program.read_stderr()

    def test_answers_survive_a_restart_and_a_damaged_file_asks_again(self):
        origin = self.hosted_app_origin
        found, answer, _ = self.run_once("allow", ["alt+a"])
        self.assertEqual((found["permission"], found["query"], answer),
                         ("default", "prompt", "granted"))
        with open(self.file) as stream:
            self.assertEqual(stream.read(), "corvane site permissions 1\n"
                                            f"{origin} notifications allow\n")
        self.assertEqual(os.stat(self.file).st_mode & 0o777, 0o600)

        found, answer, _ = self.run_once("restart")
        self.assertEqual((found["permission"], found["query"], answer),
                         ("granted", "granted", "granted"))

        with open(self.file, "w") as stream:
            stream.write("corvane site permissions 1\n" f"{origin} notifications yes\n")
        found, answer, stderr = self.run_once("damaged", ["alt+b"])
        self.assertEqual((found["permission"], found["query"], answer),
                         ("default", "prompt", "denied"))
        damaged = [line for line in stderr.splitlines() if "site permissions" in line]
        self.assertEqual(damaged, [f"corvane: the site permissions in {self.file} are damaged; "
                                   "every site is asked again, and the file is written anew with "
                                   "the next answer"])

        # Refused without a question. (WebKitGTK reports a site it was told is blocked as one
        # that has not asked yet; its answer when it asks is the user's.)
        found, answer, _ = self.run_once("blocked")
        self.assertEqual((found["permission"], found["query"], answer),
                         ("default", "prompt", "denied"))
        with open(self.file) as stream:
            self.assertEqual(stream.read(), "corvane site permissions 1\n"
                                            f"{origin} notifications block\n")
        self.assertEqual(sorted(os.listdir(self.profile_folder())).count("site-permissions"), 1)

        # Taken back from the window's list of kept answers: the next run asks again.
        self.run_once("forget", forget=True)
        with open(self.file) as stream:
            self.assertEqual(stream.read(), "corvane site permissions 1\n")
        found, answer, _ = self.run_once("asked-again", ["alt+a"])
        self.assertEqual((found["permission"], found["query"], answer),
                         ("default", "prompt", "granted"))
