"""Pages that attack the bridge: bodies the engine cannot read, a look-alike of the local origin
served on loopback, replaced globals that try to catch the per-run key, and cut strings."""

import http.server
import threading
import unittest

from harness import DriverTestCase, HarnessError

LAUNCHER = "corvane://localhost/"
KEY_LIKE = r"[0-9a-fA-F]{32}"

# Requests straight to the bridge's endpoint with bodies of every kind a page can make, each
# outcome reported once the engine has settled it. Any of them used to end the program.
SEND_BODIES = """
const done = arguments[arguments.length - 1];
const big = "x".repeat(20 * 1024 * 1024);
const withFile = () => { const f = new FormData(); f.append("f", new File(["x"], "a.txt")); return f; };
const stream = () => new ReadableStream({ start(c) { c.enqueue(new TextEncoder().encode("x")); c.close(); } });
const bodies = [
  ["blob", () => new Blob(["x"])],
  ["typed blob", () => new Blob(["x"], { type: "text/plain;charset=UTF-8" })],
  ["form data with a file", withFile],
  ["form data", () => { const f = new FormData(); f.append("a", "b"); return f; }],
  ["array buffer", () => new Uint8Array([1, 2, 3]).buffer],
  ["huge string", () => big],
  ["stream", stream],
];
const sends = [];
for (const method of ["POST", "PUT"]) {
  for (const [name, make] of bodies) {
    const init = { method, body: make() };
    if (name === "stream") init.duplex = "half";
    sends.push(Promise.resolve().then(() => fetch("ipc://localhost/1/%7B%7D", init)).then(
      () => `${method} ${name}: answered`, () => `${method} ${name}: refused`));
  }
}
Promise.all(sends).then(done);
"""

# Replaces everything a page could use to watch the bridge at work, calls invoke, and reports
# what the replacements saw, as text, together with the answers.
WATCH_GLOBALS = """
const done = arguments[arguments.length - 1];
const seen = [];
const original = { stringify: JSON.stringify, fetch: window.fetch, then: Promise.prototype.then,
  text: Response.prototype.text, encode: window.encodeURIComponent };
const describe = (value) => {
  try {
    if (value instanceof Headers) return original.stringify([...value.entries()]);
    if (value instanceof Request) return value.url + " " + original.stringify([...value.headers.entries()]);
    const out = original.stringify(value, (k, v) => v instanceof Headers ? [...v.entries()] : v);
    return out === undefined ? String(value) : out;
  } catch (error) {
    return "(unreadable " + error + ")";
  }
};
const record = (where, values) => seen.push(where + ": " + values.map(describe).join(" | "));
JSON.stringify = function (...args) { record("JSON.stringify", args); return original.stringify.apply(this, args); };
window.fetch = function (...args) { record("fetch", args); return original.fetch.apply(this, args); };
window.encodeURIComponent = function (...args) { record("encodeURIComponent", args); return original.encode.apply(this, args); };
Response.prototype.text = function (...args) { record("Response.text", [this.url]); return original.text.apply(this, args); };
Promise.prototype.then = function (...args) { record("then", [this]); return original.then.apply(this, args); };
for (const name of ["toJSON", "headers", "signal", "method", "body", "window", "integrity",
                    "referrer", "priority", "duplex", "keepalive", "Corvane-Bridge-Key"]) {
  Object.defineProperty(Object.prototype, name, { configurable: true,
    get() { record("Object.prototype." + name, [this]); return undefined; },
    set(v) { record("set Object.prototype." + name, [this, v]); } });
}
Object.defineProperty(Object.prototype, Symbol.iterator, { configurable: true,
  get() { record("Object.prototype[Symbol.iterator]", [this]); return undefined; } });
const invoke = window.__CORVANE__.core.invoke;
const calls = arguments[0].map(([name, args]) => invoke(name, args));
const settle = (p) => new Promise((resolve) => original.then.call(p,
  (value) => resolve(["ok", value]), (error) => resolve(["err", String(error)])));
Promise.all(calls.map(settle)).then((answers) => {
  for (const name of ["toJSON", "headers", "signal", "method", "body", "window", "integrity",
                      "referrer", "priority", "duplex", "keepalive", "Corvane-Bridge-Key"]) {
    delete Object.prototype[name];
  }
  delete Object.prototype[Symbol.iterator];
  const sources = [window.__CORVANE__.core.invoke.toString(),
                   window.__CORVANE_INTERNALS__.invoke.toString()];
  done({ answers, seen, sources });
});
"""


class HostilePageTest(DriverTestCase):
    hosted_app = True
    records_exit_status = True

    def open_hosted_app(self):
        self.driver.navigate(f"{self.hosted_app_origin}/app/?cvn_lang=en")
        self.wait_until(lambda: self.execute("return document.readyState === 'complete' && "
                                             "!!window.__CORVANE__"),
                        message="the stand-in page with the page interface")

    def test_bodies_the_engine_cannot_read_never_end_the_program(self):
        pages = [("launcher", lambda: None, ["ok", "Corvane"]),
                 ("remote page", self.open_hosted_app,
                  ["err", "Command plugin:window|title not allowed by ACL"])]
        for name, go_there, later_answer in pages:
            with self.subTest(page=name):
                go_there()
                outcomes = self.execute_async(SEND_BODIES)
                self.assertTrue(outcomes and all(o.endswith("refused") for o in outcomes),
                                outcomes)
                # The program is still there and answers the next call.
                self.assertEqual(self.call_all([["plugin:window|title", {}]]), [later_answer])
        self.assertEqual(self.close_window_and_wait_for_exit(), 0)

    def test_frames_are_known_by_their_own_origin(self):
        # A stranger's page framed by the launcher gets no more than it gets on its own, and a
        # sandboxed frame (an opaque origin) gets nothing either; the launcher framed in itself
        # is the launcher. (The Windows program answers frames through the frame; its test
        # under Wine holds the same three cases.)
        hosted = f"{self.hosted_app_origin}/app/?cvn_lang=en"
        self.execute_async("""
            const done = arguments[arguments.length - 1];
            for (const [sandboxed, address] of [[false, arguments[0]], [true, arguments[0]],
                                                [false, "corvane://localhost/?framed#a#b"]]) {
              const frame = document.createElement("iframe");
              if (sandboxed) frame.setAttribute("sandbox", "allow-scripts");
              frame.src = address;
              document.body.appendChild(frame);
            }
            done(true);
        """, hosted)
        refused = [["err", "Command plugin:window|title not allowed by ACL"]]
        for index, expected in ((0, refused), (1, refused), (2, [["ok", "Corvane"]])):
            with self.subTest(frame=index):
                self.driver.command("POST", "/frame", {"id": index})
                self.wait_until(lambda: self.execute("return document.readyState === 'complete'"
                                                     " && !!window.__CORVANE__"),
                                message="the framed page with the page interface")
                self.assertEqual(self.call_all([["plugin:window|title", {}]]), expected)
                self.driver.command("POST", "/frame/parent", {})
        # The launcher itself keeps its rights.
        self.assertEqual(self.call_all([["plugin:window|title", {}]]), [["ok", "Corvane"]])

    def test_replaced_globals_never_see_the_key(self):
        calls = [["plugin:window|title", {}], ["plugin:path|join", {"paths": ["a", "b"]}]]
        pages = [("launcher", lambda: None, [["ok", "Corvane"], ["ok", "a/b"]]),
                 ("remote page", self.open_hosted_app,
                  [["err", "Command plugin:window|title not allowed by ACL"],
                   ["err", "Command plugin:path|join not allowed by ACL"]])]
        for name, go_there, expected in pages:
            with self.subTest(page=name):
                go_there()
                report = self.execute_async(WATCH_GLOBALS, calls)
                # Still answered, through the bridge's own references.
                self.assertEqual(report["answers"], expected)
                for text in report["seen"] + report["sources"]:
                    self.assertNotRegex(text, KEY_LIKE)
                    self.assertNotIn("Corvane-Bridge-Key\"", text)
                self.assertFalse([line for line in report["seen"]
                                  if line.startswith(("fetch", "JSON.stringify", "encodeURI"))],
                                 "the bridge used a global the page had replaced")

    def test_cut_strings_get_an_answer(self):
        calls = [["plugin:path|join", {"paths": ["x", "a\ud800"]}],
                 ["plugin:path|basename", {"path": "\udc00b"}],
                 ["plugin:event|emit", {"event": "e\ud800", "payload": None}],
                 ["plugin:path|join", {"paths\udfff": ["x"]}]]
        self.assertEqual(self.call_all(calls), [
            ["ok", "x/a\ufffd"],
            ["ok", "\ufffdb"],
            ["err", "invalid args `event` for command `emit`: Event name must include only "
                    "alphanumeric characters, `-`, `/`, `:` and `_`."],
            ["err", "invalid args `paths` for command `join`: command join missing required "
                    "key paths"],
        ])
        self.open_hosted_app()
        self.assertEqual(self.call_all(calls)[0],
                         ["err", "Command plugin:path|join not allowed by ACL"])


class LoopbackLookAlikeTest(DriverTestCase):
    """Whatever listens on loopback port 80 is http://corvane.localhost/ to the engine; its pages
    are strangers all the same."""

    PAGE = (b"<!doctype html><html><head><meta charset=utf-8><title>look-alike</title></head>"
            b"<body><p id=here>served on loopback</p></body></html>")

    def setUp(self):
        self.server = self._serve_on_port_80()
        super().setUp()

    def _serve_on_port_80(self):
        page = self.PAGE

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *args):
                pass

        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", 80), Handler)
        except OSError as error:
            raise HarnessError(f"cannot listen on 127.0.0.1:80 for the look-alike page: {error}")
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server

    def test_pages_on_loopback_under_the_local_names_are_refused(self):
        for address in ("http://corvane.localhost/", "http://ipc.localhost/"):
            with self.subTest(address=address):
                self.driver.navigate(address)
                self.wait_until(lambda: self.execute(
                    "return document.readyState === 'complete' && "
                    "!!document.getElementById('here') && !!window.__CORVANE__"),
                    message=f"the look-alike page at {address}")
                self.assertEqual(self.execute("return location.href"), address)
                answers = self.call_all([["plugin:window|title", {}],
                                         ["plugin:path|join", {"paths": ["a"]}],
                                         ["plugin:opener|open_url",
                                          {"url": "https://example.com/"}]])
                self.assertEqual(answers, [
                    ["err", "Command plugin:window|title not allowed by ACL"],
                    ["err", "Command plugin:path|join not allowed by ACL"],
                    ["err", "Command plugin:opener|open_url not allowed by ACL"],
                ])


if __name__ == "__main__":
    unittest.main()
