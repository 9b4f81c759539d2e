# Sourced by the player's benchmark scripts: checks the built program and
# the tools they use, makes a work folder ($work) holding copies of the
# program and its module, starts a private sound server, and ends both
# (and every process whose id is in $pids) when the script exits;
# start_private_display gives the program a display.
# Usage: source real-program.sh; setup_real_program BUILD-DIR
setup_real_program() {
  local bin=$1/bin root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  for f in "$bin/zarlo" "$bin/elamp.esp"; do
    [ -f "$f" ] || { echo "build the program first: $f is missing" >&2; exit 2; }
  done
  for tool in Xvfb xdotool parec sox lame python3; do
    command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 2; }
  done
  work=$(mktemp -d)
  pids=()
  # shellcheck source=../../scripts/sound-server.sh
  source "$root/scripts/sound-server.sh"
  start_sound_server
  trap cleanup_real_program EXIT
  [ -n "${ZARLO_PULSE_PID:-}" ] || { echo "pulseaudio is not installed" >&2; exit 2; }
  cp "$bin/zarlo" "$bin/elamp.esp" "$work/"
}
# A private X server of its own (ended with the script) for the program's
# window, and a runtime folder for it in $work.
start_private_display() {
  local disp=:$((90 + RANDOM % 400))
  Xvfb "$disp" -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$disp QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
cleanup_real_program() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_sound_server
  rm -rf "$work"
}
