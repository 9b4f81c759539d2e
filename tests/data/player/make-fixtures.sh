#!/usr/bin/env bash
# Makes the player's MP3 fixture with sox and lame:
#   bash make-fixtures.sh [output folder]
# quietloud.mp3  2 s, 44100 Hz stereo, 440 Hz: 1 s at -30 dB, then 1 s at
#                -3 dB (full scale); CBR 96 kbit/s
set -euo pipefail
out=${1:-$(dirname "$0")}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -b 16 -c 2 "$tmp/quiet.wav" synth 1 sine 440 gain -30
sox -n -r 44100 -b 16 -c 2 "$tmp/loud.wav" synth 1 sine 440 gain -3
sox "$tmp/quiet.wav" "$tmp/loud.wav" "$tmp/quietloud.wav"
lame --quiet --noreplaygain -b 96 "$tmp/quietloud.wav" "$out/quietloud.mp3"
