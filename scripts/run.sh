#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds KORVALINDE and runs it in a window with
# the sample STATION.DAT of examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset default
cmake --build --preset default -j "$(nproc)" --target korvalinde

cd examples
exec ../build/default/app/korvalinde
