#!/usr/bin/env bash
# CPU while playing, side by side in one run: the real program (window,
# timers, level meter, decoder module) plays a 3-minute 192 kbit/s MP3 given
# on its command line into a private PulseAudio server with a null sink,
# then the music daemon (mpd, its own config, port and music folder in the
# work folder) plays the same file, then mpg123. Each is measured over the
# same stretch of playing (user + system time from /proc, the process and
# its threads) after a few seconds to settle; rounds alternate the three.
# Usage: bench/player/cpu_compare.sh [build-dir] [seconds] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-30}
rounds=${3:-2}
source "$here/real-program.sh"
setup_real_program "$build"
for tool in mpd mpc mpg123; do
  command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
music=$work/music
mkdir -p "$music" "$work/mpd"
sox -n -r 44100 -b 16 -c 2 "$work/song.wav" synth 180 sine 440 sine 660 tremolo 0.3 60 gain -6
lame --quiet --noreplaygain -b 192 "$work/song.wav" "$music/song.mp3"
rm "$work/song.wav"
song=$music/song.mp3

# The sink runs at real-time pace while a short-latency recording is open.
parec --latency-msec=20 -d "${ZARLO_SOUND_SINK}.monitor" --format=s16le --rate=44100 --channels=2 --raw \
  >/dev/null &
pids+=($!)

start_private_display
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU of process $1 over $seconds s, as a percentage of one core.
measure() {
  local t0 t1
  sleep 3
  t0=$(ticks "$1")
  sleep "$seconds"
  t1=$(ticks "$1")
  python3 -c "print('%.2f' % (($t1 - $t0) * 100.0 / $hz / $seconds))"
}

port=$((20000 + RANDOM % 20000))
cat >"$work/mpd/mpd.conf" <<EOF
music_directory "$music"
db_file "$work/mpd/db"
state_file "$work/mpd/state"
pid_file "$work/mpd/pid"
log_file "$work/mpd/log"
bind_to_address "127.0.0.1"
port "$port"
audio_output {
  type "pulse"
  name "private"
  sink "$ZARLO_SOUND_SINK"
}
EOF

run_ours() {
  (cd "$work" && exec ./zarlo "$song" >"$work/out.log" 2>&1) &
  local p=$!
  pids+=($p)
  measure $p
  kill $p 2>/dev/null || true
  wait $p 2>/dev/null || true
}
run_mpd() {
  mpd --no-daemon "$work/mpd/mpd.conf" >/dev/null 2>&1 &
  local p=$!
  pids+=($p)
  for _ in $(seq 1 50); do mpc -q -p "$port" status >/dev/null 2>&1 && break; sleep 0.1; done
  mpc -q -p "$port" update --wait
  mpc -q -p "$port" clear
  mpc -q -p "$port" add song.mp3
  mpc -q -p "$port" play
  measure $p
  kill $p 2>/dev/null || true
  wait $p 2>/dev/null || true
}
run_mpg123() {
  mpg123 -q -o pulse "$song" >/dev/null 2>&1 &
  local p=$!
  pids+=($p)
  measure $p
  kill $p 2>/dev/null || true
  wait $p 2>/dev/null || true
}

echo "CPU while playing a 3-minute 192 kbit/s MP3, % of one core over $seconds s:"
for r in $(seq 1 "$rounds"); do
  echo "round $r: zarlo $(run_ours) %, mpd $(run_mpd) %, mpg123 $(run_mpg123) %"
done
