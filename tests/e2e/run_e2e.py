#!/usr/bin/env python3
"""Runs end-to-end tests against a built corvane.

  run_e2e.py --program build/dev/src/app/corvane --launcher-dir build/dev/dist/launcher \\
             [--artifacts DIR] [test_window.WindowTest ...]

Names are unittest names relative to this folder (module, module.Class or module.Class.test);
with none, every test_*.py here runs.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import Settings  # noqa: E402
from harness.runner import run_tests  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the corvane binary under test")
    parser.add_argument("--launcher-dir", required=True,
                        help="the launcher files as the build embedded them")
    parser.add_argument("--artifacts", default=os.path.join(os.getcwd(), "artifacts"),
                        help="where screenshots and logs go (default: ./artifacts)")
    parser.add_argument("--hosted-app-host", default=None,
                        help="host[:port] the build hands the launcher over to")
    parser.add_argument("--drag-source", default=None,
                        help="the helper program that files are dragged from")
    parser.add_argument("--frame-recorder", default=None,
                        help="the helper program that records the screen's colours")
    parser.add_argument("--map-watch", default=None,
                        help="the helper program that says how each window mapped")
    parser.add_argument("--ui-stall-probe", default=None,
                        help="the library that records the program's UI-thread stalls")
    parser.add_argument("tests", nargs="*")
    options = parser.parse_args()

    Settings.program = os.path.abspath(options.program)
    Settings.launcher_dir = os.path.abspath(options.launcher_dir)
    Settings.artifacts = os.path.abspath(options.artifacts)
    Settings.hosted_app_host = options.hosted_app_host
    Settings.drag_source = options.drag_source and os.path.abspath(options.drag_source)
    Settings.frame_recorder = options.frame_recorder and os.path.abspath(options.frame_recorder)
    Settings.ui_stall_probe = options.ui_stall_probe and os.path.abspath(options.ui_stall_probe)
    Settings.map_watch = options.map_watch and os.path.abspath(options.map_watch)
    for path, what in ((Settings.program, "program"), (Settings.launcher_dir, "launcher folder")):
        if not os.path.exists(path):
            parser.error(f"the {what} {path} does not exist (build it first)")
    os.makedirs(Settings.artifacts, exist_ok=True)

    # Whatever ends this run, no X server, driver or program may outlive it.
    return run_tests(HERE, options.tests)


if __name__ == "__main__":
    sys.exit(main())
