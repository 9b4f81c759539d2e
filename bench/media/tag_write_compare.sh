#!/usr/bin/env bash
# Writing an album name into COUNT MP3 and FLAC files of 4 to 30 MB: our
# write (tag_write_bench: planned, journaled, flushed, as the program
# writes) against kid3-cli doing the same edit on the same files (in place,
# not flushed). The tools take turns on the one set of files, each writing
# an album of the same length, ROUNDS times; the medians and their ratio
# are printed. The files need about COUNT x 17 MB in WORK_DIR. With PAD=0
# the MP3 tags have no room to spare: every MP3 write moves the whole file.
# Usage: [PAD=bytes] bench/media/tag_write_compare.sh [build-dir] [count] [rounds] [work-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
count=${2:-1000}
rounds=${3:-3}
bench="$build/bench/tag_write_bench"
[ -x "$bench" ] || { echo "build tag_write_bench first (cmake --build $build --target tag_write_bench)" >&2; exit 2; }
for tool in kid3-cli lame flac sox python3; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian packages kid3-cli, lame, flac, sox)" >&2; exit 2; }
done
work=$(mktemp -d "${4:-/var/tmp}/tagwrite-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/journal"

# Two sources of 30 MB and more: an MP3 at 320 kbit/s with an ID3v2.3 tag
# that has room to spare, as taggers leave it, and a FLAC file of noise.
sox -n -r 44100 -b 16 -c 2 "$work/noise.wav" synth 800 pinknoise vol 0.3
pad=${PAD:-2048}
padding=(); [ "$pad" -gt 0 ] && padding=(--pad-id3v2-size "$pad")
lame --quiet -b 320 --tt "Title" --ta "Artist" --tl "Old album" --id3v2-only "${padding[@]}" \
  "$work/noise.wav" "$work/src.mp3"
flac -s -T TITLE=Title -T ALBUM="Old album" --until=5:00 -o "$work/src.flac" "$work/noise.wav"
rm "$work/noise.wav"
# Sizes spread evenly from 4 to 30 MB; the files are the sources cut there.
make_files() {
  for i in $(seq 0 $((count - 1))); do
    size=$(( (4 << 20) + i * (26 << 20) / (count > 1 ? count - 1 : 1) ))
    if [ $((i % 2)) -eq 0 ]; then ext=mp3; else ext=flac; fi
    head -c "$size" "$work/src.$ext" >"$work/files/$(printf 'song%05d' "$i").$ext"
  done
}
make_files
total=$(du -sm "$work/files" | cut -f1)
echo "$count files, $total MB in all"
files=("$work/files"/*)

ours=(); theirs=()
for r in $(seq 1 "$rounds"); do
  # Without room to spare only the first write moves the files: each
  # tool gets them as they were made.
  [ "$pad" -eq 0 ] && make_files
  sync
  start=$(date +%s.%N)
  "$bench" "Album of round $r (Zarlo)" "$work/journal" "${files[@]}" >"$work/ours.txt"
  ours+=("$(python3 -c "print(float('$(date +%s.%N)') - float('$start'))")")
  [ "$pad" -eq 0 ] && make_files
  sync
  start=$(date +%s.%N)
  kid3-cli -c "set album \"Album of round $r (kid3c)\"" "${files[@]}" >/dev/null
  theirs+=("$(python3 -c "print(float('$(date +%s.%N)') - float('$start'))")")
  echo "round $r: ours ${ours[-1]} s, kid3-cli ${theirs[-1]} s; ours: $(cat "$work/ours.txt")"
done
# Both edits reached the files.
kid3-cli -c "get album" "${files[0]}" | grep -q "kid3c" || { echo "kid3-cli's album is not in the file" >&2; exit 1; }
"$bench" "Check" "$work/journal" "${files[0]}" "${files[1]}" >/dev/null
[ "$(kid3-cli -c "get album" "${files[1]}")" = "Check" ] || { echo "our album is not in the file" >&2; exit 1; }
python3 - "${ours[*]}" "${theirs[*]}" <<'PY'
import statistics, sys
o = statistics.median(map(float, sys.argv[1].split())); t = statistics.median(map(float, sys.argv[2].split()))
print(f"median: ours {o:.2f} s, kid3-cli {t:.2f} s; kid3-cli / ours = {t / o:.2f}")
PY
