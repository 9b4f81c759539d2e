#!/usr/bin/env bash
# Installs the built program, stripped, into a temporary prefix (a path with
# a space) and checks the tree, the menu entry and the icons; then starts the
# installed program under Xvfb with its folder unwritable (a read-only mount
# when run as root, else folder modes) and checks that its settings go to the
# user's configuration folder and come back at the next start.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1

for tool in xvfb-run xdotool desktop-file-validate identify update-mime-database xdg-mime sqlite3; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null

fail() { echo "FAIL: $*"; exit 1; }

# --- the tree
app="$prefix/lib/zarlo"
[ -x "$app/zarlo" ] && [ ! -L "$app/zarlo" ] || fail "no program in lib/zarlo"
[ -f "$app/elamp.esp" ] || fail "no decoder module in lib/zarlo"
[ -f "$app/help/index.html" ] || fail "no help in lib/zarlo/help"
[ -f "$app/translations/zarlo_de.qm" ] || fail "no German translation in lib/zarlo/translations"
for f in "$app/zarlo" "$app/elamp.esp"; do
  ! readelf -S "$f" | grep -q '\.debug_info' || fail "$f not stripped by cmake --install --strip"
done
[ -L "$prefix/bin/zarlo" ] || fail "bin/zarlo is no link"
[ "$(readlink -f "$prefix/bin/zarlo")" = "$(readlink -f "$app/zarlo")" ] || fail "bin/zarlo does not lead to lib/zarlo/zarlo"
entry="$prefix/share/applications/zarlo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Icon=zarlo' "$entry" && grep -qx 'Exec=zarlo %F' "$entry" || fail "entry's Icon or Exec"
grep -qx 'MimeType=audio/mpeg;audio/x-scpls;application/x-zarlo-library;application/x-zarlo-database;audio/flac;audio/ogg;audio/x-vorbis+ogg;audio/x-opus+ogg;audio/mp4;audio/x-m4a;audio/x-wavpack;audio/x-wav;audio/x-aiff;audio/x-mpegurl;application/vnd.apple.mpegurl;application/xspf+xml;application/x-cue;' "$entry" \
  || fail "entry's MimeType"
grep -qx 'Categories=AudioVideo;Audio;Player;' "$entry" || fail "entry's categories"
icons="$prefix/share/icons/hicolor"
grep -q '<svg' "$icons/scalable/apps/zarlo.svg" || fail "no scalable icon"
for n in 16 22 24 32 48 64 128 256; do
  png="$icons/${n}x${n}/apps/zarlo.png"
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${n}x${n}" ] || fail "$png is not a ${n}x${n} PNG"
done
# Nothing but these lands under the prefix.
extra=$(cd "$prefix" && find . -type f -o -type l | sort | grep -v -e '^./lib/zarlo/' -e '^./bin/zarlo$' \
  -e '^./share/applications/zarlo.desktop$' -e '^./share/icons/hicolor/.*/apps/zarlo\.\(png\|svg\)$' \
  -e '^./share/mime/packages/zarlo.xml$' -e '^./share/man/man1/zarlo.1.gz$' \
  -e '^./share/doc/zarlo/copyright$' -e '^./share/doc/zarlo/changelog.gz$' || true)
[ -z "$extra" ] || fail "unexpected files installed: $extra"
echo "tree, menu entry and icons: ok"

# --- the library file types, as the desktop sees them once the file type
# database of the prefix is built: by name, and a library database also by
# its content (SQLite with the application id "ZRLO"); other SQLite files
# stay what they are.
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "update-mime-database"; }
sqlite3 "$work/songs.zdb" "PRAGMA application_id=1515342927; CREATE TABLE t(a);"
cp "$work/songs.zdb" "$work/no-extension"
sqlite3 "$work/other.sqlite3" "CREATE TABLE t(a);"
printf 'records' >"$work/songs.zlb"
mime_of() { XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$prefix/share:/usr/share" xdg-mime query filetype "$1"; }
for pair in songs.zdb:application/x-zarlo-database no-extension:application/x-zarlo-database \
            songs.zlb:application/x-zarlo-library other.sqlite3:application/vnd.sqlite3; do
  got=$(mime_of "$work/${pair%%:*}")
  [ "$got" = "${pair#*:}" ] || fail "${pair%%:*} is $got, not ${pair#*:}"
  echo "${pair%%:*}: $got"
done

# --- the installed program with an unwritable folder
mkdir -p "$work/home" "$work/xdg"
cat > "$work/run.sh" <<'INNER'
set -euo pipefail
prefix=$1; work=$2
export XDG_RUNTIME_DIR=$work/runtime; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb HOME=$work/home
# run_once: starts bin/zarlo, prints the window's position, clicks its close mark.
run_once() {
  "$prefix/bin/zarlo" >"$work/out.log" 2>&1 &
  local pid=$! wid="" x y
  for _ in $(seq 1 100); do
    wid=$(xdotool search --all --onlyvisible --pid $pid --name '^Zarlo$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "FAIL: no window"; cat "$work/out.log"; kill $pid; exit 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "position $X,$Y"
  xdotool mousemove $((X + 475 + 6)) $((Y + 72 + 6)) click 1
  for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "FAIL: still running after the close click"; kill $pid; exit 1; fi
  # A clean close exits with 0 (a crash or a sanitizer report does not);
  # to stderr, as the output of one start is read back.
  local status=0
  wait $pid || status=$?
  [ $status -eq 0 ] || { echo "FAIL: exit status $status after the close click" >&2; cat "$work/out.log" >&2; exit 1; }
}
ini=$work/xdg/zarlo/zarlo.ini
# First start: defaults, written to $XDG_CONFIG_HOME/zarlo at shutdown.
XDG_CONFIG_HOME=$work/xdg run_once
[ -f "$ini" ] || { echo "FAIL: no $ini"; ls -laR "$work/xdg" "$prefix/lib/zarlo"; exit 1; }
[ "$(grep -c "=" "$ini")" -eq 28 ] || { echo "FAIL: not twenty-eight keys"; cat "$ini"; exit 1; }
# Second start: a stored position comes back and is stored again.
sed -i 's/^LASTX=.*/LASTX=200\r/; s/^LASTY=.*/LASTY=150\r/' "$ini"
out=$(XDG_CONFIG_HOME=$work/xdg run_once)
echo "$out"
echo "$out" | grep -q "position 200,150" || { echo "FAIL: stored position not used"; exit 1; }
grep -q $'^LASTX=200\r$' "$ini" || { echo "FAIL: LASTX not stored again"; cat "$ini"; exit 1; }
# Without XDG_CONFIG_HOME the file goes to ~/.config/zarlo.
(unset XDG_CONFIG_HOME; run_once)
[ -f "$HOME/.config/zarlo/zarlo.ini" ] || { echo "FAIL: nothing in ~/.config/zarlo"; exit 1; }
[ ! -e "$prefix/lib/zarlo/zarlo.ini" ] || { echo "FAIL: a settings file beside the program"; exit 1; }
INNER

if [ "$(id -u)" -eq 0 ]; then
  unshare --mount true 2>/dev/null || { echo "SKIP: no private mount namespace for a read-only program folder"; exit 77; }
  # Root writes through folder modes; a read-only bind mount in a private
  # mount namespace stops it, and ends with the namespace.
  unshare --mount bash -c 'set -e; mount --make-rprivate /; mount --bind "$1" "$1"; mount -o remount,bind,ro "$1"; shift; exec "$@"' \
    _ "$app" xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$work/run.sh" "$prefix" "$work" \
    || fail "the installed program (see above)"
else
  chmod a-w "$app"
  xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$work/run.sh" "$prefix" "$work" || fail "the installed program (see above)"
  chmod u+w "$app"
fi
echo "PASS: installed tree, menu entry and icons; settings kept in the XDG folder with lib/zarlo unwritable"
