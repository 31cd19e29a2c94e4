#!/usr/bin/env bash
# Runs one built fuzzer, NAME (station, key_script, program, adif, edi, wsjtx: fuzz/corpus/NAME is
# its seed corpus), for SECONDS (default 30) on a copy of its seeds; builds
# nothing. Findings go to build/fuzz/NAME-findings/. A run taking over 20 s counts
# as a hang. FUZZ_BINARY_DIR overrides where the built fuzzers are looked for.
set -euo pipefail
cd "$(dirname "$0")/.."

name="${1:?usage: fuzz/run_fuzz.sh NAME [SECONDS]}"
seconds="${2:-30}"
binary="${FUZZ_BINARY_DIR:-build/fuzz/fuzz}/${name}_fuzz"
if [ ! -x "$binary" ] || [ ! -d "fuzz/corpus/$name" ]; then
  echo "run_fuzz.sh: no fuzzer $binary or no corpus fuzz/corpus/$name (build the fuzz preset first)" >&2
  exit 2
fi

findings="build/fuzz/$name-findings"
mkdir -p "$findings"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "fuzz/corpus/$name"/* "$corpus"/

"$binary" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"
