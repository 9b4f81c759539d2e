#!/usr/bin/env bash
# The real program and the session bus, under an X server of its own.
# Without a session bus it starts, closes and says nothing. Inside a private
# bus (dbus-run-session) it is found by playerctl under its name, tells its
# identity and menu entry, takes a volume that it keeps in its settings file,
# a second start hands over to it and ends, and Quit closes it the normal way.
# Usage: media_keys_program_test.sh BIN_DIR
set -euo pipefail
bin_dir=$1

source "$(dirname "$0")/private_xvfb.sh"
skip_unless_runnable "$bin_dir" Xvfb xdotool dbus-run-session gdbus playerctl

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb 1024x768x24

# A folder holding only the program and its decoder module.
prepare() {
  mkdir -p "$1" "$1/runtime"
  chmod 700 "$1/runtime"
  cp "$bin_dir/zarlo" "$bin_dir/elamp.esp" "$1/"
}
wait_window() {
  for _ in $(seq 1 100); do
    xdotool search --all --onlyvisible --pid "$1" --name '^Zarlo$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "FAIL: no window"; return 1
}
wait_end() {
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  echo "FAIL: still running"; kill "$1"; return 1
}

# 1. No session bus at all: runs as before, says nothing; every start is a
# window of its own.
prepare "$work/nobus"
(cd "$work/nobus" && exec env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/nobus/runtime" ./zarlo \
  >"$work/nobus/out.log" 2>&1) &
pid=$!
wait_window $pid
prepare "$work/nobus2"
(cd "$work/nobus2" && exec env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/nobus2/runtime" ./zarlo \
  >"$work/nobus2/out.log" 2>&1) &
pid2=$!
wait_window $pid2
kill $pid2
wait $pid2 2>/dev/null || true
# The close mark, at the window's designed place.
xdotool mousemove $((145 + 475 + 6)) $((97 + 72 + 6)) click 1
wait_end $pid
[ -f "$work/nobus/zarlo.ini" ] || { echo "FAIL: no settings written without a bus"; exit 1; }
if [ -s "$work/nobus/out.log" ]; then echo "FAIL: the program said something without a bus:"; cat "$work/nobus/out.log"; exit 1; fi
echo "no bus: two starts, two windows; the first closed, nothing said"

# 2. A private session bus.
prepare "$work/one"
prepare "$work/two"
cat >"$work/onbus.sh" <<'INNER'
set -euo pipefail
work=$1
name=org.mpris.MediaPlayer2.zarlo
get() { gdbus call --session -d "$1" -o /org/mpris/MediaPlayer2 -m org.freedesktop.DBus.Properties.Get "$2" "$3"; }
(cd "$work/one" && XDG_RUNTIME_DIR="$work/one/runtime" exec ./zarlo >"$work/one/out.log" 2>&1) &
one=$!
for _ in $(seq 1 100); do playerctl -l 2>/dev/null | grep -qx zarlo && break; sleep 0.1; done
playerctl -l | grep -qx zarlo || { echo "FAIL: playerctl does not find zarlo"; exit 1; }
[ "$(get $name org.mpris.MediaPlayer2 Identity)" = "(<'Zarlo'>,)" ] || { echo "FAIL: Identity"; exit 1; }
[ "$(get $name org.mpris.MediaPlayer2 DesktopEntry)" = "(<'zarlo'>,)" ] || { echo "FAIL: DesktopEntry"; exit 1; }
[ "$(playerctl -p zarlo status)" = "Stopped" ] || { echo "FAIL: status"; exit 1; }
playerctl -p zarlo volume 0.5
[ "$(playerctl -p zarlo volume)" = "0.500008" ] || { echo "FAIL: volume $(playerctl -p zarlo volume)"; exit 1; }
gdbus call --session -d $name -o /org/mpris/MediaPlayer2 -m org.mpris.MediaPlayer2.Raise >/dev/null

# A second start hands its (no) files to the first window and ends with 0:
# one window in the session, the first keeps its name.
(cd "$work/two" && XDG_RUNTIME_DIR="$work/two/runtime" exec ./zarlo >"$work/two/out.log" 2>&1)
[ "$(get $name org.mpris.MediaPlayer2 Identity)" = "(<'Zarlo'>,)" ] || { echo "FAIL: the first copy lost its name"; exit 1; }
[ "$(playerctl -l | grep -c zarlo)" = 1 ] || { echo "FAIL: more than one player"; playerctl -l; exit 1; }
[ "$(xdotool search --all --onlyvisible --name '^Zarlo$' | wc -l)" = 1 ] || { echo "FAIL: not one window"; exit 1; }

# Quit closes it the normal way: the settings are written.
gdbus call --session -d $name -o /org/mpris/MediaPlayer2 -m org.mpris.MediaPlayer2.Quit >/dev/null
for _ in $(seq 1 50); do kill -0 $one 2>/dev/null || break; sleep 0.1; done
if kill -0 $one 2>/dev/null; then echo "FAIL: still running after Quit"; kill $one; exit 1; fi
INNER
dbus-run-session -- bash "$work/onbus.sh" "$work" 2> >(grep -v 'Failed to set fd limit' >&2)
grep -q $'^VOLUME=32768\r$' "$work/one/zarlo.ini" || { echo "FAIL: the volume from the bus is not kept"; cat "$work/one/zarlo.ini"; exit 1; }
[ -f "$work/two/zarlo.ini" ] && { echo "FAIL: the second start wrote settings: it had a window"; exit 1; }
for f in one two; do
  if [ -s "$work/$f/out.log" ]; then echo "FAIL: copy $f said:"; cat "$work/$f/out.log"; exit 1; fi
done
echo "PASS: found as zarlo, identity and entry told, volume kept, a second start ends in the first, Quit closes"
