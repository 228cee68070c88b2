#!/bin/sh
# Builds the release program and makes its packages in build/packages: the Debian package
# (corvane_<version>_<arch>.deb).
set -eu
cd "$(dirname "$0")/.."
jobs="$(nproc)"
scripts/install-deps.sh test
mkdir -p build/packages

cmake --preset release >/dev/null
cmake --build build/release -j"$jobs" --target corvane
cpack --config build/release/CPackConfig.cmake -B build/packages

rm -rf build/packages/_CPack_Packages
ls -l build/packages
