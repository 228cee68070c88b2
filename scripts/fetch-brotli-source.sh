#!/bin/sh
# Unpacks Debian's brotli source package into the given folder (used by the Windows cross build).
set -eu
dest="$1"
mkdir -p "$dest"
cd "$dest"
apt-get source --download-only brotli >/dev/null 2>&1 || {
  echo "apt-get source brotli failed: is a deb-src entry configured (scripts/install-deps.sh test)?" >&2
  exit 1
}
dsc=$(ls brotli_*.dsc | head -n 1)
dpkg-source --no-check -x "$dsc" >/dev/null
