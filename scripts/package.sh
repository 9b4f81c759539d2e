#!/usr/bin/env bash
# Builds the Debian package: bash scripts/package.sh
# A release build of the program alone in build-package/ (ZARLO_PACKAGE_DIR
# picks another folder), then `cpack -G DEB`; prints the package's control
# fields and contents. Extra CMake arguments are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${ZARLO_PACKAGE_DIR:-build-package}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARLO_TESTS=OFF -DZARLO_BENCH=OFF -DZARLO_GUI=ON "$@" >/dev/null
cmake --build "$BUILD"
(cd "$BUILD" && cpack -G DEB)
deb=$(ls -t "$BUILD"/zarlo_*.deb | head -1)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "$deb"
