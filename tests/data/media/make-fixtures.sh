#!/usr/bin/env bash
# Makes the small real MP3 fixtures of the media tests with sox and lame.
# Run it from anywhere; it writes next to itself. The output is committed,
# so the tests need neither tool; rerun after changing a line below.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 1.2 seconds of two tones (a different one per channel), deterministic.
sox -n -r 44100 -c 2 -b 16 "$tmp/tone.wav" synth 1.2 sine 440 sine 660 vol 0.5
sox -n -r 44100 -c 2 -b 16 "$tmp/long.wav" synth 2.0 sine 330 sine 550 vol 0.5
sox -n -r 44100 -c 2 -b 16 "$tmp/five.wav" synth 5.0 sine 440 sine 660 vol 0.5

enc() { # enc <output> <lame options...>
    local out=$1; shift
    lame --quiet "$@" "$tmp/tone.wav" "$out"
}

# Constant bit rate without tags (-t: no Info frame either).
enc m1-l3-cbr128-js.mp3       -t -b 128 -m j
enc m1-l3-cbr64-mono-32k.mp3  -t -b 64 -m m --resample 32
enc m2-l3-cbr64-js-22k.mp3    -t -b 64 -m j --resample 22.05
enc m2-l3-cbr32-mono-16k.mp3  -t -b 32 -m m --resample 16
enc m25-l3-cbr16-mono-8k.mp3  -t -b 16 -m m --resample 8
enc m25-l3-cbr32-stereo-11k.mp3 -t -b 32 -m s --resample 11.025
# Constant bit rate with lame's Info frame and an ID3v1 tag.
enc m1-l3-cbr96-js-info-v1.mp3 -b 96 -m j --id3v1-only \
    --tt "Short Song" --ta "Some Artist" --tl "An Album" --ty 1999 --tc "A comment" --tg 17
# Variable bit rate with a Xing frame: MPEG-1 stereo puts it at + 36.
lame --quiet -V 4 -m j "$tmp/long.wav" m1-l3-vbr-js-xing.mp3
enc m1-l3-vbr-mono-xing.mp3   -V 6 -m m
enc m2-l3-vbr-js-xing-24k.mp3 -V 6 -m j --resample 24
# Five seconds of variable bit rate where the Xing frame sits after shorter
# side information: + 21 for MPEG-1 mono and MPEG-2 stereo, + 13 for
# MPEG-2 mono (frames of 576 samples at 22.05 kHz).
lame --quiet -V 9 -m m --resample 44.1 "$tmp/five.wav" m1-l3-vbr-mono-xing-5s.mp3
lame --quiet -V 9 -m j --resample 22.05 "$tmp/five.wav" m2-l3-vbr-js-xing-22k-5s.mp3
lame --quiet -V 9 -m m --resample 22.05 "$tmp/five.wav" m2-l3-vbr-mono-xing-22k-5s.mp3
# ID3v1 tags as lame writes them: Latin-1 text; one with an empty title.
enc tag-latin1-v1.mp3 -t -b 32 -m m --resample 8 --id3v1-only --tt "Été" --ta "Só" --tg 17
enc tag-artist-only-v1.mp3 -t -b 32 -m m --resample 8 --id3v1-only --ta "Only Artist"
# Leading ID3v2.3 tags with UTF-16 text frames (and ID3v1 at the end).
enc id3v2-utf16-m1-cbr128.mp3 -t -b 128 -m j --add-id3v2 --id3v2-utf16 \
    --tt "Grüße" --ta "Ärzte" --tl "Ölbaum" --ty 2001 --tg 13
lame --quiet -V 4 -m j --add-id3v2 --id3v2-utf16 --tt "Täglich" --ta "Über" \
    "$tmp/long.wav" id3v2-utf16-m1-vbr-xing.mp3
enc id3v2-utf16-m2-cbr64-22k.mp3 -t -b 64 -m j --resample 22.05 --id3v2-only --id3v2-utf16 --tt "Ende"
ls -l ./*.mp3
