"""Running a folder's test modules the way every test runner of the project does: nothing the
tests started may outlive the run, however it ends."""

import atexit
import signal
import sys
import unittest

from .processes import stop_all


def _interrupted(signum, frame):
    # Unwinds the running test like ^C does, so the exit handlers still stop the children.
    raise KeyboardInterrupt


def run_tests(folder, names, cleanups=()):
    """Runs the unittest names (relative to folder), or every test_*.py there when there are
    none; returns the process's exit status. `cleanups` run at exit after the children stop."""
    atexit.register(stop_all)
    for cleanup in cleanups:
        atexit.register(cleanup)
    signal.signal(signal.SIGTERM, _interrupted)

    loader = unittest.TestLoader()
    if names:
        suite = loader.loadTestsFromNames(names)
    else:
        suite = loader.discover(folder, pattern="test_*.py", top_level_dir=folder)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if result.testsRun == 0:
        print("no test ran", file=sys.stderr)
        return 1
    return 0 if result.wasSuccessful() else 1
