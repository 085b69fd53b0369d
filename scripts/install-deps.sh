#!/usr/bin/env bash
# Installs the Debian packages Vantrel needs. Without an argument: what building and running the
# program needs (./run.sh). With --tests: that and what building and running the tests and
# benchmarks needs (./test.sh, scripts/test-asan, CI): GoogleTest, the benchmark library, the test
# tools (git among them: the format check lists the tracked files) and the PostgreSQL and MariaDB
# servers of the server tests.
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
  git clang-format ccache sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev python3
  xvfb xauth x11-apps imagemagick poppler-utils qpdf unzip
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  postgresql mariadb-server
)

# The money tests run the PostgreSQL server under these monetary locales, and a server can only take
# a locale the system has: with --tests, those it lacks are generated (locales' locale-gen).
TEST_PACKAGES+=(locales)
TEST_LOCALES=(de_DE.UTF-8 fr_FR.UTF-8 en_US.UTF-8 ja_JP.UTF-8)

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

# Why a user without root cannot run apt-get or locale-gen through sudo here; nothing when sudo can be
# used (a minimal Debian has none; without a terminal it cannot ask for a password).
sudo_unusable() {
  if ! command -v sudo >/dev/null 2>&1; then
    echo "sudo is not installed"
  elif ! sudo -n true 2>/dev/null && ! [ -t 0 ]; then
    echo "sudo would ask for a password with no terminal to ask on"
  fi
}

# Enables the test locales the system lacks in /etc/locale.gen and generates them. Without root or
# sudo it says what to do as root; the money tests then skip, naming the locale they lack.
make_test_locales() {
  [ "${1:-}" = --tests ] || return 0
  local wanted=() run=() l
  for l in "${TEST_LOCALES[@]}"; do
    locale -a 2>/dev/null | grep -qixF "${l%%.*}.utf8" || wanted+=("$l")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    local why
    why=$(sudo_unusable)
    if [ -n "$why" ]; then
      echo "install-deps: the locales ${wanted[*]} are missing (the money tests skip without them) and $why;" \
        "as root, enable them in /etc/locale.gen and run locale-gen" >&2
      return 0
    fi
    run=(sudo)
  fi
  echo "Generating locales: ${wanted[*]}"
  for l in "${wanted[@]}"; do
    if grep -qE "^# *${l//./\\.} UTF-8\$" /etc/locale.gen 2>/dev/null; then
      "${run[@]}" sed -i -E "s/^# *(${l//./\\.} UTF-8)\$/\1/" /etc/locale.gen
    elif ! grep -qE "^${l//./\\.} UTF-8\$" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | "${run[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${run[@]}" locale-gen >/dev/null
}
if [ ${#missing[@]} -eq 0 ]; then make_test_locales "${1:-}"; fi
[ ${#missing[@]} -eq 0 ] && exit 0

# As root apt-get runs directly; a user runs it through sudo. Where sudo cannot be used (a minimal
# Debian has none; without a terminal it cannot ask for a password) the user is told what is missing
# and what to run as root instead, and nothing is installed.
cannot_install() {
  local self
  self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
  {
    echo "install-deps: these packages are missing: ${missing[*]}"
    echo "install-deps: installing them needs root, and $1. Run this as root (e.g. after su -):"
    echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
    echo "install-deps: then run $self${2:+ $2} again."
  } >&2
  exit 1
}
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  why=$(sudo_unusable)
  [ -z "$why" ] || cannot_install "$why" "${1:-}"
  SUDO=(sudo)
fi
echo "Installing: ${missing[*]}"
# sudo drops the environment, so the front end goes on apt-get's own command line.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
make_test_locales "${1:-}"
