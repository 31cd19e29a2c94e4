#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds KORVALINDE twice (plain, and with the
# address and undefined-behaviour sanitizers) and runs every test in both builds;
# after the plain build's tests its Debian package is built and checked; between the
# two builds each fuzzer runs for half a minute, and the web page is
# built and tried in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
scripts/check-package.sh build/default

scripts/test-web.sh "$jobs"

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target fuzzers
mkdir -p build/fuzz
for name in $(ls fuzz/corpus); do
  log="build/fuzz/${name}_fuzz.log"
  if ! fuzz/run_fuzz.sh "$name" 30 > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "$name fuzzer: finding (see build/fuzz/$name-findings/)" >&2
    exit 1
  fi
  echo "$name fuzzer: $(grep -E '^Done [0-9]+ runs' "$log" || echo 'no summary')"
done

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan -j "$jobs"
