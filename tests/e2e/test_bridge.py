"""Page scripts calling native commands through the bridge: what the launcher may call, what is
refused and with which text, and what happens to requests that do not come from the shell's own
script."""

import unittest
import urllib.parse

from harness import DriverTestCase

# Sends a request straight to the bridge endpoint, as a page could without the shell's script:
# arguments are the address and the request's options.
FORGE = """
const done = arguments[arguments.length - 1];
fetch(arguments[0], arguments[1])
  .then((r) => r.text().then((t) => done(["answered", t])), (e) => done(["failed", String(e)]));
"""
TITLE_REQUEST = "ipc://localhost/1/" + urllib.parse.quote('{"cmd":"plugin:window|title"}', safe="")

DROPPED = "corvane: dropped a bridge request"


class BridgeTest(DriverTestCase):
    hosted_app = True

    def dropped_lines(self):
        return [line for line in self.program_stderr().splitlines() if line.startswith(DROPPED)]

    def test_launcher_calls_granted_commands_and_is_refused_the_rest(self):
        cases = [
            (["plugin:window|title", {}], ["ok", "Corvane"]),
            (["plugin:app|version", {}], ["ok", "0.1.1"]),
            (["plugin:app|movra_version", {}], ["ok", "0.1.1"]),
            (["plugin:app|name", {}], ["ok", "Corvane"]),
            (["plugin:app|identifier", {}], ["ok", "com.kestrelworks.corvane"]),
            (["plugin:window|inner_size", {}], ["ok", {"width": 1280, "height": 800}]),
            (["plugin:window|is_resizable", {}], ["ok", True]),
            (["plugin:path|join", {"paths": ["a", "b", "../c"]}], ["ok", "a/c"]),
            (["plugin:window|set_title", {"title": "x"}],
             ["err", "Command plugin:window|set_title not allowed by ACL"]),
            (["plugin:opener|open_path", {"path": "/"}],
             ["err", "Command plugin:opener|open_path not allowed by ACL"]),
            (["plugin:missing|thing", {}], ["err", "Command plugin:missing|thing not allowed by ACL"]),
            (["plugin:tray|new", {}], ["err", "plugin tray not found"]),
            (["plugin:menu|new", {}],
             ["err", "invalid args `kind` for command `new`: command new missing required key kind"]),
            (["hello", {}], ["err", "Command hello not found"]),
            (["plugin:event|listen", {}],
             ["err", "invalid args `event` for command `listen`: "
                     "command listen missing required key event"]),
            (["plugin:window|title", "not an object"],
             ["err", "invalid args for command `title`: the arguments must be a JSON object"]),
        ]
        answers = self.call_all([call for call, _ in cases])
        for (call, expected), answer in zip(cases, answers):
            self.assertEqual(answer, expected, call[0])
        self.assertEqual(self.dropped_lines(), [])

    def test_events_reach_listening_pages(self):
        received = self.execute_async("""
            const done = arguments[arguments.length - 1];
            const events = window.__CORVANE__.event;
            const seen = [];
            events.listen("launcher-ping", (e) => seen.push(e.payload)).then(async (stop) => {
              await events.emit("launcher-ping", { n: 1 });
              await events.emitTo("main", "launcher-ping", { n: 2 });
              await events.emitTo("elsewhere", "launcher-ping", { n: 3 });
              await stop();
              await events.emit("launcher-ping", { n: 4 });
              setTimeout(() => done(seen), 300);
            }, (error) => done(String(error)));
        """)
        self.assertEqual(received, [{"n": 1}, {"n": 2}])

    def test_requests_without_the_key_are_dropped_and_out_of_bounds_ones_refused(self):
        forged = [
            {},
            {"headers": {"Corvane-Bridge-Key": "0" * 32}},
            # No CORS: the engine drops the header, and sends no Origin either.
            {"mode": "no-cors", "headers": {"Corvane-Bridge-Key": "0" * 32}},
        ]
        for options in forged:
            outcome = self.execute_async(FORGE, TITLE_REQUEST, options)
            self.assertEqual(outcome[0], "failed", f"{options!r} got an answer: {outcome}")
        self.wait_until(lambda: len(self.dropped_lines()) == len(forged),
                        message="one line per dropped request")
        # Through the shell's own script: too large, and nested too deeply. These come with the
        # key, so they are answered, with the reason.
        answers = self.execute_async("""
            const done = arguments[arguments.length - 1];
            const invoke = window.__CORVANE__.core.invoke;
            let deep = [];
            for (let i = 0; i < 10000; i++) deep = [deep];
            Promise.all([
              invoke("plugin:window|title", { pad: "x".repeat(5 * 1024 * 1024) }),
              invoke("plugin:window|title", { deep }),
            ].map((p) => p.then((v) => ["ok", v], (e) => ["err", String(e)]))).then(done);
        """)
        self.assertEqual(answers, [
            ["err", "the request of 5242927 bytes is over the bridge's limit of 4194304 bytes"],
            ["err", "the request nests deeper than 64 levels"]])
        self.assertEqual(len(self.dropped_lines()), len(forged))
        for line in self.dropped_lines():
            self.assertNotRegex(line, "[0-9a-f]{32}", "a key must never be logged")
        # The program goes on serving calls.
        self.assertEqual(self.call_all([["plugin:window|title", {}]]), [["ok", "Corvane"]])

    def test_hosted_application_is_refused_everything(self):
        self.driver.find_element("#cvn-continue").click()
        self.wait_until(lambda: self.execute("return location.origin") == self.hosted_app_origin,
                        message="the stand-in page")
        self.wait_until(lambda: self.execute("return !!window.__CORVANE__"),
                        message="the page interface in the hosted page")
        answers = self.call_all([["plugin:window|title", {}],
                                 ["plugin:opener|open_url", {"url": "https://example.com/"}],
                                 ["plugin:tray|new", {}],
                                 ["plugin:image|from_path", {"path": "/etc/hostname"}],
                                 ["plugin:menu|new", {"kind": "Menu"}],
                                 ["plugin:resources|close", {"rid": 1}],
                                 ["hello", {}]])
        self.assertEqual(answers, [
            ["err", "Command plugin:window|title not allowed by ACL"],
            ["err", "Command plugin:opener|open_url not allowed by ACL"],
            ["err", "Command plugin:tray|new not allowed by ACL"],
            ["err", "Command plugin:image|from_path not allowed by ACL"],
            ["err", "Command plugin:menu|new not allowed by ACL"],
            ["err", "Command plugin:resources|close not allowed by ACL"],
            ["err", "Command hello not found"],
        ])

    def test_odd_addresses_keep_their_class(self):
        # Characters engines leave as they are in a query or fragment change nobody's class.
        for address, expected in [
                ("corvane://localhost/?q={x}|[1]#a#b", ["ok", "Corvane"]),
                (self.hosted_app_origin + "/app/?q={x}|[1]#/x?y=[1]#b",
                 ["err", "Command plugin:window|title not allowed by ACL"])]:
            self.driver.navigate(address)
            self.wait_until(lambda: self.execute("return !!window.__CORVANE__ && "
                                                 "document.readyState === 'complete'"),
                            message=f"the page interface at {address}")
            self.assertEqual(self.execute("return location.href"), address)
            self.assertEqual(self.call_all([["plugin:window|title", {}]]), [expected], address)


if __name__ == "__main__":
    unittest.main()
