#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds KORVALINDE twice (plain, and with the
# address and undefined-behaviour sanitizers) and runs every test in both builds,
# then runs the station-file fuzzer briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan -j "$jobs"

if [ -x fuzz/run_station_fuzz.sh ]; then
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  fuzz/run_station_fuzz.sh 30
fi
