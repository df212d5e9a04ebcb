#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the main job: the
# player as a local sign on 127.0.0.1 and the composer pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"

bin=build/bin
sign_dir=${SIGN_DIR:-$PWD/build/local-sign}
composer_dir=${COMPOSER_DIR:-$PWD/build/local-composer}

if [ ! -x "$bin/signplayer" ] && [ ! -x "$bin/signcomposer" ]; then
  echo "Built the libraries; no program to start yet."
  exit 0
fi

# The local sign: start_local_sign, send_sample and set_ini_key.
source scripts/local-sign.sh
probe=build/schedlink/schedlink_probe

player_pid=""
if [ -x "$bin/signplayer" ]; then
  trap '[ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true' EXIT
  # A sign that cannot listen on its port ends the run here: its sends
  # would reach whatever holds the port.
  if ! start_local_sign; then
    echo "run.sh: the local sign did not start; nothing was sent" >&2
    exit 1
  fi
  echo "its face is mirrored into $sign_dir/face.ppm; it stops when this script ends (closing the composer or Ctrl+C)"
fi

if [ -n "$player_pid" ]; then send_sample; fi

if [ -x "$bin/signcomposer" ]; then
  mkdir -p "$composer_dir"
  # The folder as a saved sign setup leaves it: the sign geometry
  # (SIGNCOMPOSER.DAT, the local sign's 80 columns, 2 lines of 8 rows, RGB,
  # unless the folder holds another sign already) and, for that sign, the
  # graphic creator's hand-over files (graphicmaker.dat and the default
  # picture size in GRAPHICMAKER.INI), so that the graphic creator started
  # from the composer draws pictures of the sign's size.
  # A damaged SIGNCOMPOSER.DAT is left to the composer, which says so.
  build/composer/make_composer_files --sign-setup "$composer_dir" ||
    echo "the graphic creator's hand-over files were not written"
  # The composer sends to the local sign: its soft ID (SIGN_ID, default
  # 257, which send_sample gave the sign) and its port.
  set_ini_key "$composer_dir/signcomposer.ini" SIGN ID "${SIGN_ID:-257}"
  set_ini_key "$composer_dir/signcomposer.ini" SIGN InternetPort "${SIGN_PORT:-8331}"
  "$bin/signcomposer" --program-folder "$composer_dir" --sign 127.0.0.1
elif [ -n "$player_pid" ]; then
  wait "$player_pid"
fi
