#!/bin/sh
# Installs what the benchmarks need, builds the program as shipped (release settings) with the
# benchmark tools beside it, and a second program with the start-up timeline compiled in, then
# prints one table per figure. Nothing here fails on a number.
#
# Usage: bench/run.sh [size] [responder] [bridge] [startup]     (default: all four, in that order)
# BENCH_RUNS (default 7) is the number of interleaved start-up runs per program and of bridge
# rounds.
set -eu
cd "$(dirname "$0")/.."
figures="${*:-size responder bridge startup}"
runs="${BENCH_RUNS:-7}"
jobs="$(nproc)"
python=/usr/bin/python3

scripts/install-deps.sh bench

# The figures of the program are taken on a build with the release preset's settings.
release=build/bench-release
cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_BUILD_BENCH=ON -DCORVANE_STARTUP_TIMELINE=OFF >/dev/null
cmake --build "$release" -j"$jobs" --target corvane corvane_bare_window corvane_screen_probe \
  corvane_responder_bench corvane_bridge_handler_bench >&2
# The same program with the start-up timeline on (stderr marks), for the timeline only.
timeline=build/bench
cmake -S . -B "$timeline" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_STARTUP_TIMELINE=ON >/dev/null
cmake --build "$timeline" -j"$jobs" --target corvane >&2

program="$release/src/app/corvane"
launcher="$release/dist/launcher"
for figure in $figures; do
  case "$figure" in
    size)
      echo "## Program size"; echo
      bench/size.sh "$program" build/win64 ;;
    responder)
      echo "## Local-origin responder, cost per request"; echo
      "$python" bench/responder.py "$release/bench/corvane_responder_bench" ;;
    bridge)
      echo "## Bridge round trip"; echo
      "$python" bench/bridge.py --corvane "$program" --bare-window \
        "$release/bench/corvane_bare_window" --launcher-dir "$launcher" --rounds "$runs"
      # The program's native half of each of those calls, alone.
      "$release/bench/corvane_bridge_handler_bench" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null |
        awk '/_median/ { printf "\nnative half of one call (key, caller, policy, command, answer text), median of 5: %s %s\n", $2, $3 }' ;;
    startup)
      echo "## Cold start to the launcher painted, and memory"; echo
      "$python" bench/startup.py --corvane "$program" --bare-window \
        "$release/bench/corvane_bare_window" --probe "$release/bench/corvane_screen_probe" \
        --launcher-dir "$launcher" --timeline-corvane "$timeline/src/app/corvane" --runs "$runs" ;;
    *) echo "unknown figure: $figure (size, responder, bridge, startup)" >&2; exit 2 ;;
  esac
  echo
done
