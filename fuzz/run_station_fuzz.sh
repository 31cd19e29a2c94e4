#!/usr/bin/env bash
# Runs the built station-file fuzzer for SECONDS (default 30) on a copy of the
# seed corpus; builds nothing. Findings go to build/fuzz/station-findings/.
# STATION_FUZZ_BINARY overrides where the built fuzzer is looked for.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
binary="${STATION_FUZZ_BINARY:-build/fuzz/fuzz/station_fuzz}"
if [ ! -x "$binary" ]; then
  echo "run_station_fuzz.sh: no fuzzer at $binary (build the fuzz preset first)" >&2
  exit 2
fi

findings="build/fuzz/station-findings"
mkdir -p "$findings"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/station/* "$corpus"/

"$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"
