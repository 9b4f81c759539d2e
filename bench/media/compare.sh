#!/usr/bin/env bash
# Side by side: our analysis (media_probe), mpg123's view of the first
# frame, and ffprobe's duration, for every MP3 fixture (or the files given).
# For constant-bit-rate files without a leading tag the columns must agree:
# same version, layer, rate, bit rate and mode, and our whole seconds equal
# to ffprobe's duration cut to whole seconds. Exit status 1 when they do not.
# Usage: bench/media/compare.sh [build-dir] [files...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
shift || true
probe="$build/bench/media_probe"
[ -x "$probe" ] || { echo "build media_probe first (cmake --build $build --target media_probe)" >&2; exit 2; }
for tool in mpg123 ffprobe; do
    command -v $tool >/dev/null || { echo "$tool is missing (Debian packages mpg123, ffmpeg)" >&2; exit 2; }
done
if [ $# -eq 0 ]; then set -- "$root"/tests/data/media/*.mp3; fi

declare -A modes=([Stereo]=stereo [Joint-Stereo]=j-s [Dual-Channel]=dual [Single-Channel]=mono)
printf '%-30s | %-5s %-3s %-5s %-4s %-6s %-3s | %-5s %-3s %-5s %-6s %-6s %-6s | %s\n' \
    file ver lay rate kbit mode s mpg123 lay rate kbit mode ffprobe check
bad=0
for f in "$@"; do
    IFS=$'\t' read -r _ result ver layer rate kbit mode secs _ < <("$probe" "$f")
    # mpg123: "MPEG 1.0 L III cbr128 44100 j-s" for the first frame.
    read -r _ mver _ mlayer mrate_kind mrate mmode < <(mpg123 -t -n 1 -v "$f" 2>&1 | grep -m1 '^MPEG ') || true
    mkbit=${mrate_kind#cbr}; mkbit=${mkbit#vbr}; mkbit=${mkbit#abr}
    fdur=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")
    name=$(basename "$f")
    check=-
    cbr=no; [[ $mrate_kind == cbr* ]] && cbr=yes
    lead=$(head -c 3 "$f")
    if [[ $cbr == yes && $lead != ID3 ]]; then
        if [[ $result == 0 && $ver == "$mver" && $layer == "$mlayer" && $rate == "$mrate" && $kbit == "$mkbit" \
              && ${modes[$mode]} == "$mmode" && $secs == "${fdur%.*}" ]]; then
            check=agree
        else
            check=DIFFER
            bad=1
        fi
    fi
    printf '%-30.30s | %-5s %-3s %-5s %-4s %-6s %-3s | %-5s %-3s %-5s %-6s %-6s %-6.2f | %s\n' \
        "$name" "$ver" "$layer" "$rate" "$kbit" "${modes[$mode]:-?}" "$secs" \
        "$mver" "$mlayer" "$mrate" "$mrate_kind" "$mmode" "$fdur" "$check"
done
exit $bad
