#!/bin/sh
# Unpacks Debian's brotli source package into the given folder (used by the Windows cross build).
# The newest source may sit in a suite whose sources the mirror lacks; the release suite's is
# tried next. The decoder only ever reads the program's own compiled-in data.
set -eu
dest="$1"
mkdir -p "$dest"
cd "$dest"
for spec in brotli brotli/bookworm; do
  if apt-get source --download-only "$spec" >/dev/null 2>&1; then
    dsc=$(ls brotli_*.dsc | head -n 1)
    dpkg-source --no-check -x "$dsc" >/dev/null
    exit 0
  fi
  rm -f brotli_*
done
echo "apt-get source brotli failed: is a deb-src entry configured (scripts/install-deps.sh test)?" >&2
exit 1
