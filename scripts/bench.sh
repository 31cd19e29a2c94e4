#!/usr/bin/env bash
# Runs every benchmark program and prints one table of the figures (the median of
# five repetitions) and of the ratios the benchmarks mark by name. Installs what the
# benchmarks need first, OpenCV among it, which nothing else needs; builds the
# default preset. Arguments go to every benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter=DrawMap
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >&2
if ! dpkg-query -W -f='${Status}' libopencv-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: libopencv-dev"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends libopencv-dev
fi

cmake --preset default >&2
cmake --build --preset default -j8 >&2

results=build/default/bench-results
rm -rf "$results"
mkdir -p "$results"
for program in build/default/bench/*_bench; do
  name=$(basename "$program")
  echo "Running $name" >&2
  "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json "$@" \
    > "$results/$name.json"
done
python3 scripts/bench_table.py "$results"/*.json
