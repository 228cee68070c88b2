#!/bin/sh
# Runs a Windows test program under Wine with a prefix of its own, quietly. A new prefix is made
# once, under a lock: test programs started side by side would otherwise each begin making it,
# and one of them fails.
set -eu
: "${WINEPREFIX:=${TMPDIR:-/tmp}/corvane-wineprefix-$(id -u)}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver --wait'
fi
exec /usr/lib/wine/wine64 "$@"
