#!/usr/bin/env bash
# The real program playing a song: figures for the time from a double-click
# on a song row to the first sound on the sound server, and for the CPU the
# whole program (window, timers, level meter, decoder module) uses over 10 s
# of playing. Runs under its own Xvfb and a private PulseAudio server with a
# null sink; with a folder argument it also leaves screenshots of the
# window there: the player panel unfolded, folded to its strip, and hidden.
# Usage: bench/player/playback_bench.sh [build-dir] [screenshot-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
shots=${2:-}
bin=$build/bin
source "$here/real-program.sh"
setup_real_program "$build"
# 30 s of two tones whose loudness swells and falls, so the gauges move.
sox -n -r 44100 -b 16 -c 2 "$work/song.wav" synth 30 sine 440 sine 550 tremolo 0.5 90 gain -4
lame --quiet --noreplaygain -b 128 "$work/song.wav" "$work/Swell.mp3"
rm "$work/song.wav"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def field(text, cap):
    b = text.encode()[:cap]
    return bytes([len(b)]) + b + bytes(cap - len(b))
caps = [50, 50, 20, 1, 255, 50, 50, 50]
rec = [b"Swell", b"Bench", b"0:30", b"n", (work + "/Swell.mp3").encode(), b"", b"", b""]
with open(work + "/bench.zlb", "wb") as f:
    f.write(b"".join(field(t.decode(), c) for t, c in zip(rec, caps)))
PY
printf '[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=%s\r\nOWNER=True\r\nDEFAULTPLAYER=True\r\nABSPATH=True\r\n' \
  "$work/bench.zlb" > "$work/zarlo.ini"

start_private_display

# The recording of the sink: bytes arrive at real-time pace, so its length
# at the click tells where the click lies in it.
parec --latency-msec=20 -d "${ZARLO_SOUND_SINK}.monitor" --format=s16le --rate=44100 --channels=2 --raw \
  > "$work/rec.raw" &
pids+=($!)
for _ in $(seq 1 50); do [ "$(stat -c %s "$work/rec.raw")" -gt 35280 ] && break; sleep 0.1; done

(cd "$work" && ./zarlo >"$work/out.log" 2>&1) &
pids+=($!)
pid=""
wid=""
for _ in $(seq 1 100); do
  pid=$(pgrep -nf "^./zarlo$" || true)
  [ -n "$pid" ] && wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Zarlo$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window" >&2; cat "$work/out.log" >&2; exit 1; }
sleep 1
# Window at 145,97; page at 57,87; the first list row's centre at 50,12;
# the player panel at 23,134 of the page.
page_x=$((145 + 57)) page_y=$((97 + 87))
xdotool mousemove $((page_x + 50)) $((page_y + 12)) click 1
sleep 0.3
at_click=$(stat -c %s "$work/rec.raw")
xdotool click --repeat 2 --delay 60 1
sleep 2
shot() { [ -z "$shots" ] || import -window root -crop 550x380+145+97 "$shots/$1.png"; }
shot playing-unfolded

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep 10
t1=$(ticks)
hz=$(getconf CLK_TCK)

python3 - "$work/rec.raw" "$at_click" "$t0" "$t1" "$hz" <<'PY'
import struct, sys
raw, at_click, t0, t1, hz = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
data = open(raw, "rb").read()
start = at_click // 4
first = None
for f in range(start, len(data) // 4):
    l, = struct.unpack_from("<h", data, f * 4)
    if abs(l) > 200:
        first = f
        break
print("CPU of the whole program while playing: %.2f %% of one core over 10 s" % ((t1 - t0) * 100.0 / hz / 10))
if first is None:
    print("no sound after the double-click")
else:
    print("double-click to first sound on the sink monitor: %.0f ms (includes the double-click's own 60 ms)"
          % ((first - start) * 1000.0 / 44100))
PY

if [ -n "$shots" ]; then
  xdotool mousemove $((page_x + 23 + 375 + 4)) $((page_y + 134 + 4)) click 1
  sleep 0.6; shot playing-compact
  xdotool mousemove $((page_x + 23 + 375 + 4)) $((page_y + 178 + 4)) click 1
  sleep 0.6
  xdotool mousemove $((page_x + 23 + 41 + 10)) $((page_y + 134 + 11 + 10)) click 1
  sleep 0.6; shot stopped-hidden
fi
