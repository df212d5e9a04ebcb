#!/bin/sh
# Sample start script of the sign's player. It runs signplayer in the
# program folder and acts on its exit code:
#   0 quit              - stop
#   1 time zone changed - start the player again (the new zone is in force)
#   2 reboot            - reboot the controller
#   3 firmware upgrade  - hand Movie/UpdateSign.tar (where the player keeps
#                         the package it received) to the controller's own upgrade
#                         program (SIGN_UPGRADE_COMMAND, which must check the
#                         package before installing it), then reboot
#   4 erase storage     - empty the message, video and animation folders, then reboot
#   6 folder in use     - another player runs in the folder: stop
#   7 bad settings      - signplayer.ini cannot be read, or stands there
#                         under two spellings: stop (the player would not
#                         start again until it is mended)
# Any other code (a crash) starts the player again after a pause.
#
# Every start of the player runs in the zone the player stored ("TZ=..." in
# SetTZ under the sign's system root), so that a power cycle or a reboot
# keeps it. The file is read as data: a value that is not a plain zone text
# is ignored (and said so), and nothing in the file is ever run.
#
# On a PC (SIGN_HARDWARE is not "sign") reboot, upgrade and erase are only
# logged and the script ends.
#
# Usage: signplayer-start.sh [program-folder]   (default: the current folder)

PROGRAM_FOLDER=${1:-$(pwd)}
PLAYER=${SIGNPLAYER:-$(dirname "$0")/signplayer}
[ -x "$PLAYER" ] || PLAYER=signplayer
# A path from here is still found once the script is in the program folder.
case $PLAYER in
  /*) ;;
  */*) PLAYER=$(pwd)/$PLAYER ;;
esac

log() {
  echo "signplayer-start: $*"
}

on_sign() {
  [ "$SIGN_HARDWARE" = "sign" ]
}

cd "$PROGRAM_FOLDER" || exit 1

# The zone the player wrote: "TZ=..." in SetTZ under the sign's system root
# (on a PC the player's stand-in root).
if [ -n "$SIGN_SYSTEM_ROOT" ]; then
  settz="$SIGN_SYSTEM_ROOT/usr/SetTZ"
elif on_sign; then
  settz=/usr/SetTZ
else
  settz=sysroot/usr/SetTZ
fi

# Sets TZ from the first line of SetTZ when it is "TZ=" and a zone text of
# letters, digits and the signs of a POSIX zone (+ - : , . / < >).
apply_zone() {
  [ -f "$settz" ] || return 0
  line=$(dd if="$settz" bs=256 count=1 2>/dev/null | tr -d '\000' | head -n 1)
  case $line in
    TZ=*) value=${line#TZ=} ;;
    *) value= ;;
  esac
  case $value in
    "" | *[!A-Za-z0-9+:,./\<\>-]*)
      log "zone file $settz ignored: no usable TZ= line"
      return 0
      ;;
  esac
  TZ=$value
  export TZ
}

while true; do
  apply_zone
  "$PLAYER"
  code=$?
  case $code in
    0)
      log "player quit"
      exit 0
      ;;
    1)
      log "time zone changed, restarting the player"
      ;;
    2)
      if on_sign; then
        log "rebooting"
        reboot
        exit 0
      fi
      log "reboot requested (not done on a PC)"
      exit 2
      ;;
    3)
      if on_sign; then
        if [ -n "$SIGN_UPGRADE_COMMAND" ]; then
          log "upgrading from Movie/UpdateSign.tar"
          "$SIGN_UPGRADE_COMMAND" "$PROGRAM_FOLDER/Movie/UpdateSign.tar"
        else
          log "no upgrade program set (SIGN_UPGRADE_COMMAND), package left in place"
        fi
        reboot
        exit 0
      fi
      log "firmware upgrade requested (not done on a PC)"
      exit 3
      ;;
    4)
      if on_sign; then
        log "erasing the storage"
        rm -rf ./Movie/* ./Video/* ./Animations/*
        reboot
        exit 0
      fi
      log "erase of the storage requested (not done on a PC)"
      exit 4
      ;;
    6)
      log "another player runs in $PROGRAM_FOLDER"
      exit 6
      ;;
    7)
      log "signplayer.ini in $PROGRAM_FOLDER cannot be read, or stands there under two spellings; keep one readable file"
      exit 7
      ;;
    *)
      log "player ended with code $code, restarting"
      sleep 2
      ;;
  esac
done
