#!/usr/bin/env bash
# Builds the web page with Emscripten and runs the browser tests in headless
# Chromium. They compare with korvalinde-replay, so the default build comes first.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-$(nproc)}

cmake --preset web
cmake --build --preset web -j "$jobs"

cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node --test ./*.test.js
