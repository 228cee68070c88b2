"""What the UI stall probe (ui_stall_probe.c, loaded into the program) recorded: each gap over
50 ms between two turns of the program's UI thread."""

import os

from .case import Settings


def probe_env(log_path):
    """The program's environment that loads the probe, writing to `log_path`."""
    return {"LD_PRELOAD": Settings.ui_stall_probe, "CORVANE_UI_STALL_LOG": log_path}


def stalls_between(log_path, start, end):
    """The gaps, in seconds, that ended between the two monotonic times."""
    if not os.path.exists(log_path):
        return []
    with open(log_path) as log:
        gaps = [line.split() for line in log if line.strip()]
    return [int(gap) / 1e6 for ended, gap in gaps if start <= int(ended) / 1e6 <= end]
