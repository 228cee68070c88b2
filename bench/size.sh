#!/bin/sh
# The size of the Linux program and of corvane.exe, stripped, and the share of it that is the
# compiled-in launcher (its Brotli streams and their table); then corvane.exe's sections by folder
# of the project and by library, from its linker map (the Linux link is one LTO unit, whose code
# no longer says which folder it came from).
# The packages made from them (scripts/package.sh) follow, when they are there.
# Usage: bench/size.sh [linux-program] [win64-build-folder] [packages-folder]
#   defaults: build/bench-release/src/app/corvane, build/win64, build/packages
set -eu
cd "$(dirname "$0")/.."
linux="${1:-build/bench-release/src/app/corvane}"
win64="${2:-build/win64}"
packages="${3:-build/packages}"
goal_exe=600000
goal_linux=650000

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
  verdict=$([ "$1" -le "$goal_linux" ] && echo "met" || echo "missed")
  row "corvane (Linux)" "$1" "$2" "at most $goal_linux B: $verdict"
else
  echo "| corvane (Linux) | not built ($linux) | - | at most $goal_linux B |"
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
  exe_map="$(dirname "$exe")/corvane.map"
else
  echo "| corvane.exe     | not built yet         | -                 | at most $goal_exe B, assets included |"
fi
for package in "$packages"/corvane_*.deb "$packages"/corvane-*-setup.exe; do
  [ -f "$package" ] || continue
  size=$(wc -c <"$package")
  awk -v n="$(basename "$package")" -v s="$size" 'BEGIN {
    printf "| %-15s | %7d B (%5.1f KiB) | -                 | none set |\n", n, s, s / 1024 }'
done

if [ -n "$exe" ] && [ -f "$exe_map" ]; then
  echo
  echo "corvane.exe by folder and by library (sections as loaded, from $exe_map):"
  echo
  /usr/bin/python3 -B bench/size_shares.py "$exe_map" "$win64"
fi
