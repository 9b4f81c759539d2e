#!/usr/bin/env bash
# Packs the built tree with `cpack -G DEB` into a temporary folder and checks
# the package: its name and version, the run-time dependencies (Qt 6 base,
# libmpg123, libout123 and the package of libout123's output modules) and
# the files it holds, all under /usr.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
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
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libmpg123-0 libout123-0 mpg123 libc6 libstdc++6; do
  echo "$names" | grep -qxF "$dep" || fail "no dependency on $dep"
done

contents=$(dpkg-deb --contents "$deb")
for f in ./usr/lib/zarlo/zarlo ./usr/lib/zarlo/elamp.esp ./usr/lib/zarlo/help/index.html \
         ./usr/share/applications/zarlo.desktop ./usr/share/icons/hicolor/scalable/apps/zarlo.svg \
         ./usr/share/mime/packages/zarlo.xml \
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
echo "PASS: $(basename "$deb")"
