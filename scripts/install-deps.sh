#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vantrel needs.
# Checks first and installs only what is missing, so a second run takes seconds.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-pdf-dev libqt6pdfwidgets6 libqt6svg6
  libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libxlsxwriter-dev libpq-dev libmariadb-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev python3
  xvfb xauth x11-apps imagemagick poppler-utils unzip
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  fonts-noto-core fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji fonts-symbola
  postgresql mariadb-server
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
