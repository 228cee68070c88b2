#!/bin/sh
# Builds the release program for Linux and for Windows and makes their packages in
# build/packages: the Debian package (corvane_<version>_<arch>.deb) and the Windows installer
# (corvane-<version>-setup.exe).
set -eu
cd "$(dirname "$0")/.."
jobs="$(nproc)"
scripts/install-deps.sh test
mkdir -p build/packages

cmake --preset release >/dev/null
cmake --build build/release -j"$jobs" --target corvane
cpack --config build/release/CPackConfig.cmake -B build/packages

cmake -S . -B build/release-win64 --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build/release-win64 -j"$jobs" --target corvane
cpack --config build/release-win64/CPackConfig.cmake -B build/packages

rm -rf build/packages/_CPack_Packages
ls -l build/packages
