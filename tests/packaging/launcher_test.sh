#!/usr/bin/env bash
# The desktop menu's launcher: it must start the program in the per-user folder,
# made when missing, whatever the folder's name, and hand the program the config
# folder it decided on, and start it with the station check. The program is replaced
# by one that tells all three.
set -euo pipefail
template=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

printf '#!/bin/sh\npwd\nprintf "%%s\\n" "${XDG_CONFIG_HOME-unset}" "$*"\n' > "$work/program"
chmod +x "$work/program"
sed "s|@PROGRAM@|$work/program|" "$template" > "$work/launcher"
home="$work/home dir"
mkdir -p -- "$home"
failures=0

# expect NAME WANTED_DIR ENV...: runs the launcher with the environment changes and
# checks the folder it ran in, the XDG_CONFIG_HOME it was given (that folder's
# parent) and the arguments.
expect() {
  local name=$1 wanted=$2
  shift 2
  local got told=$wanted$'\n'${wanted%/korvalinde}$'\n'--check-station
  got=$(cd "$work" && env -u XDG_CONFIG_HOME HOME="$home" "$@" sh "$work/launcher")
  if [ "$got" != "$told" ] || [ ! -d "$wanted" ]; then
    echo "FAIL $name: ran in and with XDG_CONFIG_HOME '$got', wanted '$told'" >&2
    failures=$((failures + 1))
  fi
}

expect "XDG_CONFIG_HOME unset" "$home/.config/korvalinde"
expect "XDG_CONFIG_HOME empty" "$home/.config/korvalinde" XDG_CONFIG_HOME=
expect "XDG_CONFIG_HOME relative" "$home/.config/korvalinde" XDG_CONFIG_HOME=rel/conf
expect "XDG_CONFIG_HOME with odd characters" "$work/my \$conf 'x'/korvalinde" "XDG_CONFIG_HOME=$work/my \$conf 'x'"
expect "XDG_CONFIG_HOME starting with a dash" "$work/-conf/korvalinde" "XDG_CONFIG_HOME=$work/-conf"
[ ! -e "$work/rel" ] || { echo "FAIL: a relative XDG_CONFIG_HOME was used" >&2; failures=$((failures + 1)); }

# A folder that cannot be made stops the launcher before the program.
touch "$work/file"
if (cd "$work" && env HOME="$home" XDG_CONFIG_HOME="$work/file" sh "$work/launcher" 2>/dev/null); then
  echo "FAIL: the launcher went on without its folder" >&2
  failures=$((failures + 1))
fi

# A HOME that is empty, unset or relative is refused, with a word why, and nothing made.
for bad in "HOME=" "HOME=relhome" "-u HOME"; do
  if out=$(cd "$work" && env -u XDG_CONFIG_HOME $bad sh "$work/launcher" 2>&1); then
    echo "FAIL $bad: the launcher went on" >&2
    failures=$((failures + 1))
  fi
  case "$out" in
    "korvalinde: HOME is "*", not an absolute folder: set HOME or XDG_CONFIG_HOME to one") ;;
    *) echo "FAIL $bad: said '$out'" >&2; failures=$((failures + 1)) ;;
  esac
done
[ ! -e "$work/relhome" ] && [ ! -e /.config/korvalinde ] || { echo "FAIL: a folder was made for a bad HOME" >&2; failures=$((failures + 1)); }
# With an absolute XDG_CONFIG_HOME, HOME is not needed.
expect "HOME relative, XDG_CONFIG_HOME absolute" "$work/xdg/korvalinde" HOME=relhome "XDG_CONFIG_HOME=$work/xdg"

[ "$failures" -eq 0 ]
