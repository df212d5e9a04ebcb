#!/usr/bin/env bash
# Registers the composer with the desktop for the current user: the message
# file type (".S8A" to ".S8X") and the program that opens it.
# Usage: bash scripts/install-desktop.sh [folder of the built programs]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}

mkdir -p "$data/mime/packages" "$data/applications"
cp "$bin/desktop/signcomposer-mime.xml" "$data/mime/packages/signcomposer-mime.xml"
sed "s|^Exec=signcomposer|Exec=$bin/signcomposer|" "$bin/desktop/signcomposer.desktop" \
  > "$data/applications/signcomposer.desktop"

if command -v update-mime-database >/dev/null; then update-mime-database "$data/mime"; fi
if command -v update-desktop-database >/dev/null; then update-desktop-database "$data/applications"; fi
if command -v xdg-mime >/dev/null; then xdg-mime default signcomposer.desktop application/x-nuvix-message; fi
echo "signcomposer is registered for application/x-nuvix-message in $data"
