#!/usr/bin/env bash
# The real program killed (SIGKILL) at random moments while it writes an
# album into 200 song files through the tag page (WRITETAGS on), under an X
# server of its own. After each kill the program is started again, which
# plays back the cut write: every file is then exactly the old one or the
# new one (both decode to the same samples), and no journal or stray copy
# is left.
# Usage: tag_write_kill_test.sh BIN_DIR [ROUNDS]
set -euo pipefail
bin_dir=$1
rounds=${2:-40}

source "$(dirname "$0")/private_xvfb.sh"
skip_unless_runnable "$bin_dir" Xvfb xdotool sox lame flac ffmpeg python3 sha256sum

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_private_xvfb 1024x768x24
app=$work/app
music=$work/music
mkdir -p "$app" "$work/pristine" "$music"
cp "$bin_dir/zarlo" "$bin_dir/elamp.esp" "$app/"

# 100 MP3 files (ID3v2.3 without room to grow: every write moves the whole
# file) and 100 FLAC files, 20 s each.
sox -n -r 44100 -b 16 -c 2 "$work/signal.wav" synth 20 sine 440 gain -3
lame --quiet -b 128 --tt "Old" --ta "Artist" --id3v2-only "$work/signal.wav" "$work/one.mp3"
flac -s -T TITLE=Old -o "$work/one.flac" "$work/signal.wav"
for i in $(seq -w 1 100); do
  cp "$work/one.mp3" "$work/pristine/s$i.mp3"
  cp "$work/one.flac" "$work/pristine/s$i.flac"
done

# The library: one entry per file, every entry selected.
python3 - "$work/pristine" "$music" "$app/songs.zlb" <<'PY'
import os, sys
pristine, music, out = sys.argv[1:4]
caps = [50, 50, 20, 1, 255, 50, 50, 50]
with open(out, "wb") as f:
    for name in sorted(os.listdir(pristine)):
        fields = [name, "Artist", "0:20", "y", os.path.join(music, name), "", "", ""]
        for text, cap in zip(fields, caps):
            b = text.encode()
            f.write(bytes([len(b)]) + b + b"\0" * (cap - len(b)))
PY

reset_files() {
  rm -f "$music"/*
  cp "$work/pristine"/* "$music/"
  printf '[ZARLO]\r\nLASTLIB=%s\r\nAUTOLOAD=True\r\nWRITETAGS=True\r\n' "$app/songs.zlb" >"$app/zarlo.ini"
}
start_program() {
  (cd "$app" && exec ./zarlo >>"$work/out.log" 2>&1) &
  pid=$!
  for _ in $(seq 1 100); do
    wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Zarlo$' 2>/dev/null | head -1) && [ -n "$wid" ] && return 0
    sleep 0.1
  done
  fail "no window"
}
# Ctrl+T on the Browse page, an album typed, Return: the write starts.
start_write() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 0.3
  xdotool key --window "$wid" ctrl+t
  sleep 0.3
  xdotool type --window "$wid" "Killed album"
  xdotool key --window "$wid" Return
}
kill_program() {
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
hashes() { (cd "$music" && sha256sum -- *); }

# The old files, and the new ones from a write left to finish.
reset_files
hashes >"$work/old.sum"
start_program
start_write
begin=$(date +%s.%N)
for _ in $(seq 1 600); do
  python3 - "$music" <<'PY' && break
import sys, os
from pathlib import Path
# Done once the last file (in library order) carries the new album.
head = Path(sys.argv[1], "s100.mp3").read_bytes()[:65536]
sys.exit(0 if b"Killed album" in head or "Killed album".encode("utf-16-le") in head else 1)
PY
  sleep 0.05
done
write_time=$(python3 -c "print(max(0.2, float('$(date +%s.%N)') - float('$begin')))")
sleep 0.5
kill_program
hashes >"$work/new.sum"
cmp -s "$work/old.sum" "$work/new.sum" && fail "the uninterrupted write changed nothing"
changed=$(diff "$work/old.sum" "$work/new.sum" | grep -c '^>' || true)
[ "$changed" -eq 200 ] || fail "the uninterrupted write changed $changed files, not 200"
for f in s001.mp3 s001.flac s100.mp3 s100.flac; do
  [ "$(ffmpeg -v quiet -i "$work/pristine/$f" -map 0:a -f md5 -)" = "$(ffmpeg -v quiet -i "$music/$f" -map 0:a -f md5 -)" ] ||
    fail "$f decodes to other samples once written"
done
echo "uninterrupted: 200 files written in about ${write_time}s after the keys, samples unchanged"

old_seen=0; new_seen=0; mixed_rounds=0
for round in $(seq 1 "$rounds"); do
  reset_files
  start_program
  start_write
  # A random moment of the write.
  delay=$(python3 -c "import random; print(round(random.random() * $write_time, 3))")
  sleep "$delay"
  kill_program
  start_program   # plays back a cut write
  sleep 0.5
  kill_program
  [ -z "$(ls -A "$app/zarlo-journal" 2>/dev/null)" ] || fail "round $round: a journal stayed: $(ls "$app/zarlo-journal")"
  [ "$(ls "$music" | wc -l)" -eq 200 ] || fail "round $round: stray files: $(ls "$music" | grep -v '^s[0-9]*\.\(mp3\|flac\)$')"
  hashes >"$work/now.sum"
  python3 - "$work/old.sum" "$work/new.sum" "$work/now.sum" "$round" >"$work/round.txt" <<'PY' || { cat "$work/round.txt"; fail "round $round"; }
import sys
def read(p): return dict(reversed(l.split(None, 1)) for l in open(p).read().splitlines())
old, new, now = (read(p) for p in sys.argv[1:4])
o = sum(now[f] == old[f] for f in now); n = sum(now[f] == new[f] for f in now)
bad = [f.strip() for f in now if now[f] not in (old[f], new[f])]
print(o, n, " ".join(bad))
sys.exit(1 if bad else 0)
PY
  read -r o n _ <"$work/round.txt"
  old_seen=$((old_seen + o)); new_seen=$((new_seen + n))
  [ "$o" -gt 0 ] && [ "$n" -gt 0 ] && mixed_rounds=$((mixed_rounds + 1))
  echo "round $round: killed after ${delay}s: $o old, $n new"
done
[ "$mixed_rounds" -gt 0 ] || fail "no kill fell inside the write"
echo "PASS: $rounds kills; every file old or new ($old_seen old, $new_seen new in all), $mixed_rounds kills inside the write, no journal or stray file left"
