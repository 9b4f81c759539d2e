#!/usr/bin/env bash
# Packs the built tree with `cpack -G DEB` into a temporary folder and checks
# the package: its name and version, the run-time dependencies (Qt 6 base,
# libmpg123, libout123, libpulse, the decoder module's format libraries and
# the package of libout123's output modules, each named once), the files it holds, all under /usr, no
# maintainer scripts, the manual page against the program's --help, and
# lintian: no error and no warning.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian man; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/zarlo_"$version"_*.deb)
[ -f "${debs[0]}" ] || { ls "$work"; fail "no zarlo_${version}_<arch>.deb"; }
deb=${debs[0]}

[ "$(dpkg-deb --field "$deb" Package)" = zarlo ] || fail "package name"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "version"
# Each line of the long description is its own line of the field.
! dpkg-deb --field "$deb" Description | grep -q '^ *;' || fail "description lines joined by ';'"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
names=$(echo "$depends" | tr ',' '\n' | awk '{print $1}')
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libmpg123-0 libout123-0 libpulse0 mpg123 libc6 libstdc++6 \
           libflac12 libvorbisfile3 libopusfile0 libsndfile1 libwavpack1 libavformat59 libavcodec59 libswresample4; do
  echo "$names" | grep -qxF "$dep" || fail "no dependency on $dep"
done
twice=$(echo "$names" | sort | uniq -d)
[ -z "$twice" ] || fail "named more than once in Depends: $twice"

contents=$(dpkg-deb --contents "$deb")
for f in ./usr/lib/zarlo/zarlo ./usr/lib/zarlo/elamp.esp ./usr/lib/zarlo/help/index.html \
         ./usr/lib/zarlo/translations/zarlo_de.qm \
         ./usr/share/applications/zarlo.desktop ./usr/share/icons/hicolor/scalable/apps/zarlo.svg \
         ./usr/share/mime/packages/zarlo.xml ./usr/share/man/man1/zarlo.1.gz \
         ./usr/share/doc/zarlo/copyright ./usr/share/doc/zarlo/changelog.gz \
         ./usr/share/icons/hicolor/16x16/apps/zarlo.png ./usr/share/icons/hicolor/256x256/apps/zarlo.png; do
  echo "$contents" | grep -q " $f\$" || fail "$f not in the package"
done
echo "$contents" | grep -q ' ./usr/bin/zarlo -> ../lib/zarlo/zarlo$' || fail "usr/bin/zarlo is not a link to the program"
outside=$(echo "$contents" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
# The program carries no debugging symbols and no build-tree run path.
dpkg-deb -x "$deb" "$work/x"
! readelf -S "$work/x/usr/lib/zarlo/zarlo" | grep -q '\.debug_info' || fail "program not stripped"
! readelf -d "$work/x/usr/lib/zarlo/zarlo" | grep -Eq 'RPATH|RUNPATH' || fail "program keeps a run path"
# Nothing runs at install or removal: the desktop's triggers refresh the
# menu, icon and file type caches.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar t | grep -v -e '^\./$' -e '^\./control$' -e '^\./md5sums$' || true)
[ -z "$scripts" ] || fail "maintainer scripts in the package: $scripts"
# The changelog's newest entry is the package's version.
zcat "$work/x/usr/share/doc/zarlo/changelog.gz" | head -1 | grep -q "^zarlo ($version) " || fail "changelog's top entry is not $version"

# The manual page renders without a complaint, names the version and every
# option of --help.
page="$work/x/usr/share/man/man1/zarlo.1.gz"
MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
grep -q "Zarlo $version" "$work/man.txt" || fail "the manual page does not name version $version"
options=$("$build/bin/zarlo" --help | grep -oE '^  --?[a-z-]+' | tr -d ' ')
[ -n "$options" ] || fail "no options in zarlo --help"
for o in $options; do
  grep -qE -- "(^|[ ,])$o([ ,]|\$)" "$work/man.txt" || fail "the manual page does not describe $o"
done

# lintian: errors and warnings fail (infos are listed).
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian"; }
grep -v 'running with root privileges' "$work/lintian.txt" || true
echo "PASS: $(basename "$deb")"
