# Sourced by the player's benchmark scripts: checks the built program and
# the tools they use, makes a work folder ($work) holding copies of the
# program and its module, starts a private sound server, and ends both
# (and every process whose id is in $pids) when the script exits.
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
cleanup_real_program() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_sound_server
  rm -rf "$work"
}
