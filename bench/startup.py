#!/usr/bin/env python3
"""Cold start to the launcher painted, and the memory of the whole process tree, side by side.

Each run starts one program on a private Xvfb screen with a fresh HOME and times it from just
before the spawn until the launcher's button colour is on the screen (screen_probe polls the
root window). Two seconds later, with the page standing, it adds up the proportional set size
(Pss) of the program and every process below it, the engine's processes included. Programs run
interleaved (A B C ... A B C ...); the table gives medians with min and max, as ratios to the
bare window in the machine's best configuration.

  startup.py --corvane BIN --bare-window BIN --probe BIN --launcher-dir DIR [--runs N]
             [--timeline-corvane BIN] [--compare-corvane BIN] [--only NAME,...]
"""

import argparse
import http.server
import os
import re
import statistics
import sys
import threading
import time

import benchlib
from benchlib import Home, ManagedProcess, Samples, XServer

BUTTON_COLOUR = "00f0ff"  # .shell-btn's background in dist/assets/*.css
SETTLE_SECONDS = 2.0
QUIET_SECONDS = 0.5
PAINT_TIMEOUT = 30.0
TIMELINE = re.compile(r"^corvane timeline: (\d+\.\d+) (.+)$")


class LauncherServer:
    """The launcher files from memory over HTTP on loopback, for the programs that cannot be
    given a custom scheme."""

    TYPES = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
             ".png": "image/png"}

    def __init__(self, root):
        files = {}
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as stream:
                    files["/" + os.path.relpath(path, root)] = stream.read()
        types = self.TYPES

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?")[0]
                path = "/index.html" if path == "/" else path
                body = files.get(path)
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", types.get(os.path.splitext(path)[1],
                                                           "application/octet-stream"))
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()


def programs(options, url):
    """(name, what it is, binary, argv builder taking the run's home) in the order they run."""
    root = os.geteuid() == 0
    gpu = benchlib.has_gpu()
    bare = [options.bare_window, "--timeline", "--root", options.launcher_dir, "--config"]

    def chromium(home):
        args = ["chromium", f"--user-data-dir={home.dirs['home']}/chromium", "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--window-position=0,0",
                "--window-size=1280,800", f"--app={url}"]
        if root:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        if not gpu:
            args.insert(1, "--disable-gpu")  # the same choice as the best-configured window
        return args

    listed = [
        ("corvane", "this program (release build)", options.corvane,
         lambda home: [options.corvane]),
        ("bare-default", "bare GTK+WebKitGTK window, WebKit's defaults", options.bare_window,
         lambda home: bare + ["default"]),
        ("bare-best", "bare GTK+WebKitGTK window, best configuration for the machine",
         options.bare_window, lambda home: bare + ["best"]),
        ("chromium-app", "chromium --app", "chromium", chromium),
        ("surf", "surf", "surf", lambda home: ["surf", url]),
        ("pywebview", "pywebview, GTK backend", "/usr/bin/python3",
         lambda home: ["/usr/bin/python3", os.path.join(benchlib.HERE, "pywebview_window.py"),
                       url]),
    ]
    if options.compare_corvane:
        listed.insert(1, ("corvane-compared", "another build of this program (--compare-corvane)",
                          options.compare_corvane, lambda home: [options.compare_corvane]))
    if options.timeline_corvane:
        listed.append(("corvane-timeline", "this program built with CORVANE_STARTUP_TIMELINE",
                       options.timeline_corvane, lambda home: [options.timeline_corvane]))
    if options.only:
        wanted = options.only.split(",")
        listed = [entry for entry in listed if entry[0] in wanted]
    return listed


def why_not_runnable(binary):
    if os.path.sep in binary:
        return None if os.access(binary, os.X_OK) else f"{binary} is not built"
    import shutil
    return None if shutil.which(binary) else f"{binary} is not installed"


def one_run(name, argv_for, artifacts, run_index):
    """Starts the program once; returns (seconds to paint or None, Pss KiB, timeline, failure)."""
    home = Home()
    x_server = XServer(os.path.join(artifacts, f"{name}-{run_index}.xvfb.log"), *benchlib.SCREEN)
    probe = program = None
    adopted_before = set()
    try:
        argv = argv_for(home)
        env = home.environment(x_server.display)
        probe = ManagedProcess([PROBE, BUTTON_COLOUR, str(PAINT_TIMEOUT)], env=env,
                               stdout_path=os.path.join(artifacts, f"{name}-{run_index}.probe"))
        if not wait_for_line(probe, "ready", 10.0):
            return None, None, [], "the screen probe did not start"
        stderr_path = os.path.join(artifacts, f"{name}-{run_index}.stderr")
        started = time.monotonic()
        program = ManagedProcess(argv, env=env, stderr_path=stderr_path,
                                 stdout_path=os.path.join(artifacts, f"{name}-{run_index}.stdout"))
        # A program that ends before its window shows cannot paint any more: no need to wait.
        deadline = time.monotonic() + PAINT_TIMEOUT + 5.0
        status = probe.wait(0.05)
        while status is None and program.poll() is None and time.monotonic() < deadline:
            status = probe.wait(0.05)
        if status is None:
            status = probe.wait(0.5)
        seen = probe.read_stdout().split()
        if status != 0 or len(seen) < 3 or seen[1] != "seen":
            tail = " / ".join(program.read_stderr().strip().splitlines()[-3:])[-300:]
            exit_status = program.poll()
            if exit_status is not None:
                return None, None, [], (f"exited with {exit_status} before the launcher was on "
                                        f"screen ({tail})")
            return None, None, [], (f"launcher not on screen within {PAINT_TIMEOUT:.0f} s "
                                    f"({tail})")
        painted = float(seen[2]) - started
        time.sleep(SETTLE_SECONDS)
        tree = benchlib.process_tree(program.pid, adopted_by=os.getpid(),
                                     exclude={x_server.process.pid, probe.pid})
        pss = sum(benchlib.pss_kib(pid) for pid in tree)
        with open(os.path.join(artifacts, f"{name}-{run_index}.tree"), "w") as stream:
            for pid in tree:
                stream.write(f"{pid} {benchlib.command_name(pid)} {benchlib.pss_kib(pid)} KiB\n")
        timeline = []
        for line in program.read_stderr().splitlines():
            match = TIMELINE.match(line)
            if match:
                timeline.append((match.group(2), float(match.group(1)) - started))
        timeline.append(("launcher on screen (screen probe)", painted))
        adopted_before = set(tree)
        return painted, pss, timeline, None
    finally:
        if program:
            program.stop(grace=2.0)
        # Whatever the program left behind and this process adopted goes too.
        leftovers = set(benchlib.process_tree(os.getpid())) - {os.getpid(), x_server.process.pid}
        benchlib.kill_pids(leftovers | (adopted_before - {os.getpid()}))
        if probe:
            probe.stop(grace=1.0)
        x_server.stop()
        # The next run starts on a quiet machine: not while this one's processes are still
        # exiting (giving back a few hundred MiB takes a while).
        benchlib.wait_until_gone(leftovers | adopted_before | {x_server.process.pid})
        home.cleanup()
        time.sleep(QUIET_SECONDS)


def wait_for_line(process, text, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if text in process.read_stdout():
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.01)
    return False


def fmt_seconds(samples):
    if not samples.values:
        return "-"
    return (f"{samples.median:.3f} s ({min(samples.values):.3f}-{max(samples.values):.3f})")


def fmt_mib(samples):
    if not samples.values:
        return "-"
    mib = [v / 1024 for v in samples.values]
    return f"{statistics.median(mib):.0f} MiB ({min(mib):.0f}-{max(mib):.0f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--bare-window", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--launcher-dir", required=True)
    parser.add_argument("--timeline-corvane")
    # Another build of the program (one from before a change, say), run interleaved with it.
    parser.add_argument("--compare-corvane")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--only")
    parser.add_argument("--artifacts", default=os.path.join(benchlib.ROOT, "build", "bench",
                                                            "startup-artifacts"))
    options = parser.parse_args()
    global PROBE
    PROBE = options.probe
    os.makedirs(options.artifacts, exist_ok=True)
    benchlib.become_subreaper()

    server = LauncherServer(options.launcher_dir)
    listed = programs(options, server.url)
    times = {entry[0]: Samples() for entry in listed}
    memory = {entry[0]: Samples() for entry in listed}
    timelines = {entry[0]: [] for entry in listed}
    skipped = {}
    for name, _, binary, _ in listed:
        why = why_not_runnable(binary)
        if why:
            skipped[name] = why

    print(f"machine: {benchlib.machine_line()}", flush=True)
    for run in range(options.runs):
        for name, _, _, argv_for in listed:
            if name in skipped:
                continue
            painted, pss, timeline, failure = one_run(name, argv_for, options.artifacts, run)
            if failure:
                times[name].fail(failure)
                print(f"  run {run + 1} {name}: {failure}", file=sys.stderr, flush=True)
                continue
            times[name].add(painted)
            memory[name].add(pss)
            timelines[name].append(timeline)
            print(f"  run {run + 1} {name}: {painted:.3f} s, {pss / 1024:.0f} MiB",
                  file=sys.stderr, flush=True)
    server.stop()

    base_time = times["bare-best"].median if "bare-best" in times else None
    base_memory = memory["bare-best"].median if "bare-best" in memory else None
    rows = []
    for name, what, _, _ in listed:
        t, m = times[name], memory[name]
        if name in skipped or not t.values:
            why = skipped.get(name) or (t.failures[0] if t.failures else "no run")
            rows.append([name, what, f"cannot run here: {why}", "-", "-", "-", "0"])
            continue
        runs = f"{len(t.values)}" + (f" ({len(t.failures)} failed)" if t.failures else "")
        rows.append([name, what, fmt_seconds(t), benchlib.ratio(t.median, base_time),
                     fmt_mib(m), benchlib.ratio(m.median, base_memory), runs])
    print()
    benchlib.print_table(["program", "what", "start to launcher painted, median (min-max)",
                          "vs bare-best", "Pss of the process tree, median (min-max)",
                          "vs bare-best", "runs"], rows)
    for name in ("corvane-timeline", "bare-best"):
        if timelines.get(name):
            print_timeline(name, timelines[name])
    return 0


def print_timeline(name, runs):
    """Median time since spawn of each mark the timeline build printed, in the order seen."""
    labels = []
    for run in runs:
        for label, _ in run:
            if label not in labels:
                labels.append(label)
    rows = []
    for label in labels:
        values = [t for run in runs for lbl, t in run if lbl == label]
        rows.append([label, f"{statistics.median(values) * 1000:.0f} ms",
                     f"{min(values) * 1000:.0f}-{max(values) * 1000:.0f} ms"])
    rows.sort(key=lambda row: float(row[1].split()[0]))
    print(f"\nstart-up timeline of {name}, time since spawn (median of {len(runs)} runs)\n")
    benchlib.print_table(["mark", "median", "min-max"], rows)


PROBE = None

if __name__ == "__main__":
    sys.exit(main())
