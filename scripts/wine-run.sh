#!/bin/sh
# Runs a Windows test program under Wine with a prefix of its own, quietly.
set -eu
: "${WINEPREFIX:=${TMPDIR:-/tmp}/corvane-wineprefix-$(id -u)}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec /usr/lib/wine/wine64 "$@"
