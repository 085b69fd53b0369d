#!/usr/bin/env bash
# Installs the Debian packages Vantrel needs. Without an argument: what building and running the
# program needs (./run.sh). With --tests: that and what building and running the tests and
# benchmarks needs (./test.sh, scripts/test-asan, CI): GoogleTest, the benchmark library, the test
# tools and the PostgreSQL and MariaDB servers of the server tests.
# Checks first and installs only what is missing, so a second run takes seconds.
set -euo pipefail

# Building the program, and what it needs at run time: Qt's platform and image plugins come with its
# libraries; the fonts are those the program's fonts map to (Noto Sans, Liberation Sans, DejaVu Sans
# Mono, Noto Color Emoji, Symbola for other symbols).
PROGRAM_PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-pdf-dev libqt6pdfwidgets6 libqt6svg6
  libgl-dev libxkbcommon-dev
  libsqlite3-dev libxlsxwriter-dev libpq-dev libmariadb-dev libacl1-dev
  fonts-noto-core fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji fonts-symbola
)

TEST_PACKAGES=(
  clang-format ccache sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev python3
  xvfb xauth x11-apps imagemagick poppler-utils qpdf unzip
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  postgresql mariadb-server
)

case "${1:-}" in
  "") PACKAGES=("${PROGRAM_PACKAGES[@]}") ;;
  --tests) PACKAGES=("${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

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
