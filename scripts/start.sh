#!/usr/bin/env bash
# Builds the program and starts it: bash scripts/start.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zarlo elamp
exec build/bin/zarlo
