#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing KORVALINDE need.
# Does nothing when every package is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libasound2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  libcli11-dev nlohmann-json3-dev libexpat1-dev
  libhamlib-dev libhamlib-utils
  golang-go golang-github-k0swe-wsjtx-go-dev
  golang-github-leemcloughlin-jdn-dev golang-github-mazznoer-csscolorparser-dev
  proj-bin libproj-dev geographiclib-tools libopencv-dev
  clang libfuzzer-14-dev libclang-rt-14-dev
  xvfb xauth xdotool x11-utils
  # The core fonts that SDL's X11 dialog draws with; Xvfb has none of its own.
  xfonts-base
  libncarg-data
  python3
  # node-acorn: the web page's scripts read to leave their comments out of the site.
  emscripten chromium node-acorn
  # zopflipng: the icon, also the web page's, in as few bytes as its pixels allow.
  zopfli
  desktop-file-utils lintian python3-debian
)
# node and npm come with the machine image; Debian's where they do not.
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
