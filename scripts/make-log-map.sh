#!/usr/bin/env bash
# Redraws docs/log-map.png, the README's picture of the sample log's contacts, with
# the built korvalinde-log (building it first in the default preset).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default > /dev/null
cmake --build --preset default --target korvalinde-log
build/default/app/korvalinde-log examples/sample-log.adi --png docs/log-map.png --table /dev/null
echo "docs/log-map.png redrawn; look at it before committing"
