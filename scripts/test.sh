#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds KORVALINDE twice (plain, and with the
# address and undefined-behaviour sanitizers) and runs every test in both builds;
# after the plain build's tests its Debian package is built and checked; between the
# two builds each fuzzer runs for half a minute, and the web page is
# built and tried in headless Chromium. Every stage runs even when one before it
# failed (a build that fails skips its own tests); the last line counts them all,
# "N passed, N failed", and the status is 1 when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh || exit 1

jobs=$(nproc)
passed=0
failed=0
logs=$(mktemp -d)
trap 'rm -rf -- "$logs"' EXIT

pass() { passed=$((passed + ${1:-1})); }
fail() { failed=$((failed + ${1:-1})); }

# Builds a preset and runs its tests; the figures are those of ctest's summary, and
# a failed build or a run without a summary is one failure.
build_and_test() {
  local preset=$1
  shift
  if ! cmake --preset "$preset" || ! cmake --build --preset "$preset" -j "$jobs"; then
    echo "the $preset build failed; its tests did not run" >&2
    fail
    return 1
  fi
  local log="$logs/ctest-$preset.log"
  env "$@" ctest --preset "$preset" -j "$jobs" | tee "$log"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    fail
    return 1
  fi
  local failures total
  failures=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<< "$summary")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<< "$summary")
  pass $((total - failures))
  fail "$failures"
  [ "$failures" -eq 0 ]
}

if build_and_test default; then
  if scripts/check-package.sh build/default; then pass; else fail; fi
fi

web_log="$logs/web.log"
scripts/test-web.sh "$jobs" 2>&1 | tee "$web_log"
web_status=${PIPESTATUS[0]}
web_passed=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$web_log" | tail -n 1)
web_failed=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$web_log" | tail -n 1)
if [ -n "$web_passed" ] && [ -n "$web_failed" ]; then
  pass "$web_passed"
  fail "$web_failed"
  # A page build or set-up that failed after the tests' figures still counts once.
  [ "$web_status" -ne 0 ] && [ "$web_failed" -eq 0 ] && fail
else
  echo "the web tests gave no figures (status $web_status)" >&2
  fail
fi

if cmake --preset fuzz && cmake --build --preset fuzz -j "$jobs" --target fuzzers; then
  mkdir -p build/fuzz
  for name in $(ls fuzz/corpus); do
    log="build/fuzz/${name}_fuzz.log"
    if fuzz/run_fuzz.sh "$name" 30 > "$log" 2>&1; then
      pass
      echo "$name fuzzer: $(grep -E '^Done [0-9]+ runs' "$log" || echo 'no summary')"
    else
      fail
      tail -n 40 "$log"
      echo "$name fuzzer: finding (see build/fuzz/$name-findings/)" >&2
    fi
  done
else
  echo "the fuzz build failed; no fuzzer ran" >&2
  fail
fi

build_and_test asan ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
