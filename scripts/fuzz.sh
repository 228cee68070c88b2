#!/bin/sh
# Builds the libFuzzer targets of the portable core (preset `fuzz`: clang, AddressSanitizer and
# UBSan) and runs each for the given time, from a copy of its seed corpus and with its
# dictionary. Prints each target's run count; fails when any target finds something (the input
# is kept under build/fuzz/work/findings/<target>/).
# Usage: scripts/fuzz.sh [seconds-per-target]   (default 60)
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="$(nproc)"
work=build/fuzz/work

# Longest input per target: room for any path, message or address the invariants care about;
# the glob target reads at most 1 + 32 + 48 bytes.
max_len() {
  case "$1" in
    bridge) echo 4096 ;;
    bridge_message) echo 2048 ;;
    glob) echo 81 ;;
    *) echo 512 ;;
  esac
}

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"$jobs" --target corvane_fuzzers

symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

failed=""
summary=""
for target in local_origin bridge bridge_message caller glob; do
  corpus="$work/corpus/$target"
  findings="$work/findings/$target"
  log="$work/$target.log"
  mkdir -p "$corpus" "$findings"
  # The committed seeds stay as they are; the fuzzer adds to its working copy only.
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  echo "== fuzzing $target for ${seconds}s" >&2
  if ! build/fuzz/tests/fuzz/corvane_fuzz_"$target" "$corpus" \
      -dict=tests/fuzz/"$target".dict -max_len="$(max_len "$target")" \
      -max_total_time="$seconds" -timeout=30 -artifact_prefix="$findings"/ >"$log" 2>&1; then
    failed="$failed $target"
    echo "$target found a fault (log: $log, input in $findings/):" >&2
    tail -n 60 "$log" >&2
  fi
  runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")"
  result="stopped at a finding"
  [ -n "$runs" ] && result="$runs runs"
  summary="$summary$(printf '%-16s %s' "$target" "$result")
"
done

echo "== fuzzing: runs per target (${seconds}s each)"
printf '%s' "$summary"
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed" >&2
  exit 1
fi
