#!/usr/bin/env bash
# Installs what building and running Vantrel needs and is missing, builds the program (not its tests
# or benchmarks), and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Vantrel
exec ./build/Vantrel "$@"
