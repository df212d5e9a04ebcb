#!/usr/bin/env bash
# Registers the composer with the desktop for the current user: the message
# file type (".S8A" to ".S8X") and the program that opens it, in the
# composer's program folder.
# Usage: bash scripts/install-desktop.sh [folder of the built programs [program folder]]
# (defaults: build/bin and build/local-composer, or COMPOSER_DIR, the folder
# scripts/run.sh sets up for the local sign).
# Folders given (arguments, COMPOSER_DIR) are taken from where the script
# was run; the defaults lie in the checkout.
set -euo pipefail
start_dir=$PWD
cd "$(dirname "$0")/.."
from_start() {
  case $1 in
    /*) echo "$1" ;;
    *) echo "$start_dir/$1" ;;
  esac
}
bin=$(cd "$(if [ -n "${1:-}" ]; then from_start "$1"; else echo build/bin; fi)" && pwd)
if [ -n "${2:-}" ]; then
  folder=$(from_start "$2")
elif [ -n "${COMPOSER_DIR:-}" ]; then
  folder=$(from_start "$COMPOSER_DIR")
else
  folder=build/local-composer
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}

mkdir -p "$data/mime/packages" "$data/applications"
cp "$bin/desktop/signcomposer-mime.xml" "$data/mime/packages/signcomposer-mime.xml"
# The entry starts the composer on its program folder: a file opened from
# the desktop goes to the composer of that folder (or to the one running
# there).
# An argument of the Exec line, the way a desktop file's Exec key reads
# it: quoted, with '"', '`', '$' and '\' escaped by a backslash inside the
# quotes; then every backslash doubled (the value is a string, whose own
# escapes come first); and '%' written '%%', which is not a field code.
quoted() {
  local text=${1//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//\`/\\\`}
  text=${text//\$/\\\$}
  text=${text//\\/\\\\}
  printf '"%s"' "${text//%/%%}"
}
exec_line="Exec=$(quoted "$bin/signcomposer") --program-folder $(quoted "$folder") %f"
while IFS= read -r line; do
  case $line in
    Exec=*) printf '%s\n' "$exec_line" ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$bin/desktop/signcomposer.desktop" >"$data/applications/signcomposer.desktop"

# Each step needs its tool (scripts/install-deps.sh installs them); what
# could not be done is said, not taken for done.
missing=()
run_tool() {
  local tool=$1
  shift
  if ! command -v "$tool" >/dev/null; then
    missing+=("$tool")
  elif ! "$tool" "$@"; then
    missing+=("$tool (failed)")
  fi
}
run_tool update-mime-database "$data/mime"
run_tool update-desktop-database "$data/applications"
run_tool xdg-mime default signcomposer.desktop application/x-nuvix-message
if [ ${#missing[@]} -eq 0 ]; then
  echo "signcomposer (program folder $folder) is registered for application/x-nuvix-message in $data"
else
  echo "signcomposer's files are in $data, but not registered: ${missing[*]} did not run" >&2
  echo "(bash scripts/install-deps.sh installs the tools; then run this script again)" >&2
  exit 1
fi
