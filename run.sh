#!/usr/bin/env bash
# Installs what building and running Vantrel needs and is missing, builds the program (not its tests
# or benchmarks), and starts it. The build runs CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set (cmake
# reads it), else the generator's default.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Vantrel
exec ./build/Vantrel "$@"
