#!/usr/bin/env python3
"""Runs the responder benchmark (GoogleBenchmark) with its cases interleaved and repeated, and
prints the responder's cost per request beside a raw Brotli decode of the same bytes.

  responder.py BENCHMARK-BINARY [--repetitions N]
"""

import argparse
import json
import subprocess
import sys

import benchlib


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--repetitions", type=int, default=9)
    options = parser.parse_args()
    completed = subprocess.run(
        [options.binary, "--benchmark_format=json",
         f"--benchmark_repetitions={options.repetitions}",
         "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"],
        capture_output=True, text=True, check=True)
    report = json.loads(completed.stdout)
    per_run = {}
    for case in report["benchmarks"]:
        if case.get("run_type") != "iteration":
            continue
        per_run.setdefault(case["run_name"], []).append(case["cpu_time"])

    def median(name):
        values = sorted(per_run[name])
        middle = len(values) // 2
        return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2

    rows = []
    for name in sorted(per_run, key=lambda name: (name.endswith("(miss)"), name)):
        if not name.startswith("responder/"):
            continue
        what = name.split("/", 1)[1]
        mine, raw = median(name), median("raw_decode/" + what)
        spread = per_run[name]
        rows.append([what, f"{mine / 1000:.2f} us ({min(spread) / 1000:.2f}-"
                           f"{max(spread) / 1000:.2f})", f"{raw / 1000:.2f} us",
                     benchlib.ratio(mine, raw)])
    context = report["context"]
    print(f"machine: {benchlib.machine_line()}; {context.get('num_cpus')} CPUs at "
          f"{context.get('mhz_per_cpu')} MHz, median of {options.repetitions} interleaved "
          "repetitions")
    print()
    benchlib.print_table(["request", "responder, median (min-max)", "raw Brotli decode",
                          "vs raw"], rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
