#!/usr/bin/env bash
# The real program on a Wayland compositor (weston, headless, drawing with
# pixman onto a plain blue desktop), under a private session bus:
# - the window is shaped: a screenshot (weston's screenshooter) shows the
#   desktop through the corners of the skin and around it, the skin inside;
# - closed the normal way (Quit on the bus), it keeps the position an X11 run
#   stored: the compositor places Wayland windows and tells them no position.
# Exits 77 (skipped) when weston, Qt's Wayland plugin or a tool is missing.
# Usage: wayland_test.sh BIN_DIR [SCREENSHOT_DIR]
set -euo pipefail
bin_dir=$1
shots=${2:-}

if [ ! -f "$bin_dir/elamp.esp" ]; then
  echo "SKIP: $bin_dir/elamp.esp is not built (build the target elamp)"
  exit 77
fi
for tool in weston weston-screenshooter dbus-run-session gdbus convert qtpaths6; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
plugins=$(qtpaths6 --plugin-dir)
ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  { echo "SKIP: Qt's Wayland platform plugin is not installed (qt6-wayland)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff0000ff
panel-position=none
locking=false
animation=none
startup-animation=none
INI
# --debug lets the screenshooter in.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket=zarlo-wl \
  --config="$work/weston.ini" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
trap 'kill $weston_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do [ -S "$XDG_RUNTIME_DIR/zarlo-wl" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/zarlo-wl" ] || { echo "FAIL: weston did not start"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY=zarlo-wl
export QT_QPA_PLATFORM=wayland

app=$work/app
mkdir -p "$app"
cp "$bin_dir/zarlo" "$bin_dir/elamp.esp" "$app/"
# The position an X11 run stored, with the window's other settings.
printf '[ZARLO]\r\nLASTX=300\r\nLASTY=200\r\nVOLUME=40000\r\n' >"$app/zarlo.ini"

cat >"$work/onbus.sh" <<'INNER'
set -euo pipefail
work=$1
name=org.mpris.MediaPlayer2.zarlo
# Leak stacks unwound in full: they then name Qt's Wayland client library
# (built without frame pointers), whose leaks lsan.supp silences.
(cd "$work/app" && ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" exec ./zarlo \
  >"$work/app/out.log" 2>&1) &
pid=$!
for _ in $(seq 1 100); do
  gdbus call --session -d $name -o /org/mpris/MediaPlayer2 -m org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1 # the first frames
(cd "$work" && weston-screenshooter)
gdbus call --session -d $name -o /org/mpris/MediaPlayer2 -m org.mpris.MediaPlayer2.Quit >/dev/null
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "FAIL: still running after Quit"; kill $pid; exit 1; fi
# A sanitizer report at the end makes the status non-zero.
status=0
wait $pid || status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status after Quit"; exit 1; }
INNER
status=0
dbus-run-session -- bash "$work/onbus.sh" "$work" 2> >(grep -v 'Failed to set fd limit' >&2) || status=1
if [ -s "$app/out.log" ]; then echo "the program said:"; cat "$app/out.log"; fi
[ $status -eq 0 ] || exit 1

shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1)
[ -n "$shot" ] || { echo "FAIL: no screenshot"; exit 1; }
[ -n "$shots" ] && cp "$shot" "$shots/wayland-shaped-window.png"
# The part of the screen that is not the blue desktop: the skin's body.
read -r w h x y < <(convert "$shot" -trim -format '%w %h %X %Y\n' info:)
x=${x#+}; y=${y#+}
echo "skin seen at ${w}x${h}+${x}+${y}"
pixel() { convert "$shot" -format "%[pixel:p{$1,$2}]" info:; }
# The window is 550 x 380; the dark ground of the skin picture around its
# body must not show.
if [ "$w" -ge 550 ] || [ "$h" -ge 380 ] || [ "$w" -lt 400 ] || [ "$h" -lt 200 ]; then
  echo "FAIL: the shape is not cut out (${w}x${h} of 550x380 show)"; status=1
fi
for corner in "$x $y" "$((x + w - 1)) $y" "$x $((y + h - 1))" "$((x + w - 1)) $((y + h - 1))"; do
  c=$(pixel $corner)
  case "$c" in
    "srgb(0,0,255)") ;;
    *) echo "FAIL: the rounded corner at $corner shows $c, not the desktop"; status=1 ;;
  esac
done
c=$(pixel $((x + w / 2)) $((y + h / 2)))
[ "$c" != "srgb(0,0,255)" ] || { echo "FAIL: the window's middle shows the desktop"; status=1; }

grep -q $'^LASTX=300\r$' "$app/zarlo.ini" && grep -q $'^LASTY=200\r$' "$app/zarlo.ini" ||
  { echo "FAIL: the stored position was not kept:"; cat "$app/zarlo.ini"; status=1; }
grep -q $'^VOLUME=40000\r$' "$app/zarlo.ini" || { echo "FAIL: the settings were not written"; status=1; }
[ $status -eq 0 ] && echo "PASS: shaped on Wayland, the stored position kept"
exit $status
