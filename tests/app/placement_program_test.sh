#!/usr/bin/env bash
# The real program on a 1280x1024 X screen at scale 1 and 2: the window
# starts within the screen (at scale 2 the designed place 145,97 would put
# 110 pixels of it off the right edge), and the stored position stays as the
# user left it when the window was only pulled in to fit.
# Usage: placement_program_test.sh BIN_DIR
set -euo pipefail
bin_dir=$1

source "$(dirname "$0")/private_xvfb.sh"
skip_unless_runnable "$bin_dir" Xvfb xdotool

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_private_xvfb 1280x1024x24
mkdir -p "$work/app" "$work/runtime"
chmod 700 "$work/runtime"
cp "$bin_dir/zarlo" "$bin_dir/elamp.esp" "$work/app/"
fail() { echo "FAIL: $*"; exit 1; }

# place SCALE LASTX LASTY EXPECTED_X,EXPECTED_Y: one start and close.
place() {
  local scale=$1 x=$2 y=$3 expected=$4 wid="" pid
  printf '[ZARLO]\r\nLASTX=%s\r\nLASTY=%s\r\n' "$x" "$y" >"$work/app/zarlo.ini"
  (cd "$work/app" && XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR=$scale exec env -u DBUS_SESSION_BUS_ADDRESS \
    ./zarlo >"$work/out.log" 2>&1) &
  pid=$!
  for _ in $(seq 1 100); do
    wid=$(xdotool search --all --onlyvisible --pid $pid --name '^Zarlo' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { kill $pid; cat "$work/out.log"; fail "no window"; }
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "scale $scale, stored $x,$y: window at $X,$Y, ${WIDTH}x$HEIGHT"
  [ "$X,$Y" = "$expected" ] || { kill $pid; fail "expected the window at $expected"; }
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] \
    || { kill $pid; fail "the window leaves the screen"; }
  # The close mark, at its place in the window at this scale.
  xdotool mousemove $((X + (475 + 6) * scale)) $((Y + (72 + 6) * scale)) click 1
  for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then kill $pid; fail "still running after the close click"; fi
  local status=0
  wait $pid || status=$?
  [ $status -eq 0 ] || { cat "$work/out.log"; fail "exit status $status after the close click"; }
  grep -q $'^LASTX='"$x"$'\r$' "$work/app/zarlo.ini" && grep -q $'^LASTY='"$y"$'\r$' "$work/app/zarlo.ini" \
    || { cat "$work/app/zarlo.ini"; fail "the stored position was not kept"; }
}

place 1 145 97 145,97
place 2 145 97 180,194      # 640x512 points: pulled in by 55 points
place 2 2000 -500 180,194   # off every screen: the designed place, pulled in
place 1 900 800 730,644     # partly off the right and bottom edges
echo "PASS: the window starts on screen at scale 1 and 2; the stored positions stay"
