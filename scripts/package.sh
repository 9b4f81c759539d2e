#!/usr/bin/env bash
# Builds the Debian package: bash scripts/package.sh
# A release build of the program alone in build-package/ (ZARLO_PACKAGE_DIR
# picks another folder) with Debian's hardening flags, then `cpack -G DEB`;
# prints the package's control fields and contents and lintian's findings.
# Extra CMake arguments are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${ZARLO_PACKAGE_DIR:-build-package}
# The hardening a Debian build gives its programs (dpkg-buildflags: stack
# protector, _FORTIFY_SOURCE, read-only relocations bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARLO_TESTS=OFF -DZARLO_BENCH=OFF -DZARLO_GUI=ON \
  -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  "$@" >/dev/null
cmake --build "$BUILD"
(cd "$BUILD" && cpack -G DEB)
deb=$(ls -t "$BUILD"/zarlo_*.deb | head -1)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# Debian's package checks: an error or a warning fails the script.
lintian --display-info --fail-on error,warning "$deb"
echo "$deb"
