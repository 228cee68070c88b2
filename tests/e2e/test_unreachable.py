"""When the window's document cannot be loaded: the shell's own page says why, "Try again" loads
the address again and "Back to the launcher" goes back, from the mouse and the keyboard. A
server's own error page stays, and F5 reloads it. An address the window cannot show (mailto:)
keeps the page. Whatever the server answers stops the shell's clock: a sign-in the user types late
still gets through; an error status with no page, a redirection loop or one to a port or an
address the window does not follow gets the shell's page with the true reason, and "Try again" only
where the address is one the window can show.

The hosted application's stand-in listens on loopback at the build's hand-off address; the other
servers here are the test's own: one that accepts and never answers, one whose certificate no
one trusts, one that fails once with a 500."""

import base64
import http.server
import os
import socket
import ssl
import subprocess
import threading
import time
import unittest

from harness import DriverTestCase
from harness import x11
from harness.processes import require_tool
from harness.standin import StandInApp, TestAuthority

LAUNCHER = "corvane://localhost/"
STORAGE_KEY = "cvnPreferredLocale"
HEADING = "The application could not be reached"

SHELL_PAGE = """
const heading = document.querySelector('h1');
if (!heading || heading.textContent !== arguments[0]) return null;
return {reason: document.querySelector('p').textContent,
        address: document.querySelector('.address').textContent,
        focused: document.activeElement && document.activeElement.id,
        buttons: Array.from(document.querySelectorAll('button'), (button) => button.id),
        pwned: window.__pwn === undefined ? null : window.__pwn};
"""
# The test build's answer clock (CORVANE_LOAD_ANSWER_SECONDS of the test preset).
ANSWER_SECONDS = 5


class SilentServer:
    """Accepts connections on loopback and never answers; counts them."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(16)
        self.port = self.socket.getsockname()[1]
        self.accepted = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.accepted.append(connection)

    def stop(self):
        self.socket.close()
        for connection in self.accepted:
            connection.close()


class FlakyServer:
    """HTTPS on loopback with the given authority's certificate: the first request under /app
    gets a 500 with a page of the server's own, the later ones a good page."""

    def __init__(self, authority):
        self.requests = 0
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests += 1
                failing = server.requests == 1
                body = (b"<!doctype html><title>down</title><h1 id=server>server error</h1>"
                        if failing else
                        b"<!doctype html><title>up</title><h1 id=server>back up</h1>")
                self.send_response(500 if failing else 200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(authority.cert_path, authority.key_path)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class ShellPageCase(DriverTestCase):
    """The program with the hosted application's stand-in, and the means to read the shell's
    page and press keys in the window."""
    hosted_app = True
    test_timeout = 120.0

    def setUp(self):
        super().setUp()
        self.xdotool = require_tool("xdotool", "xdotool")
        self.window = self.wait_for_window()

    # --- Helpers ----------------------------------------------------------------------------
    def keys(self, *names):
        subprocess.run([self.xdotool, "key", "--delay", "80", *names],
                       env={"DISPLAY": self.display}, check=True, timeout=15)

    def shell_page(self):
        try:
            return self.execute(SHELL_PAGE, HEADING)
        except Exception:  # the document is being replaced
            return None

    def wait_for_shell_page(self, reason_part, address, timeout=20):
        """The shell's page for `address` with this reason; the page shown before (another
        shell's page, say) may stand a moment after a navigation was asked for."""
        def shown():
            page = self.shell_page()
            return page if page and page["address"] == address and \
                reason_part in page["reason"] else None
        return self.wait_until(shown, timeout=timeout,
                               message=f"the shell's page for {address} saying {reason_part!r}")

    def go(self, url):
        self.execute("location.href = arguments[0];", url)

    def hand_off(self, language):
        """Shows the launcher with `language` remembered and presses its button."""
        self.driver.navigate(LAUNCHER)
        self.execute("localStorage.setItem(arguments[0], arguments[1]);", STORAGE_KEY, language)
        self.driver.refresh()
        self.wait_until_loaded()
        self.driver.find_element("#cvn-continue").click()

    def on_launcher(self):
        try:
            return self.execute("return location.href === arguments[0] && "
                                "document.readyState === 'complete' && "
                                "document.getElementById('cvn-locale').value", LAUNCHER)
        except Exception:
            return None



class UnreachableTest(ShellPageCase):

    def test_nothing_listening_then_try_again_and_back_to_the_launcher(self):
        app = f"{self.hosted_app_origin}/app/?cvn_lang=fr"
        self.standin.stop()
        self.hand_off("fr")
        self.wait_for_shell_page("Nothing answered at this address", app)
        self.wait_until(lambda: (self.shell_page() or {}).get("focused") == "again",
                        message="Try again to have the focus")
        self.page_screenshot("nothing-listening")
        self.assertNotIn("Could not connect", self.execute("return document.body.innerText"))

        # The application answers again; Enter on the focused button tries again.
        host, port = self.hosted_app_origin[len("https://"):].split(":")
        self.standin = StandInApp(self.authority, host, int(port))
        self.addCleanup(self.standin.stop)
        self.keys("Return")
        self.wait_until(lambda: self.execute("return location.href") == app and
                        self.execute("return document.getElementById('lang') && "
                                     "document.getElementById('lang').textContent") == "fr",
                        message="the application after Try again")

        # It goes away again; from the shell's page the keyboard leads back to the launcher,
        # which shows the remembered language and keeps its grants.
        self.standin.stop()
        self.execute("location.reload();")
        self.wait_for_shell_page("Nothing answered at this address", app)
        self.wait_until(lambda: (self.shell_page() or {}).get("focused") == "again",
                        message="Try again to have the focus")
        self.keys("Tab", "Return")
        self.assertEqual(self.wait_until(self.on_launcher, message="the launcher"), "fr")
        version = self.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__CORVANE__.core.invoke('plugin:app|version').then(done, (e) => done('refused: ' + e));")
        self.assertNotIn("refused", str(version))

    def test_unresolved_untrusted_and_silent_servers(self):
        # The test's own authority, which the program was never told to trust.
        stranger = TestAuthority(os.path.join(self.sandbox, "stranger"))
        untrusted = FlakyServer(stranger)
        self.addCleanup(untrusted.stop)
        silent = SilentServer()
        self.addCleanup(silent.stop)

        nowhere = "https://nowhere.invalid/app/"
        self.go(nowhere)
        self.wait_for_shell_page("server's name could not be found", nowhere)

        uncertain = f"https://127.0.0.1:{untrusted.port}/app/"
        self.go(uncertain)
        self.wait_for_shell_page("secure connection", uncertain)
        self.assertEqual(untrusted.requests, 0, "a request went over the untrusted connection")

        hanging = f"https://127.0.0.1:{silent.port}/app/"
        started = time.monotonic()
        self.go(hanging)
        self.wait_for_shell_page("did not answer within", hanging, timeout=30)
        self.assertGreaterEqual(time.monotonic() - started, 3.0, "stopped before its time")
        # F5 on the shell's page tries again, as it would reload the page.
        connections = len(silent.accepted)
        self.keys("F5")
        self.wait_until(lambda: len(silent.accepted) > connections, message="a second attempt")
        self.wait_for_shell_page("did not answer within", hanging, timeout=30)

    def test_a_server_error_page_stays_and_f5_reloads_it(self):
        flaky = FlakyServer(self.authority)
        self.addCleanup(flaky.stop)
        url = f"https://127.0.0.1:{flaky.port}/app/"
        self.go(url)
        self.wait_until(lambda: self.execute("return location.href === arguments[0] && "
                                             "document.getElementById('server') && "
                                             "document.getElementById('server').textContent",
                                             url) == "server error",
                        message="the server's own error page")
        self.assertIsNone(self.shell_page())
        self.keys("F5")
        self.wait_until(lambda: self.execute("return document.getElementById('server') && "
                                             "document.getElementById('server').textContent")
                        == "back up", message="the page reloaded with F5")
        self.assertEqual(flaky.requests, 2)

    def test_a_mail_link_keeps_the_page(self):
        self.wait_until(self.on_launcher, message="the launcher")
        self.execute("""
            window.__kept = true;
            const link = document.createElement('a');
            link.id = 'mail';
            link.href = 'mailto:someone@corvane.example';
            link.textContent = 'write to us';
            document.body.prepend(link);""")
        windows = set(x11.find_windows(self.display, ".*"))
        self.driver.find_element("#mail").click()
        # The user is asked whether the mail program may open it (test_page_requests.py answers).
        self.wait_until(lambda: set(x11.find_windows(self.display, ".*")) - windows,
                        message="the question")
        self.assertTrue(self.execute("return window.__kept === true && location.href"),
                        "the page was replaced")
        self.assertEqual(self.execute("return location.href"), LAUNCHER)
        # A navigation there that the user did not start asks nothing and keeps the page too.
        self.execute("location.href = 'mailto:script@corvane.example';")
        time.sleep(1.5)  # room for the page to be replaced, if it were
        self.assertTrue(self.execute("return window.__kept === true && location.href"),
                        "the page was replaced")
        self.assertIn("kept the page: a window cannot show mailto: addresses",
                      self.program_stderr())


def answer(status, headers=(), body=b""):
    """A stand-in route that answers with `status`, `headers` and `body`, and nothing else."""
    def write(handler):
        handler.send_response(status)
        for name, value in headers:
            handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(body)))
        handler.send_header("Cache-Control", "no-store")
        handler.end_headers()
        handler.wfile.write(body)
    return write


class ServerAnswersTest(ShellPageCase):
    """The hosted application's server answers at once, but not with a page: a sign-in challenge,
    an error status with an empty body, redirections that lead nowhere."""

    USER, PASSWORD = "ada", "lovelace-1843"

    def route(self, path, write):
        self.standin.route(path, write)
        return f"{self.hosted_app_origin}{path}"

    def requests_for(self, path):
        with self.standin._lock:
            return [request for request in self.standin.requests if request[0] == path]

    def type_text(self, text):
        subprocess.run([self.xdotool, "type", "--delay", "60", text],
                       env={"DISPLAY": self.display}, check=True, timeout=30)

    def test_a_sign_in_typed_after_the_clocks_time_reaches_the_protected_page(self):
        expected = "Basic " + base64.b64encode(f"{self.USER}:{self.PASSWORD}".encode()).decode()
        signed_in = []

        def protected(handler):
            if handler.headers.get("Authorization") == expected:
                signed_in.append(True)
                answer(200, [("Content-Type", "text/html; charset=utf-8")],
                       b"<!doctype html><title>in</title><h1 id=in>signed in</h1>")(handler)
            else:
                answer(401, [("WWW-Authenticate", 'Basic realm="Corvane stand-in"'),
                             ("Content-Type", "text/html; charset=utf-8")],
                       b"<!doctype html><h1 id=out>sign-in needed</h1>")(handler)

        url = self.route("/edge/sign-in", protected)
        self.wait_until(self.on_launcher, message="the launcher")
        self.go(url)
        self.wait_until(lambda: self.requests_for("/edge/sign-in"), message="the server asked")
        # The engine's own dialog asks; no command goes to the page while it waits for the
        # user. Well past the clock's time, the user types.
        time.sleep(ANSWER_SECONDS + 3)
        self.screenshot("sign-in-asked")
        self.type_text(self.USER)
        self.keys("Tab")
        self.type_text(self.PASSWORD)
        self.keys("Return")
        self.wait_until(lambda: self.execute(
            "return location.href === arguments[0] && document.getElementById('in') && "
            "document.getElementById('in').textContent", url) == "signed in",
            message="the protected page")
        self.assertEqual(signed_in, [True])
        self.assertIsNone(self.shell_page())
        self.assertNotIn(f"{url} gave no answer", self.program_stderr())

    def test_answers_that_are_no_page_get_the_shells_page_with_the_true_reason(self):
        empty = [(status, self.route(f"/edge/status-{status}", answer(status)))
                 for status in (404, 503)]
        loop = self.route("/edge/loop", answer(302, [("Location", "/edge/loop")]))
        # X11's port: one the engine refuses to load anything from.
        restricted = "https://127.0.0.1:6000/"
        port = self.route("/edge/restricted", answer(302, [("Location", restricted)]))

        for status, url in empty:
            self.go(url)
            page = self.wait_for_shell_page(f"status {status} (", url)
            self.assertIn("sent no page to show", page["reason"])
            self.assertEqual(page["buttons"], ["again", "launcher"])
        self.page_screenshot("empty-503")

        self.go(loop)
        self.wait_for_shell_page("in a loop", loop)
        self.assertNotIn("( 0)", self.program_stderr())

        self.go(port)
        page = self.wait_for_shell_page("network port", restricted)
        # The port stays closed however often it is tried: the way back is all there is, and F5
        # leaves the page as it is, not blank.
        self.assertEqual(page["buttons"], ["launcher"])
        self.execute("window.__before = true;")
        self.keys("F5")
        time.sleep(1)  # room for a reload, if one came
        self.assertTrue(self.execute("return window.__before === true"))
        self.wait_for_shell_page("network port", restricted)

    def test_a_redirection_to_a_script_address_is_never_run(self):
        script = "javascript:window.__pwn=4"
        url = self.route("/edge/script", answer(302, [("Location", script)]))
        self.go(url)
        page = self.wait_for_shell_page("does not follow", script)
        self.assertEqual(page["buttons"], ["launcher"])
        self.wait_until(lambda: (self.shell_page() or {}).get("focused") == "launcher",
                        message="Back to the launcher to have the focus")
        self.page_screenshot("script-redirect")
        self.execute("window.__before = true;")
        self.keys("F5")
        self.keys("ctrl+r")
        time.sleep(1)  # room for a reload, if one came
        page = self.wait_for_shell_page("does not follow", script)
        self.assertIsNone(page["pwned"])
        self.assertTrue(self.execute("return window.__before === true"), "the page was reloaded")
        # Enter presses the one button there is.
        self.keys("Return")
        self.wait_until(self.on_launcher, message="the launcher")
        self.assertIsNone(self.execute("return window.__pwn === undefined ? null : window.__pwn"))


if __name__ == "__main__":
    unittest.main()
