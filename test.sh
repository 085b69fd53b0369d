#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x scripts/test-servers ]; then
  # Starts local PostgreSQL and MariaDB for the server tests; says so when it cannot.
  scripts/test-servers start || echo "test servers could not be started: server tests will be skipped"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
