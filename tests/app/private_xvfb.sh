# Sourced by the tests that start the real program: an X server of their own
# on a free display number, kept across the program's starts.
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
