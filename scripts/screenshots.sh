#!/usr/bin/env bash
# Makes the pictures of the program with the replay tool, from examples/STATION.DAT:
# the README's title screen and map with three contacts (docs/title.png,
# docs/screenshot.png) and the icon, a 256 x 256 part of that map
# (packaging/korvalinde.png); and the map of the sample log's contacts drawn by
# korvalinde-log (docs/log-map.png).
#   scripts/screenshots.sh                      builds, then rewrites the pictures
#   scripts/screenshots.sh BUILD_DIR OUT_DIR    uses a build, writes under OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -eq 0 ]; then
  build=$root/build/default
  out=$root
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target korvalinde-replay korvalinde-log crop_png)
elif [ $# -eq 2 ]; then
  build=$1
  out=$2
else
  echo "usage: scripts/screenshots.sh [BUILD_DIR OUT_DIR]" >&2
  exit 64
fi

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cp -- "$root/examples/STATION.DAT" "$work/"

# Runs the replay in the work folder until its keys run out (status 124) and keeps
# the last screen as $1.
shoot() {
  local picture=$1
  shift
  local status=0
  (cd "$work" && "$build/app/korvalinde-replay" --screens "$work/screens" "$@") || status=$?
  if [ "$status" -ne 124 ]; then
    echo "screenshots: the replay ended with status $status instead of running out of keys" >&2
    exit 1
  fi
  mv -- "$work/screens/final.png" "$picture"
  rm -rf -- "$work/screens"
}

mkdir -p -- "$out/docs" "$out/packaging"
shoot "$out/docs/title.png" --keys ''
shoot "$out/docs/screenshot.png" --keys ' IO91VL<Enter>JKM18UA<Enter>JKP20LE<Enter>'
"$build/crop_png" "$out/docs/screenshot.png" "$out/packaging/korvalinde.png" 40 30 256 256
# The web page's first visit fetches the icon too: the same pixels in half the bytes.
zopflipng -y -m "$out/packaging/korvalinde.png" "$out/packaging/korvalinde.png" >/dev/null
"$build/app/korvalinde-log" "$root/examples/sample-log.adi" --png "$out/docs/log-map.png" --table /dev/null
