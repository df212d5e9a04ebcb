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

# Sets key=value in a section of an INI file, adding what is missing; a
# new file is readable by its owner only (the programs' settings files may
# hold secrets).
set_ini_key() {
  local ini=$1 section=$2 key=$3 value=$4
  [ -e "$ini" ] || (umask 077 && : >"$ini")
  if ! grep -qi "^\[$section\]" "$ini"; then
    printf '[%s]\n' "$section" >>"$ini"
  fi
  if sed -n "/^\[$section\]/I,/^\[/p" "$ini" | grep -qi "^$key="; then
    sed -i "/^\[$section\]/I,/^\[/ s/^$key=.*/$key=$value/I" "$ini"
  else
    sed -i "/^\[$section\]/I a $key=$value" "$ini"
  fi
}

player_pid=""
if [ -x "$bin/signplayer" ]; then
  mkdir -p "$sign_dir"
  # The sign's built-in fonts lie in its program folder; its face is
  # mirrored into face.ppm there.
  cp -f "$bin"/*.PTN "$sign_dir"/ 2>/dev/null || true
  # The sign listens on the port the sample send and the composer use.
  set_ini_key "$sign_dir/signplayer.ini" Internet Port "${SIGN_PORT:-8331}"
  (cd "$sign_dir" && exec "$OLDPWD/$bin/signplayer" --mirror "$sign_dir/face.ppm") &
  player_pid=$!
  trap '[ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true' EXIT
  echo "signplayer runs in $sign_dir (pid $player_pid), listening on port ${SIGN_PORT:-8331} of every interface with no password"
  echo "its face is mirrored into $sign_dir/face.ppm; it stops when this script ends (closing the composer or Ctrl+C)"
fi

send_sample() {
  # A sample message goes through the transfer library as the composer's
  # Send sends it, so that the sign has something to show.
  port=${SIGN_PORT:-8331}
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.2
  done
  sender_dir=${SENDER_DIR:-$PWD/build/local-sender}
  mkdir -p "$sender_dir"
  message=$("$bin/make_sample_message" "$sender_dir" "$port" "${SAMPLE_TEXT:-HELLO}")
  sleep 0.5
  # The library reads signscheduler.ini beside the program that calls it.
  cp -f build/schedlink/schedlink_probe "$sender_dir/"
  QT_QPA_PLATFORM=offscreen "$sender_dir/schedlink_probe" "$PWD/build/schedlink/libschedlink.so" send 0 "$message" ||
    echo "sending the sample message failed"
}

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
  # The composer sends to the local sign: its soft ID (257 unless the
  # sign was given another) and its port.
  set_ini_key "$composer_dir/signcomposer.ini" SIGN ID "${SIGN_ID:-257}"
  set_ini_key "$composer_dir/signcomposer.ini" SIGN InternetPort "${SIGN_PORT:-8331}"
  "$bin/signcomposer" --program-folder "$composer_dir" --sign 127.0.0.1
elif [ -n "$player_pid" ]; then
  wait "$player_pid"
fi
