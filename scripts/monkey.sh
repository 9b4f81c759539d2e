#!/usr/bin/env bash
# Random input against the real program under its own Xvfb, with the test
# sound server: bash scripts/monkey.sh BIN_DIR [--seconds N] [--seed S] [--keep]
# (BIN_DIR holds zarlo and elamp.esp, e.g. build/bin). See scripts/monkey.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/sound-server.sh"
start_sound_server
trap stop_sound_server EXIT
python3 "$root/scripts/monkey.py" "$@"
