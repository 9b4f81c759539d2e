#!/usr/bin/env bash
# Makes the decoder's MP3 fixtures with sox and lame:
#   bash make-fixtures.sh [output folder] [seconds of the long song]
# tone2s.mp3   2 s, 44100 Hz stereo, 440 Hz left and 660 Hz right, CBR 128 kbit/s
# mono1s.mp3   1 s, 22050 Hz mono (MPEG-2), 1000 Hz, CBR 32 kbit/s
# formatchange.mp3  a stream whose format changes midway: 1 s of the stereo
#              tones at 44100 Hz (128 kbit/s) followed by 1 s of the mono
#              tone at 22050 Hz (32 kbit/s), each encoded without a Xing
#              header (which would give the first part's length as the
#              whole stream's), the two files joined
# tone39a.mp3, tone39b.mp3  3.9 s each, 44100 Hz stereo, 500 Hz and 800 Hz
#              on both channels, CBR 64 kbit/s (songs heard to their end)
# With a second argument, also long.mp3: that many seconds of a stereo
# sweep at 44100 Hz, 192 kbit/s (for benchmarks; not committed).
set -euo pipefail
out=${1:-$(dirname "$0")}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -b 16 -c 2 "$tmp/tone.wav" synth 2 sine 440 sine 660 gain -6
lame --quiet --noreplaygain -b 128 "$tmp/tone.wav" "$out/tone2s.mp3"
sox -n -r 22050 -b 16 -c 1 "$tmp/mono.wav" synth 1 sine 1000 gain -6
lame --quiet --noreplaygain -b 32 "$tmp/mono.wav" "$out/mono1s.mp3"
sox -n -r 44100 -b 16 -c 2 "$tmp/tone1.wav" synth 1 sine 440 sine 660 gain -6
lame --quiet --noreplaygain -t -b 128 "$tmp/tone1.wav" "$tmp/part1.mp3"
lame --quiet --noreplaygain -t -b 32 "$tmp/mono.wav" "$tmp/part2.mp3"
cat "$tmp/part1.mp3" "$tmp/part2.mp3" >"$out/formatchange.mp3"
for f in 500:a 800:b; do
  sox -n -r 44100 -b 16 -c 2 "$tmp/t39.wav" synth 3.9 sine "${f%%:*}" gain -6
  lame --quiet --noreplaygain -b 64 "$tmp/t39.wav" "$out/tone39${f##*:}.mp3"
done
if [ -n "${2:-}" ]; then
  sox -n -r 44100 -b 16 -c 2 "$tmp/long.wav" synth "$2" sine 100-8000 sine 200-4000 gain -6
  lame --quiet --noreplaygain -b 192 "$tmp/long.wav" "$out/long.mp3"
fi
