#!/usr/bin/env bash
# Starts the real program under Xvfb in an empty folder holding only the
# program, its decoder module and its help; checks the window's place, size
# and shape; clicks the close mark; checks the settings file it wrote.
# Usage: smoke_test.sh BIN_DIR XSHAPE_RECTS [SCREENSHOT_DIR]
set -euo pipefail
bin_dir=$1
xshape=$2
shots=${3:-}

if [ ! -f "$bin_dir/elamp.esp" ]; then
  echo "SKIP: $bin_dir/elamp.esp is not built (build the target elamp)"
  exit 77
fi
for tool in xvfb-run xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin_dir/zarlo" "$bin_dir/elamp.esp" "$work/"
cp -r "$bin_dir/help" "$work/help"

cat > "$work/run.sh" <<'INNER'
set -euo pipefail
work=$1; xshape=$2; shots=$3
cd "$work"
export XDG_RUNTIME_DIR=$work/runtime; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb   # a real X window, whatever the caller set
./zarlo >"$work/out.log" 2>&1 &
pid=$!
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --all --onlyvisible --pid $pid --name '^Zarlo$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: no window"; cat "$work/out.log"; kill $pid; exit 1; }
sleep 0.5
geo=$(xdotool getwindowgeometry "$wid")
echo "$geo"
echo "$geo" | grep -q "Position: 145,97" || { echo "FAIL: window not at 145,97"; kill $pid; exit 1; }
echo "$geo" | grep -q "Geometry: 550x380" || { echo "FAIL: window not 550x380"; kill $pid; exit 1; }
rects=$("$xshape" "$wid")
echo "shape rectangles: $rects"
[ "$rects" -gt 1 ] || { echo "FAIL: window is not shaped"; kill $pid; exit 1; }
if [ -n "$shots" ]; then import -window root "$shots/smoke-browse.png"; fi
xdotool mousemove $((145 + 475 + 6)) $((97 + 72 + 6)) click 1
for _ in $(seq 1 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then echo "FAIL: still running after the close click"; kill $pid; exit 1; fi
# A clean close exits with 0; a crash or a sanitizer report on the way out
# does not.
status=0
wait $pid || status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status after the close click"; cat "$work/out.log"; exit 1; }
INNER

xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$work/run.sh" "$work" "$xshape" "$shots"

ini=$work/zarlo.ini
[ -f "$ini" ] || { echo "FAIL: no zarlo.ini"; exit 1; }
for key in MP3LASTDIR S/LLASTDIR PLSLASTDIR DEFAULTPLAYER ABSPATH AUTOLOAD AUTOCLOSE APPATH APLINE \
           LASTLIB ALTDRIVE LASTX LASTY OWNER VOLUME SAVETYPE SAVEGRID SAVENAME; do
  grep -q "^$key=" "$ini" || { echo "FAIL: key $key missing"; cat "$ini"; exit 1; }
done
[ "$(grep -c '=' "$ini")" -eq 28 ] || { echo "FAIL: not twenty-eight keys"; cat "$ini"; exit 1; }
grep -q $'^LASTX=145\r$' "$ini" || { echo "FAIL: LASTX"; cat "$ini"; exit 1; }
echo "PASS: window 550x380 at 145,97, shaped; zarlo.ini holds all twenty-eight keys"
