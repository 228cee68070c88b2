#!/usr/bin/env python3
"""Runs a mingw-w64 link step with LLVM's linker instead of the GNU one the compiler driver is
built to call (the driver ignores -fuse-ld=lld). GNU ld keeps every unwind record, so unused code
stays in the exe; ld.lld drops it with the rest of an unreferenced section.

Usage: link_with_lld.py LLD DRIVER ARGS...   (the link command line CMake made, after LLD)

The driver is asked for the linker's command line (-###) and that line is run with LLD. The
link-time optimisation plugin's options are left out: the project does not use LTO on Windows.
"""

import os
import shlex
import subprocess
import sys


def expanded(arguments):
    """Response files (@file) read in place: given one, the driver hands the linker a temporary
    response file of its own, which is gone once -### returns."""
    result = []
    for argument in arguments:
        if argument.startswith("@") and os.path.isfile(argument[1:]):
            with open(argument[1:], encoding="utf-8") as response:
                result.extend(expanded(shlex.split(response.read())))
        else:
            result.append(argument)
    return result


def linker_arguments(driver_command):
    listing = subprocess.run(driver_command + ["-###"], capture_output=True, text=True)
    if listing.returncode != 0:
        sys.stderr.write(listing.stderr)
        sys.exit(listing.returncode)
    for line in listing.stderr.splitlines():
        words = shlex.split(line)
        if words and os.path.basename(words[0]) == "collect2":
            return words[1:]
    sys.exit("link_with_lld.py: the compiler driver printed no linker command")


def without_plugin(arguments):
    kept = []
    skip_next = False
    for argument in arguments:
        if skip_next:
            skip_next = False
        elif argument == "-plugin":
            skip_next = True
        elif not argument.startswith("-plugin-opt="):
            kept.append(argument)
    return kept


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: link_with_lld.py LLD DRIVER ARGS...")
    lld, driver_command = sys.argv[1], sys.argv[2:]
    arguments = without_plugin(linker_arguments(expanded(driver_command)))
    os.execv(lld, [lld] + arguments)


if __name__ == "__main__":
    main()
