#!/usr/bin/env bash
# Builds everything and runs every test: bash scripts/test.sh
# Extra CMake arguments may be given, e.g. -DZARLO_WERROR=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${ZARLO_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARLO_TESTS=ON -DZARLO_BENCH=ON -DZARLO_GUI=ON "$@" >/dev/null
cmake --build "$BUILD"

# A private sound server with a null sink for the tests that play real
# sound; it ends with this script.
source scripts/sound-server.sh
start_sound_server
trap stop_sound_server EXIT

# Thread-sanitizer builds: silence only reports from inside the sound
# server's (uninstrumented) client library.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
# Address-sanitizer builds: silence only leaks from inside the D-Bus client
# library that Qt uses, without the statistics of what was silenced (a test
# checks that the program prints nothing).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0 ${LSAN_OPTIONS:-}"
ctest --test-dir "$BUILD" --output-on-failure --no-tests=error -j2 --timeout 300
