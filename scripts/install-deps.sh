#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, benchmark
# and fuzz, when one is missing. Needs root (or sudo) only when something is
# missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-svg-dev libgl-dev
  # the program's translations (lupdate, lrelease) and Qt's own
  qt6-l10n-tools qt6-translations-l10n
  # covers kept as WebP pictures (Qt's WebP reader)
  qt6-image-formats-plugins
  libmpg123-dev mpg123 libpulse-dev
  libflac-dev libvorbis-dev libopusfile-dev libsndfile1-dev libwavpack-dev
  libavformat-dev libavcodec-dev libswresample-dev
  libsqlite3-dev sqlite3 libtag1-dev
  # loudness measuring (EBU R128)
  libebur128-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev valgrind
  # fixtures and real-sound / real-window tests
  lame sox pulseaudio pulseaudio-utils
  flac vorbis-tools opus-tools wavpack ffmpeg
  # other programs read the playlists written: mpg123 -@ (above), xmllint
  libxml2-utils
  xvfb xauth xdotool x11-utils libx11-dev libxext-dev imagemagick fonts-dejavu-core
  # the media-player interface on a private session bus
  dbus-daemon playerctl libglib2.0-bin
  # what a screen reader sees: the accessibility bus and an AT-SPI client
  at-spi2-core python3-pyatspi
  # the window on a headless Wayland compositor
  weston qt6-wayland
  # installation and the Debian package (lintian checks it, man shows the
  # manual page)
  desktop-file-utils dpkg-dev file lintian man-db
  # the library file types as the desktop sees them (xdg-mime reads the
  # file type database through File::MimeInfo's mimetype)
  shared-mime-info xdg-utils libfile-mimeinfo-perl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
