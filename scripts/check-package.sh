#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as installed: unpacked
# into a scratch root, the installed replay tool runs a contact and the installed
# korvalinde-log tables the sample log, the installed korvalinde-station writes a
# station file that its check finds clean; lintian finds no error; the desktop entry is
# valid. Then `cmake --install` into a prefix with a blank and a quote in its path,
# whose menu launcher must start the installed program.
#   scripts/check-package.sh [BUILD_DIR]    (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/default}" && pwd)
root=$(pwd)

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

rm -f -- "$build"/korvalinde_*.deb
(cd "$build" && cpack -G DEB > "$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
debs=("$build"/korvalinde_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "check-package: no single package in $build" >&2; exit 1; }
deb=${debs[0]}

# As root lintian warns that root is not recommended, which says nothing of the package.
lintian --fail-on error --allow-root "$deb"

# lintian does not read a binary package's copyright file as the machine-readable
# format; Debian's own parser does: every licence named has its text, our files are
# under MIT, the map data (which must still be where the file says) under NCAR's notice.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/korvalinde/copyright > "$scratch/copyright"
/usr/bin/python3 - "$scratch/copyright" "$root" <<'PYTHON' || { echo "check-package: the copyright file is not as it should be" >&2; exit 1; }
import os, sys
from debian import copyright
c = copyright.Copyright(open(sys.argv[1]), strict=True)
texts = {p.license.synopsis for p in c.all_license_paragraphs() if p.license.text.strip()}
used = {p.license.synopsis for p in c.all_files_paragraphs()}
assert used <= texts, f"licences without their text: {used - texts}"
assert c.find_files_paragraph("src/station/station_check.cpp").license.synopsis == "MIT"
data = [f for p in c.all_files_paragraphs() if p.license.synopsis == "NCAR" for f in p.files]
assert data and all(os.path.isfile(os.path.join(sys.argv[2], f)) for f in data), data
PYTHON

dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch/root/usr/share/applications/korvalinde.desktop"

mkdir "$scratch/run"
cp -- "$root/examples/STATION.DAT" "$scratch/run/"
status=0
(cd "$scratch/run" && "$scratch/root/usr/bin/korvalinde-replay" --keys ' jo40aa<Enter>NN' --log run.jsonl \
  > stdout.txt) || status=$?
if [ "$status" -ne 0 ] || ! grep -q '"s":"  288 km"' "$scratch/run/run.jsonl"; then
  echo "check-package: the installed korvalinde-replay ended with status $status" >&2
  exit 1
fi
if ! "$scratch/root/usr/bin/korvalinde-log" "$scratch/root/usr/share/doc/korvalinde/examples/sample-log.adi" |
     grep -q '^38 of 43 contacts on the map$'; then
  echo "check-package: the installed korvalinde-log did not table the installed sample log" >&2
  exit 1
fi
mkdir "$scratch/station"
if ! "$scratch/root/usr/bin/korvalinde-station" JO52AH --call DL0ABC "$scratch/station" > /dev/null ||
   ! "$scratch/root/usr/bin/korvalinde-station" --check "$scratch/station" > "$scratch/check.txt" ||
   ! grep -q 'in locator JO52AH$' "$scratch/check.txt"; then
  echo "check-package: the installed korvalinde-station did not write and check a station file" >&2
  exit 1
fi
for page in korvalinde korvalinde-replay korvalinde-log korvalinde-station; do
  [ -f "$scratch/root/usr/share/man/man1/$page.1.gz" ] || { echo "check-package: no manual page $page(1)" >&2; exit 1; }
done

prefix="$scratch/pre fix'"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
desktop-file-validate "$prefix/share/applications/korvalinde.desktop"
# Without a display the program says so and ends with 1: it was started.
home="$scratch/home"
mkdir "$home"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$home" SDL_VIDEODRIVER=x11 \
  "$prefix/libexec/korvalinde/korvalinde-menu" 2> "$scratch/menu.err" || status=$?
if [ "$status" -ne 1 ] || ! grep -q '^korvalinde: cannot open a window' "$scratch/menu.err" ||
   [ ! -d "$home/.config/korvalinde" ]; then
  echo "check-package: the menu launcher did not start the program (status $status)" >&2
  cat "$scratch/menu.err" >&2
  exit 1
fi
echo "check-package: $(basename "$deb") installs and runs"
