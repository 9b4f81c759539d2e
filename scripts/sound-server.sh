# Sourced by scripts: start_sound_server starts PulseAudio as this user with
# a private runtime folder and a null sink "zsink" (default sink), and
# exports PULSE_SERVER and ZARLO_SOUND_SINK for the tests; stop_sound_server
# ends it. Nothing happens when pulseaudio is not installed.
start_sound_server() {
  ZARLO_PULSE_PID=""
  command -v pulseaudio >/dev/null || return 0
  ZARLO_PULSE_DIR=$(mktemp -d)
  XDG_RUNTIME_DIR=$ZARLO_PULSE_DIR HOME=$ZARLO_PULSE_DIR pulseaudio --daemonize=no --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=zsink" --load="module-native-protocol-unix" \
    >"$ZARLO_PULSE_DIR/pulse.log" 2>&1 &
  ZARLO_PULSE_PID=$!
  export PULSE_SERVER="unix:$ZARLO_PULSE_DIR/pulse/native"
  for _ in $(seq 1 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink zsink >/dev/null 2>&1 || true
  export ZARLO_SOUND_SINK=zsink
}
stop_sound_server() {
  if [ -n "${ZARLO_PULSE_PID:-}" ]; then
    kill "$ZARLO_PULSE_PID" 2>/dev/null || true
    wait "$ZARLO_PULSE_PID" 2>/dev/null || true
    rm -rf "$ZARLO_PULSE_DIR"
  fi
}
