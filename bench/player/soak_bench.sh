#!/usr/bin/env bash
# A long run of continuous play over good and damaged songs: the real program
# opens a playlist of 63 songs (56 good ones, each a tone of its own pitch,
# and 7 damaged ones between them: empty, random bytes, text, zeros, an ID3v2
# tag without sound, a cut first frame) as `zarlo q.pls` does, under its own
# Xvfb and a private PulseAudio server with a null sink. What the sink plays
# is recorded from its monitor; the figures say whether every good song was
# heard whole and in order, the longest silence at each damaged song and at
# the joins of good songs, and whether any box came up.
# Usage: bench/player/soak_bench.sh [build-dir] [seconds-per-song]
# (10 s a song: about 10 minutes of play).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
song_seconds=${2:-10}
bin=$build/bin
source "$here/real-program.sh"
setup_real_program "$build"
songs=$work/songs
mkdir "$songs"
# Good song g (0..55) is a tone of 300 + 25 g Hz; the damaged ones stand at
# these places of the list (0-based), never first or last.
damaged_at=" 4 12 20 29 38 47 56 "
damaged_kind=(empty random-small random-large text zeros tag-only cut-frame)
good=0 bad=0
list=()
for i in $(seq 0 62); do
  if [[ "$damaged_at" == *" $i "* ]]; then
    kind=${damaged_kind[$bad]}
    f="$songs/$(printf '%02d' "$i")-damaged-$kind.mp3"
    case $kind in
      empty) : >"$f" ;;
      random-small) head -c 65536 /dev/urandom >"$f" ;;
      random-large) head -c 1048576 /dev/urandom >"$f" ;;
      text) printf 'This is not a song.\n%.0s' $(seq 1000) >"$f" ;;
      zeros) head -c 102400 /dev/zero >"$f" ;;
      tag-only) printf 'ID3\x03\x00\x00\x00\x00\x08\x00' >"$f"; head -c 1024 /dev/zero >>"$f" ;;
      cut-frame) sox -n -r 44100 -c 2 "$work/cut.wav" synth 1 sine 440
                 lame --quiet "$work/cut.wav" "$work/cut.mp3"; head -c 300 "$work/cut.mp3" >"$f" ;;
    esac
    bad=$((bad + 1))
  else
    f="$songs/$(printf '%02d' "$i")-tone$good.mp3"
    sox -n -r 44100 -c 2 "$work/tone.wav" synth "$song_seconds" sine $((300 + 25 * good)) gain -6
    lame --quiet -b 128 "$work/tone.wav" "$f"
    good=$((good + 1))
  fi
  list+=("$f")
done
rm -f "$work"/*.wav
{
  echo "[playlist]"
  n=0
  for f in "${list[@]}"; do n=$((n + 1)); echo "File$n=$f"; done
  echo "NumberOfEntries=$n"
  echo "Version=2"
} >"$work/q.pls"

start_private_display

# Mono at 16 kHz is enough to tell the tones apart and to time silences to
# a tenth of a millisecond; the short latency keeps the sink at real-time
# pace.
rate=16000
parec --latency-msec=20 -d "${ZARLO_SOUND_SINK}.monitor" --format=s16le --rate=$rate --channels=1 --raw \
  >"$work/rec.raw" &
pids+=($!)
sleep 1

(cd "$work" && exec ./zarlo q.pls >"$work/out.log" 2>&1) &
zarlo=$!
pids+=($zarlo)
# Every few seconds: how many windows the program shows (1: the main
# window; more: a box is up).
most_windows=0
total=$((56 * song_seconds + 7 * 2 + 15))
start=$(date +%s)
while [ $(($(date +%s) - start)) -lt $total ]; do
  sleep 2
  kill -0 $zarlo 2>/dev/null || { echo "the program ended by itself" >&2; break; }
  n=$(xdotool search --all --onlyvisible --pid $zarlo --name '.' 2>/dev/null | wc -l || true)
  [ "$n" -gt "$most_windows" ] && most_windows=$n
done
echo "ran $(($(date +%s) - start)) s; most windows of the program shown at once: $most_windows"
# SOAK_KEEP=folder keeps the recording (16 kHz mono s16le) there.
[ -z "${SOAK_KEEP:-}" ] || cp "$work/rec.raw" "$SOAK_KEEP/soak-rec.raw"

python3 - "$work/rec.raw" "$rate" "$song_seconds" "$damaged_at" <<'PY'
import array, sys
raw, rate, song_seconds, damaged_at = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4].split()
s = array.array("h")
s.frombytes(open(raw, "rb").read())
loud = 200
win = rate // 20  # 50 ms
# Each window: silent, or the good song whose pitch it holds (None: other sound).
labels = []
for w in range(len(s) // win):
    part = s[w * win:(w + 1) * win]
    if max(part) < loud and -min(part) < loud:
        labels.append("."); continue
    # The pitch from the first to the last zero crossing of the window.
    at = [i for i in range(1, len(part)) if (part[i - 1] < 0) != (part[i] < 0)]
    if len(at) < 3:
        labels.append(None); continue
    hz = (len(at) - 1) / 2 / ((at[-1] - at[0]) / rate)
    g = round((hz - 300) / 25)
    labels.append(g if 0 <= g < 56 and abs(hz - (300 + 25 * g)) < 8 else None)
# Runs of one song's windows (a window of other sound or of a neighbour at
# a join does not end the run).
runs = []
for w, l in enumerate(labels):
    if isinstance(l, int):
        if runs and runs[-1][0] == l and w - runs[-1][2] <= 3:
            runs[-1][2] = w
        else:
            runs.append([l, w, w])
runs = [r for r in runs if (r[2] - r[1] + 1) * win / rate > 1.0]
order = [r[0] for r in runs]
print("good songs heard, in order:", "yes" if order == list(range(56)) else "NO: %s" % order)
def first_loud(a, b):
    for i in range(a, b):
        if abs(s[i]) >= loud: return i
    return b
def last_loud(a, b):
    for i in range(b - 1, a - 1, -1):
        if abs(s[i]) >= loud: return i
    return a
# Heard whole: the song's windows (to a window at either end, where two
# songs meet in one) span its length.
short = []
for r in runs:
    seconds = (r[2] - r[1] + 1) * win / rate
    if abs(seconds - song_seconds) > 2.5 * win / rate:
        short.append((r[0], round(seconds, 2)))
print("good songs heard shorter or longer than %g s, to 0.1 s (song, seconds):" % song_seconds, short or "none")
# Between two good songs that follow each other: the longest run of silent
# samples from the last sound of the one to the first sound of the next.
def longest_silence(a, b):
    best = run = 0
    for i in range(a, b):
        run = run + 1 if abs(s[i]) < loud else 0
        best = max(best, run)
    return best / rate
positions = [int(p) for p in damaged_at]
good_of = {}
g = 0
for i in range(63):
    if i not in positions:
        good_of[i] = g; g += 1
at_damaged, at_joins = [], []
by_song = {r[0]: r for r in runs}
for i in range(1, 63):
    if i in positions: continue
    before = good_of.get(i - 1, good_of.get(i - 2))
    a, b = by_song.get(before), by_song.get(good_of[i])
    if a is None or b is None: continue
    gap = longest_silence(last_loud(a[1] * win, (a[2] + 1) * win), first_loud(b[1] * win, (b[2] + 1) * win) + 1)
    (at_damaged if i - 1 in positions else at_joins).append(gap)
print("silence at each damaged song (s):", " ".join("%.3f" % x for x in at_damaged))
print("longest silence at a damaged song: %.3f s (over 1.5 s: %d of %d)"
      % (max(at_damaged), sum(x > 1.5 for x in at_damaged), len(at_damaged)))
print("longest silence at a join of two good songs: %.3f s" % max(at_joins))
print("recording: %.1f s" % (len(s) / rate))
PY
