#!/usr/bin/env bash
# Installs what is missing (the test packages too), builds everything, and runs every test.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of jobs of the build (cmake --build reads it)
# and of the test run; without it the build takes the generator's default and the tests one job per
# core.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-}
if [ -n "$jobs" ]; then
  case "$jobs" in
    *[!0-9]* | 0*)
      echo "test.sh: CMAKE_BUILD_PARALLEL_LEVEL must be a whole number of jobs, 1 or more (it is '$jobs')" >&2
      exit 2
      ;;
  esac
else
  jobs=$(nproc)
fi
bash scripts/install-deps.sh --tests
# Every C++ file keeps the project's one style (scripts/format applies it).
scripts/format --check
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x scripts/test-servers ]; then
  # Local PostgreSQL and MariaDB for the server tests, stopped when this script ends in any way.
  trap 'scripts/test-servers stop' EXIT
  if ! scripts/test-servers start; then
    if [ -n "${CI:-}" ]; then
      echo "test servers could not be started: in CI the server tests must run" >&2
      exit 1
    fi
    echo "test servers could not be started: the tests of a server that is not up will be skipped"
  fi
  env_file=${VANTREL_TEST_SERVERS_ENV:-$PWD/build/test-servers.env}
  if [ -f "$env_file" ]; then
    set -a
    # shellcheck disable=SC1090
    . "$env_file"
    set +a
  fi
fi
for server in PG:PostgreSQL MYSQL:MariaDB; do
  port_var="VANTREL_${server%%:*}_PORT"
  if [ -n "${!port_var:-}" ]; then
    echo "server tests: ${server#*:} on 127.0.0.1:${!port_var}"
  else
    echo "server tests: ${server#*:} is not up, its tests are skipped"
  fi
done
export QT_QPA_PLATFORM=offscreen
# A build without the tests (GoogleTest not found) fails here rather than passing with nothing run.
echo "tests: $jobs at a time"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
