#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the main job: the
# player as a local sign on 127.0.0.1 and the composer pointed at it.
set -euo pipefail
# Relative folders (SIGN_DIR, COMPOSER_DIR, SENDER_DIR) are taken from
# where the run was started.
start_dir=$PWD
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

bin=build/bin

if [ ! -x "$bin/signplayer" ] && [ ! -x "$bin/signcomposer" ]; then
  echo "Built the libraries; no program to start yet."
  exit 0
fi

# The local sign: start_local_sign, send_sample and set_ini_key.
source scripts/local-sign.sh
sign_dir=$(absolute_folder "${SIGN_DIR:-$PWD/build/local-sign}")
composer_dir=$(absolute_folder "${COMPOSER_DIR:-$PWD/build/local-composer}")
[ -z "${SENDER_DIR:-}" ] || SENDER_DIR=$(absolute_folder "$SENDER_DIR")

# A composer that runs on the composer folder is another run's: its
# settings (port, sign ID) are not rewritten, and nothing is started.
if [ -x "$bin/signcomposer" ] && composer_folder_in_use "$composer_dir"; then
  echo "run.sh: a signcomposer already runs on $composer_dir; nothing was started or written. Close it, or give this run a folder of its own (COMPOSER_DIR=...)" >&2
  exit 1
fi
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
