#!/usr/bin/env python3
"""One acceptance run of the built program: what a user meets, checked through WebDriver (and,
on Windows, the engine's DevTools protocol), printed as one table of check, result and what was
seen. Exits 1 when a check failed.

  Linux:   run_acceptance.py --program build/test/src/app/corvane \
             [--frame-recorder PATH] [--drag-source PATH]
  Windows: py run_acceptance.py --program corvane.exe --driver msedgedriver.exe

The program must be a test build whose launcher hands over to the stand-in's address
(--hosted-app-host, 127.0.0.1:47443 by default: the `test` preset, or the `win64` preset with
-DCORVANE_HOSTED_APP_HOST=127.0.0.1:47443). A check only one system can make is skipped on the
other, and says so."""

import argparse
import atexit
import os
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "e2e")]

import checks  # noqa: E402
import report  # noqa: E402

SHARED = [
    ("launcher layout figures", checks.launcher_layout),
    ("the ten languages", checks.ten_languages),
    ("bridge grants to the launcher", checks.launcher_grants),
    ("theme answer", checks.theme),
]
HOSTED = [
    ("hand-off address with cvn_lang", checks.hand_off),
    ("bridge refusals to the hosted page", checks.hosted_refusals),
    ("link-click refusal in the hosted page", checks.link_refusal),
    ("download", checks.download),
    ("sign-in pop-up", checks.sign_in_popup),
    ("shell's page when the stand-in stops", checks.unreachable),
]


def linux(options):
    import linux_run
    runs = []
    outcomes = [report.run_check("set-up", lambda: runs.append(linux_run.LinuxRun(
        options.program, options.host, options.port, options.artifacts, options.frame_recorder,
        options.drag_source)) or f"Xvfb, stand-in at https://{options.hosted_app_host}")]
    if not runs:
        return outcomes
    run = runs[0]
    try:
        outcomes.append(report.run_check("background before the first paint",
                                         lambda: linux_run.first_paint(run)))
        started = report.run_check("program driven through WebKitWebDriver",
                                   lambda: run.start_session() or "session on the launcher")
        outcomes.append(started)
        if started.result == report.PASS:
            outcomes += [report.run_check(name, lambda check=check: check(run))
                         for name, check in SHARED]
            outcomes.append(report.run_check("drag script with real drag input",
                                             lambda: linux_run.drag(run)))
            outcomes += [report.run_check(name, lambda check=check: check(run))
                         for name, check in HOSTED]
        outcomes.append(report.run_check("keyboard path", lambda: linux_run.keyboard_path(run)))
        outcomes.append(report.run_check("remembered language after a restart",
                                         lambda: linux_run.remembered_language(run)))
    finally:
        run.close()
    return outcomes


def windows(options):
    import windows_run
    return windows_run.run_all(options, SHARED, HOSTED)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built corvane (corvane.exe)")
    parser.add_argument("--driver", help="msedgedriver.exe (Windows; default: from "
                        "EDGEWEBDRIVER or PATH)")
    parser.add_argument("--hosted-app-host", default="127.0.0.1:47443",
                        help="host:port the build hands over to; the stand-in listens there")
    parser.add_argument("--frame-recorder", help="the e2e frame recorder (Linux)")
    parser.add_argument("--drag-source", help="the e2e program files are dragged from (Linux)")
    parser.add_argument("--artifacts", default=os.path.join(os.getcwd(), "acceptance-artifacts"),
                        help="where logs go")
    parser.add_argument("--summary", help="also append the table in Markdown to this file "
                        "(a CI job's summary, $GITHUB_STEP_SUMMARY)")
    options = parser.parse_args()
    options.host, _, port = options.hosted_app_host.rpartition(":")
    if options.host != "127.0.0.1" or not port.isdigit():
        parser.error("the stand-in serves loopback only: --hosted-app-host 127.0.0.1:<port>")
    options.port = int(port)
    options.program = os.path.abspath(options.program)
    if not os.path.isfile(options.program):
        parser.error(f"no program at {options.program}")
    for helper in ("frame_recorder", "drag_source"):
        if getattr(options, helper):
            setattr(options, helper, os.path.abspath(getattr(options, helper)))
    os.makedirs(options.artifacts, exist_ok=True)

    # A run stopped from outside (ctest's timeout) still puts back what it changed.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if sys.platform == "win32":
        outcomes = windows(options)
    else:
        from harness.processes import stop_all
        atexit.register(stop_all)
        outcomes = linux(options)
    sys.stdout.write(report.text_table(outcomes))
    sys.stdout.flush()
    if options.summary:
        with open(options.summary, "a", encoding="utf-8") as summary:
            summary.write("### Acceptance run\n\n" + report.markdown_table(outcomes))
    return report.exit_status(outcomes)


if __name__ == "__main__":
    sys.exit(main())
