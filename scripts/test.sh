#!/bin/sh
# Installs what is missing, checks the format and the backends' include rule, builds everything
# and runs every test: the unit tests natively, under the sanitizers and under Wine (Windows cross
# build), the end-to-end tests on the real program under Xvfb, and the fuzz targets of the
# portable core for a minute each.
set -eu
cd "$(dirname "$0")/.."
jobs="$(nproc)"
scripts/install-deps.sh test

echo "== format and include rules" >&2
scripts/check-format.sh
scripts/check_includes.py

echo "== native build and tests" >&2
cmake --preset test >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs" -LE e2e)
(cd build/test && ctest --output-on-failure -L e2e)

echo "== unit tests under the sanitizers" >&2
cmake --preset asan >/dev/null
cmake --build build/asan -j"$jobs" --target corvane_core_tests corvane_print_bridge_script \
  corvane_classify_callers
(cd build/asan && ctest --output-on-failure -j"$jobs" -LE e2e)

echo "== Windows cross build: unit tests and the program (stand-in runtime) under Wine" >&2
cmake --preset win64 >/dev/null
cmake --build build/win64 -j"$jobs"
(cd build/win64 && ctest --output-on-failure -j"$jobs")

echo "== fuzzing the portable core" >&2
scripts/fuzz.sh 60
