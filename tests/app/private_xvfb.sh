# Sourced by the tests that start the real program: the check that they can
# run here, and an X server of their own on a free display number, kept
# across the program's starts.

# skip_unless_runnable BIN_DIR TOOL...: exits with 77 (skipped), saying why,
# when the decoder module is not built in BIN_DIR or a tool is missing.
skip_unless_runnable() {
  if [ ! -f "$1/elamp.esp" ]; then
    echo "SKIP: $1/elamp.esp is not built (build the target elamp)"
    exit 77
  fi
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# start_private_xvfb WxHxD: needs $work (a scratch folder) and sets
# xvfb_pid (for the caller's cleanup), DISPLAY and QT_QPA_PLATFORM.
start_private_xvfb() {
  exec 3<> "$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 "$1" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(head -1 "$work/display")
  export QT_QPA_PLATFORM=xcb
}
