#!/bin/sh
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/install-deps.sh [run|test]   (default: test, which is a superset)
set -eu
what="${1:-test}"

run_pkgs="cmake g++ pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev"
test_pkgs="$run_pkgs libgtest-dev brotli xvfb xauth webkit2gtk-driver xdotool imagemagick openssl python3 \
  fonts-dejavu-core g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 dpkg-dev"

case "$what" in
  run) pkgs="$run_pkgs" ;;
  test) pkgs="$test_pkgs" ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
echo "installing:$missing" >&2
$sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
# shellcheck disable=SC2086
$sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >&2
