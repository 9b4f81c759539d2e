#!/usr/bin/env bash
# The real program as a screen reader's tools see it: under an X server and
# a private session bus with the accessibility bus of at-spi2-core, an AT-SPI
# client (screen_reader_client.py, pyatspi) finds the window's controls by
# name, reads the window's role and the Browse list, presses "Play" and
# "Pause/Resume" and moves the two sliders through their value interface
# while a two-song library plays into the test sound server (a private one
# when the caller runs none). Exits 77 (skipped) when a package it needs is missing.
# Usage: screen_reader_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin_dir=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$(dirname "$0")/private_xvfb.sh"
skip_unless_runnable "$bin_dir" Xvfb dbus-run-session gdbus sox lame parec pactl
launcher=/usr/libexec/at-spi-bus-launcher
[ -x $launcher ] || { echo "SKIP: at-spi2-core is not installed ($launcher)"; exit 77; }
# pyatspi comes with the system's Python, whatever python3 comes first on PATH.
python=""
for p in /usr/bin/python3 python3; do
  if command -v $p >/dev/null && $p -c 'import pyatspi' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

work=$(mktemp -d)
xvfb_pid=""
rec_pid=""
cleanup() {
  [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  declare -F stop_sound_server >/dev/null && stop_sound_server
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${PULSE_SERVER:-}" ]; then
  command -v pulseaudio >/dev/null || { echo "SKIP: pulseaudio is not installed"; exit 77; }
  source "$source_dir/scripts/sound-server.sh"
  start_sound_server
fi
monitor=${ZARLO_SOUND_SINK:-zsink}.monitor

start_private_xvfb 1024x768x24

# The program's folder: the program, its module, two 30 s songs in a library
# it loads at start with the built-in player.
app=$work/app
mkdir -p "$app" "$app/runtime"
chmod 700 "$app/runtime"
cp "$bin_dir/zarlo" "$bin_dir/elamp.esp" "$app/"
for song in "a 440" "b 1000"; do
  set -- $song
  sox -n -r 44100 -c 2 "$work/$1.wav" synth 30 sine "$2" vol 0.5
  lame --quiet -b 128 "$work/$1.wav" "$app/$1.mp3"
done
# The library file: 534-byte records of eight length-prefixed fields; the
# second song is selected.
"$python" - "$app" <<'ZLB'
import sys
app = sys.argv[1]
caps = (50, 50, 20, 1, 255, 50, 50, 50)
with open(app + "/songs.zlb", "wb") as f:
    for title, author, song, mark in (("Tone", "Ann", "a", "n"), ("Beep", "Bob", "b", "y")):
        for text, cap in zip((title, author, "", mark, app + "/" + song + ".mp3", "", "", ""), caps):
            raw = text.encode()
            f.write(bytes([len(raw)]) + raw.ljust(cap, b"\0"))
ZLB
printf '[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=%s\r\nOWNER=True\r\n' "$app/songs.zlb" >"$app/zarlo.ini"

# What the sink plays, at real-time pace (a short-latency stream on its monitor).
parec --latency-msec=20 -d "$monitor" --format=s16le --rate=44100 --channels=2 --raw >"$work/rec.raw" &
rec_pid=$!

cat >"$work/onbus.sh" <<'INNER'
set -euo pipefail
work=$1; python=$2; client=$3
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher_pid=$!
for _ in $(seq 1 50); do
  gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
# As a screen reader does when it starts: the desktop's programs are told.
gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.freedesktop.DBus.Properties.Set \
  org.a11y.Status ScreenReaderEnabled '<true>' >/dev/null
(cd "$work/app" && XDG_RUNTIME_DIR="$work/app/runtime" exec ./zarlo >"$work/app/out.log" 2>&1) &
pid=$!
status=0
"$python" "$client" "$work/rec.raw" || status=1
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  echo "FAIL: the program is still running after Close"; kill $pid; status=1
else
  code=0
  wait $pid || code=$?
  [ $code -eq 0 ] || { echo "FAIL: exit status $code after Close"; status=1; }
fi
kill $launcher_pid 2>/dev/null || true
exit $status
INNER
status=0
dbus-run-session -- bash "$work/onbus.sh" "$work" "$python" "$here/screen_reader_client.py" \
  2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon' >&2) || status=$?
if [ -s "$work/app/out.log" ]; then echo "the program said:"; cat "$work/app/out.log"; fi
[ $status -eq 0 ] && echo "PASS: named controls, the window and the list read, Play and Pause/Resume pressed, the sliders moved over AT-SPI"
exit $status
