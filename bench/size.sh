#!/bin/sh
# The size of the Linux program and of corvane.exe, stripped, and the share of it that is the
# compiled-in launcher (its Brotli streams and their table).
# Usage: bench/size.sh [linux-program] [win64-build-folder]
#   defaults: build/bench-release/src/app/corvane, build/win64
set -eu
cd "$(dirname "$0")/.."
linux="${1:-build/bench-release/src/app/corvane}"
win64="${2:-build/win64}"
goal_exe=600000

# $1 binary, $2 nm, $3 strip; prints "stripped-bytes assets-bytes"
measure() {
  tmp=$(mktemp)
  "$3" -o "$tmp" "$1"
  stripped=$(wc -c <"$tmp")
  rm -f "$tmp"
  # The generated table's arrays: kStored<n> (one Brotli stream per file) and kEntries.
  assets=0
  for size in $("$2" -S -C "$1" 2>/dev/null |
      awk '/corvane::\(anonymous namespace\)::k(Stored[0-9]+|Entries)$/ { print $2 }'); do
    assets=$((assets + 0x$size))
  done
  echo "$stripped $assets"
}

row() {  # name, stripped, assets, goal text
  awk -v n="$1" -v s="$2" -v a="$3" -v g="$4" 'BEGIN {
    printf "| %-15s | %7d B (%5.1f KiB) | %6d B (%4.1f%%) | %s |\n", n, s, s / 1024, a, 100 * a / s, g }'
}

echo "| program         | stripped size         | launcher assets   | goal |"
echo "|-----------------|-----------------------|-------------------|------|"
if [ -x "$linux" ]; then
  set -- $(measure "$linux" nm strip)
  row "corvane (Linux)" "$1" "$2" "none set"
else
  echo "| corvane (Linux) | not built ($linux) | - | none set |"
fi

exe=""
for candidate in "$win64/src/app/corvane.exe" "$win64/corvane.exe"; do
  [ -f "$candidate" ] && exe="$candidate" && break
done
if [ -z "$exe" ] && [ -d "$win64" ]; then
  exe=$(find "$win64" -name corvane.exe -type f 2>/dev/null | head -n 1)
fi
if [ -n "$exe" ]; then
  set -- $(measure "$exe" x86_64-w64-mingw32-nm x86_64-w64-mingw32-strip)
  # The release exe is linked stripped: its launcher arrays are measured in the generated object.
  object="$win64/dist/CMakeFiles/corvane_launcher_assets.dir/corvane_launcher_assets_generated.cpp.obj"
  if [ "$2" -eq 0 ] && [ -f "$object" ]; then
    assets=0
    for size in $(x86_64-w64-mingw32-objdump -h "$object" |
        awk '/\.rdata\$.*k(Stored[0-9]+|Entries)E / { print $3 }'); do
      assets=$((assets + 0x$size))
    done
    set -- "$1" "$assets"
  fi
  verdict=$([ "$1" -le "$goal_exe" ] && echo "met" || echo "missed")
  row "corvane.exe" "$1" "$2" "at most $goal_exe B, assets included: $verdict"
else
  echo "| corvane.exe     | not built yet         | -                 | at most $goal_exe B, assets included |"
fi
