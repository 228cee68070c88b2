#!/usr/bin/env python3
"""The bridge's round trip (invoke -> resolve) beside the engine's raw round trip on the same
transport.

The program runs under WebKitWebDriver (with MOVRA_WEBVIEW_AUTOMATION=true, as the end-to-end
tests run it) and the launcher page calls `plugin:app|version`, a cheap granted command, 1,000
times one after another and 2,000 times at once. Beside it, on the same X screen, the bare window
(bare_window --raw-scheme), driven the same way, does the same number of fetch GETs to a custom
scheme that answers at once, with the bridge's request options, header and URL form, and reads
each answer's text. Both are timed inside the page (performance.now()), in rounds that alternate
which goes first.

  bridge.py --corvane BIN --bare-window BIN --launcher-dir DIR [--rounds N]
"""

import argparse
import os
import statistics
import sys
import time

import benchlib
from benchlib import Home, XServer

from harness.processes import Driver  # noqa: E402
from harness.webdriver import Session  # noqa: E402

SEQUENTIAL, CONCURRENT = 1000, 2000

# Runs `call` n times, one after another or all at once; answers the milliseconds taken, or an
# error text. arguments: n, concurrent.
TIMED = """
const done = arguments[arguments.length - 1];
const [n, concurrent] = arguments;
const call = %s;
(async () => {
  for (let i = 0; i < 20; i++) await call();  // warm-up
  const start = performance.now();
  if (concurrent) {
    await Promise.all(Array.from({ length: n }, () => call()));
  } else {
    for (let i = 0; i < n; i++) await call();
  }
  done(performance.now() - start);
})().catch((error) => done("error: " + String(error)));
"""

INVOKE = """() => window.__CORVANE__.core.invoke("plugin:app|version").then((value) => {
  if (value !== "0.1.1") throw new Error("unexpected answer " + value);
})"""

RAW = """(() => {
  let sequence = 0;
  const message = encodeURIComponent(JSON.stringify({ cmd: "plugin:app|version", args: {} }));
  const headers = { "Corvane-Bridge-Key": "0".repeat(64) };
  return () => {
    sequence += 1;
    return fetch("rawipc://localhost/" + sequence + "/" + message, { method: "GET", headers,
      cache: "no-store", credentials: "omit", mode: "cors", redirect: "error" })
      .then((response) => response.text());
  };
})()"""


class Driven:
    """One program under its own WebDriver server, with a session on its first page."""

    def __init__(self, name, binary, args, env, log_dir):
        self.name = name
        self.driver = Driver(env, os.path.join(log_dir, f"{name}.driver.log"))
        capabilities = {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary,
                                                                     "args": args}}}
        self.session = Session.create(self.driver.connection, capabilities, timeout=60.0)
        deadline = time.monotonic() + 60.0
        while not self.session.execute("return document.readyState === 'complete' && "
                                       "location.href !== 'about:blank'"):
            if time.monotonic() > deadline:
                raise RuntimeError(f"{name}: the first page did not load")
            time.sleep(0.1)

    def timed(self, call, n, concurrent):
        result = self.session.execute_async(TIMED % call, n, concurrent)
        if not isinstance(result, (int, float)):
            raise RuntimeError(f"{self.name}: {result}")
        return result

    def stop(self):
        try:
            self.session.delete()
        except Exception:  # the program may already be closing its window
            pass
        self.driver.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--bare-window", required=True)
    parser.add_argument("--launcher-dir", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--artifacts", default=os.path.join(benchlib.ROOT, "build", "bench",
                                                            "bridge-artifacts"))
    options = parser.parse_args()
    os.makedirs(options.artifacts, exist_ok=True)

    home = Home()
    x_server = XServer(os.path.join(options.artifacts, "xvfb.log"), *benchlib.SCREEN)
    env = home.environment(x_server.display, MOVRA_WEBVIEW_AUTOMATION="true")
    programs = []
    try:
        programs.append(Driven("corvane", os.path.abspath(options.corvane), [], env,
                               options.artifacts))
        programs.append(Driven("raw", os.path.abspath(options.bare_window),
                               ["--root", os.path.abspath(options.launcher_dir), "--config",
                                "best", "--automation", "--raw-scheme"], env, options.artifacts))
        corvane, raw = programs
        results = {(who, kind): [] for who in ("corvane", "raw")
                   for kind in ("sequential", "concurrent")}
        for round_index in range(options.rounds):
            order = [(corvane, INVOKE), (raw, RAW)]
            if round_index % 2:
                order.reverse()
            for kind, n in (("sequential", SEQUENTIAL), ("concurrent", CONCURRENT)):
                for program, call in order:
                    ms = program.timed(call, n, kind == "concurrent")
                    results[(program.name, kind)].append(ms)
                    print(f"  round {round_index + 1} {program.name} {kind}: {ms:.0f} ms",
                          file=sys.stderr, flush=True)
    finally:
        for program in programs:
            program.stop()
        x_server.stop()
        home.cleanup()

    rows = []
    for kind, n in (("sequential", SEQUENTIAL), ("concurrent", CONCURRENT)):
        base = statistics.median(results[("raw", kind)])
        # The command's "|" is escaped: it would end a Markdown table cell.
        for who, what in (("corvane", "invoke(\"plugin:app\\|version\") -> resolve"),
                          ("raw", "fetch GET to a custom scheme that answers at once")):
            values = results[(who, kind)]
            median = statistics.median(values)
            rows.append([f"{n:,} {kind}", what, f"{median:.0f} ms",
                         f"{median * 1000 / n:.0f} us ({min(values) * 1000 / n:.0f}-"
                         f"{max(values) * 1000 / n:.0f})", benchlib.ratio(median, base)])
    print(f"machine: {benchlib.machine_line()}")
    print()
    benchlib.print_table(["calls", "round trip", "total, median",
                          "per call, median (min-max)", "vs raw"], rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
