#!/usr/bin/env python3
"""Runs the Windows program's tests under Wine.

  run_win32.py --prefix DIR --make-prefix           # once per run (a ctest fixture)
  run_win32.py --program corvane.exe --standin EmbeddedBrowserWebView.dll --standin-version V \\
               --launcher-dir DIR --product-version V --prefix DIR [--artifacts DIR] \\
               [--drag-files drag_files.exe] [--fake-dwmapi dwmapi.dll] \\
               [test_x.Class ...]
  run_win32.py --prefix DIR --remove-prefix         # after the run

Names are unittest names relative to this folder; with none, every test_*.py here runs. The
cases share the prefix and reset what they change, so they must not run at the same time.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The end-to-end harness (X server, windows, processes) comes from tests/e2e; this folder goes
# first, so that its test modules win over the end-to-end ones of the same name.
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.path.insert(0, HERE)

from harness import Settings  # noqa: E402
from harness.runner import run_tests  # noqa: E402
from wine_harness.case import WineSettings  # noqa: E402
from wine_harness.prefix import WinePrefix  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--prefix", required=True, help="the run's Wine prefix")
    parser.add_argument("--make-prefix", action="store_true", help="make a fresh prefix and stop")
    parser.add_argument("--remove-prefix", action="store_true", help="remove the prefix and stop")
    parser.add_argument("--program", help="corvane.exe under test")
    parser.add_argument("--standin", help="the stand-in runtime's EmbeddedBrowserWebView.dll")
    parser.add_argument("--standin-version", help="the stand-in's ProductVersion")
    parser.add_argument("--drag-files", help="the test program that drags files (drag_files.exe)")
    parser.add_argument("--fake-dwmapi", help="the recording window manager API (dwmapi.dll)")
    parser.add_argument("--launcher-dir", help="the launcher files as the build embedded them")
    parser.add_argument("--product-version", help="the version the program reports")
    parser.add_argument("--artifacts", default=os.path.join(os.getcwd(), "artifacts"),
                        help="where screenshots and logs go (default: ./artifacts)")
    parser.add_argument("tests", nargs="*")
    options = parser.parse_args()

    prefix = WinePrefix(options.prefix)
    if options.make_prefix:
        prefix.create()
        return 0
    if options.remove_prefix:
        prefix.remove()
        return 0

    for name in ("program", "standin", "standin_version", "launcher_dir", "product_version"):
        if getattr(options, name) is None:
            parser.error(f"--{name.replace('_', '-')} is needed to run tests")
    for path in (options.program, options.standin, options.launcher_dir):
        if not os.path.exists(path):
            parser.error(f"{path} does not exist (build it first)")
    if not prefix.exists():
        prefix.create()
    Settings.program = os.path.abspath(options.program)
    Settings.launcher_dir = os.path.abspath(options.launcher_dir)
    Settings.artifacts = os.path.abspath(options.artifacts)
    WineSettings.prefix = prefix.path
    WineSettings.standin = os.path.abspath(options.standin)
    WineSettings.standin_version = options.standin_version
    WineSettings.product_version = options.product_version
    WineSettings.drag_files = options.drag_files and os.path.abspath(options.drag_files)
    WineSettings.fake_dwmapi = options.fake_dwmapi and os.path.abspath(options.fake_dwmapi)
    os.makedirs(Settings.artifacts, exist_ok=True)

    # Whatever ends this run, no X server, Wine process or program may outlive it.
    return run_tests(HERE, options.tests, cleanups=[prefix.stop_server])


if __name__ == "__main__":
    sys.exit(main())
