#!/bin/sh
# Installs the Debian packages that building, running and testing need; does nothing when they
# are all present. Usage: scripts/install-deps.sh [run|test|bench]   (default: test, a superset of
# run; bench adds to run what bench/run.sh needs: the programs it compares with among them)
set -eu
what="${1:-test}"

# python3: the build decodes the window icon with it. libglib2.0-dev: GIO, through which the
# program opens addresses and folders on Linux. libgdk-pixbuf-2.0-dev: pictures pages hand the
# program are decoded with it. openbox: a window manager for the tests that need one to act on
# a window (maximizing). nsis, desktop-file-utils, appstream, lintian: the
# packages (scripts/package.sh) are made and checked by the tests. clang-format: the format check.
# lld-14: the Windows program is linked with LLVM's linker.
# chromium: the engine family of the Windows program's web view, in which the tests run the page
# scripts that only the Windows program injects.
# dbus (dbus-daemon), python3-gi, gir1.2-glib-2.0: a private session bus and the stand-in for the
# desktop's settings service that the theme tests run on it. at-spi2-core, gir1.2-atspi-2.0: the
# desktop's accessibility service, through which the tests read the program's find bar, menus and
# questions. hunspell-en-us: a dictionary for the spell-checking test. python3-yaml: the Windows
# CI workflow's syntax is checked with it.
run_pkgs="cmake g++ pkg-config brotli libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev \
  libglib2.0-dev libgdk-pixbuf-2.0-dev nlohmann-json3-dev python3"
test_pkgs="$run_pkgs libgtest-dev xvfb xauth webkit2gtk-driver xdotool imagemagick openssl \
  nodejs fonts-dejavu-core g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 dpkg-dev \
  clang-14 libclang-rt-14-dev llvm-14 lld-14 clang-format nsis desktop-file-utils appstream lintian openbox \
  chromium dbus python3-gi gir1.2-glib-2.0 at-spi2-core gir1.2-atspi-2.0 hunspell-en-us python3-yaml"
bench_pkgs="$run_pkgs libbenchmark-dev libx11-dev libxext-dev xvfb xauth webkit2gtk-driver \
  fonts-dejavu-core binutils chromium surf python3-webview gir1.2-webkit2-4.0"

case "$what" in
  run) pkgs="$run_pkgs" ;;
  test) pkgs="$test_pkgs" ;;
  bench) pkgs="$bench_pkgs" ;;
  *) echo "usage: $0 [run|test|bench]" >&2; exit 2 ;;
esac

as_root=""
[ "$(id -u)" -ne 0 ] && as_root="sudo"
apt() { $as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" >&2; }

need_update=""
# The Windows cross build compiles Brotli's decoder from Debian's source package.
if [ "$what" = test ] && ! grep -rqs "^Types: deb-src" /etc/apt/sources.list.d/; then
  src_list=/etc/apt/sources.list.d/corvane-deb-src.sources
  echo "adding $src_list" >&2
  sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources \
    | sed 's/^Types: deb$/Types: deb-src/' | $as_root tee "$src_list" >/dev/null
  need_update=yes
fi

missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ] || [ -n "$need_update" ]; then apt update -q; fi
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  # shellcheck disable=SC2086
  apt install -y -q --no-install-recommends $missing
fi
