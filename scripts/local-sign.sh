# shellcheck shell=bash disable=SC2154
# The local sign of scripts/run.sh, sourced by it: start_local_sign starts
# the player in a sign folder and makes sure that it is the one listening on
# the sign's port; send_sample gives it its sign ID and a sample message
# through the transfer library, as the composer's Send does.
#
# Both read: bin (the folder of the built programs), sign_dir, and
# SIGN_PORT (default 8331), SIGN_ID (default 257), SENDER_DIR (default
# build/local-sender), SAMPLE_TEXT (default HELLO). start_local_sign sets
# player_pid and returns non-zero, with the reason on standard error, when
# the sign cannot listen on its port or SIGN_PORT or SIGN_ID is not a
# number from 1 to 65535; it leaves both as plain numbers.

sign_port() { echo "${SIGN_PORT:-8331}"; }

# Prints the value of a setting as a plain decimal number when it is a
# whole number from low to high (leading zeros dropped); else says so on
# standard error and returns non-zero.
number_setting() {
  local name=$1 value=$2 low=$3 high=$4
  if [[ $value =~ ^[0-9]{1,9}$ ]] && [ $((10#$value)) -ge "$low" ] && [ $((10#$value)) -le "$high" ]; then
    echo $((10#$value))
    return 0
  fi
  echo "$name=$value is not a number from $low to $high" >&2
  return 1
}

# The processes listening on a TCP port, as ss prints them ("" when none).
port_listeners() {
  ss -ltnpH "sport = :$1" 2>/dev/null
}

# Whether anything accepts connections on the port of 127.0.0.1.
port_answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Sets key=value in a section of an INI file, adding what is missing; a
# new file is readable by its owner only (the programs' settings files may
# hold secrets). The file is read as the programs read it: CR, LF or CR LF
# line ends (kept as the file has them), a UTF-8 byte-order mark (kept),
# blanks around names and brackets, names in any case; every line of the
# key in every section of the name takes the value, so that whichever the
# program reads holds it. A settings file kept elsewhere behind a symbolic
# link is rewritten where it lies (the link stays). A UTF-16 file, one that
# is no text, or something other than a file in its place (a FIFO, a
# folder) is left as it is and refused (non-zero, the reason on standard
# error).
set_ini_key() {
  local ini=$1 section=$2 key=$3 value=$4
  python3 - "$ini" "$section" "$key" "$value" <<'PY'
import os, re, stat, sys
path, section, key, value = sys.argv[1:5]
# The file the link (or chain of links) names is the one rewritten.
path = os.path.realpath(path)
try:
    if not os.path.lexists(path):
        os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
    if not stat.S_ISREG(os.stat(path).st_mode):
        sys.exit(f"set_ini_key: {sys.argv[1]} is no file; set {key}={value} in its [{section}] by hand")
    data = open(path, "rb").read()
except OSError as e:
    sys.exit(f"set_ini_key: {sys.argv[1]}: {e.strerror}; set {key}={value} in its [{section}] by hand")
if data.startswith((b"\xff\xfe", b"\xfe\xff")) or b"\0" in data:
    sys.exit(f"set_ini_key: {sys.argv[1]} is not a text file of 8-bit characters (UTF-16?); set {key}={value} in its [{section}] by hand")
bom = b"\xef\xbb\xbf" if data.startswith(b"\xef\xbb\xbf") else b""
text = data[len(bom):].decode("latin-1")
end = "\r\n" if "\r\n" in text else "\r" if "\r" in text else "\n"
lines = re.split(r"\r\n|\r|\n", text)
if lines and lines[-1] == "":
    lines.pop()
header = re.compile(r"^\s*\[\s*(.*?)\s*\]")
entry = re.compile(r"^\s*" + re.escape(key) + r"\s*=", re.I)
current, first_header, found = None, None, False
for i, line in enumerate(lines):
    m = header.match(line)
    if m:
        current = m.group(1).lower() == section.lower()
        if current and first_header is None:
            first_header = i
    elif current and entry.match(line):
        lines[i] = f"{key}={value}"
        found = True
if not found:
    if first_header is None:
        lines += [f"[{section}]", f"{key}={value}"]
    else:
        lines.insert(first_header + 1, f"{key}={value}")
# The temporary copy is made afresh, owner-only from its first byte (the
# file may hold a password), and takes the file's own mode before it
# replaces it; whatever an earlier run left under its name goes first, and
# nothing behind such a name is ever written.
temporary = path + ".set_ini_key"
try:
    if os.path.lexists(temporary):
        os.unlink(temporary)
    fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
except OSError as e:
    sys.exit(f"set_ini_key: {temporary}: {e.strerror}; set {key}={value} in its [{section}] by hand")
with os.fdopen(fd, "wb") as out:
    out.write(bom + (end.join(lines) + end).encode("latin-1"))
    os.fchmod(out.fileno(), os.stat(path).st_mode & 0o7777)
os.replace(temporary, path)
PY
}

# The zone the player stored for its starts ("TZ=..." in usr/SetTZ under
# its system root, sysroot/ of the sign folder unless SIGN_SYSTEM_ROOT
# names another), printed when its first line is a plain zone text; the
# file is read as data and nothing in it is run.
stored_zone() {
  local file=${SIGN_SYSTEM_ROOT:-sysroot}/usr/SetTZ line=""
  [ -f "$file" ] || return 1
  IFS= read -r line <"$file" || [ -n "$line" ] || return 1
  [[ $line =~ ^TZ=([A-Za-z0-9+:,./\<\>-]{1,64})$ ]] || return 1
  echo "${BASH_REMATCH[1]}"
}

# Runs the player in the sign folder as the sign's controller does: each
# start runs in the zone the player stored, and a player that asks for a
# new start is started again, so that it plays with what it took: a
# restart (exit code 1, its time zone changed), a reboot (2: a new sign
# size, the reboot command), a firmware upgrade (3) or an erase of the
# storage (4), neither of which a local sign does (it says so and keeps
# the files). Any other end ends this too, with the player's code. A TERM
# ends the player with it.
keep_local_sign() {
  local program=$1 child="" code zone
  cd "$sign_dir" || exit 1
  trap '[ -n "$child" ] && kill "$child" 2>/dev/null; wait 2>/dev/null; exit 0' TERM HUP
  while :; do
    if zone=$(stored_zone); then
      TZ=$zone "$program" --mirror "$sign_dir/face.ppm" &
    else
      "$program" --mirror "$sign_dir/face.ppm" &
    fi
    child=$!
    if wait "$child"; then code=0; else code=$?; fi
    case $code in
      1) echo "signplayer in $sign_dir asked for a restart (its time zone changed): it starts again" ;;
      2) echo "signplayer in $sign_dir asked for a reboot (a new sign size, or the reboot command): it starts again" ;;
      3) echo "signplayer in $sign_dir asked for a firmware upgrade, which a local sign does not install: it starts again" ;;
      4) echo "signplayer in $sign_dir asked for an erase of its storage, which a local sign does not do (its files stay): it starts again" ;;
      *) exit "$code" ;;
    esac
    sleep 1
  done
}

# The player processes of this run: the keeper and the player it runs.
own_sign_pids() {
  echo "$player_pid"
  pgrep -P "$player_pid" 2>/dev/null || true
}

# Whether a process other than this run's own listens on the port.
port_held_by_another() {
  local pid
  for pid in $(port_listeners "$1" | grep -o 'pid=[0-9]*' | cut -d= -f2); do
    own_sign_pids | grep -qx "$pid" || return 0
  done
  return 1
}

# Whether this run's player listens on the port.
port_held_by_own() {
  local pid
  for pid in $(port_listeners "$1" | grep -o 'pid=[0-9]*' | cut -d= -f2); do
    own_sign_pids | grep -qx "$pid" && return 0
  done
  return 1
}

# Whether a player runs in the sign folder: it holds signplayer.lock there
# for as long as it runs.
sign_folder_in_use() {
  local lock=$1/signplayer.lock
  [ -f "$lock" ] || return 1
  ! flock -n "$lock" true 2>/dev/null
}

# Whether a composer runs on the program folder: its signcomposer.lock
# names its process id first, and that process still runs the composer (a
# lock left by a composer that ended names a process that is gone or
# another program).
composer_folder_in_use() {
  local lock=$1/signcomposer.lock pid=""
  [ -f "$lock" ] || return 1
  IFS= read -r pid <"$lock" 2>/dev/null || [ -n "$pid" ] || return 1
  [[ $pid =~ ^[0-9]{1,9}$ ]] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = signcomposer ]
}

# A relative folder is taken from where the run was started ($start_dir,
# else the working folder), so that the player, which runs inside its
# folder, and the messages name the same files.
absolute_folder() {
  case $1 in
    /*) echo "$1" ;;
    *) echo "${start_dir:-$PWD}/$1" ;;
  esac
}

start_local_sign() {
  local port id
  # A port or an ID the sign cannot take stops the start before anything
  # is made; what follows (the sample send, the composer's settings) uses
  # them as plain numbers.
  port=$(number_setting SIGN_PORT "$(sign_port)" 1 65535) || return 1
  id=$(number_setting SIGN_ID "${SIGN_ID:-257}" 1 65535) || return 1
  SIGN_PORT=$port
  SIGN_ID=$id
  sign_dir=$(absolute_folder "$sign_dir")
  # A folder whose player runs is that sign's: nothing of this run (fonts,
  # port) is written into it, or that sign would listen elsewhere at its
  # next start.
  if sign_folder_in_use "$sign_dir"; then
    echo "a signplayer already runs in $sign_dir: this run writes nothing there; stop that sign, or give this one a folder of its own, e.g. SIGN_DIR=/tmp/sign2 SIGN_PORT=8332 bash scripts/run.sh" >&2
    return 1
  fi
  # A port that another program holds would take this run's sends: the
  # composer would say "sent" while this sign stays dark.
  if port_answers "$port" || [ -n "$(port_listeners "$port")" ]; then
    echo "port $port is taken by another program (another local sign?):" >&2
    port_listeners "$port" >&2 || true
    echo "this sign cannot listen there; stop that program or give this one another port, e.g. SIGN_PORT=8332 bash scripts/run.sh" >&2
    return 1
  fi
  mkdir -p "$sign_dir"
  # The sign's built-in fonts lie in its program folder; its face is
  # mirrored into face.ppm there.
  cp -f "$bin"/*.PTN "$sign_dir"/ 2>/dev/null || true
  # The sign listens on the port the sample send and the composer use.
  set_ini_key "$sign_dir/signplayer.ini" Internet Port "$port" || return 1
  local program
  program=$(cd "$bin" && pwd)/signplayer
  (keep_local_sign "$program") &
  player_pid=$!
  # The sign is up when its own process listens on the port.
  local waited=0
  while :; do
    if ! kill -0 "$player_pid" 2>/dev/null; then
      wait "$player_pid" 2>/dev/null || true
      echo "signplayer in $sign_dir ended at its start (see its lines above)" >&2
      player_pid=""
      return 1
    fi
    if port_held_by_own "$port"; then break; fi
    # Another process on the port means it was taken after the check above;
    # a listener whose process ss cannot name yet is waited for.
    if port_held_by_another "$port" || [ "$waited" -ge 600 ]; then
      echo "signplayer in $sign_dir does not listen on port $port:" >&2
      port_listeners "$port" >&2 || true
      echo "stop what holds the port, or give this sign another one (SIGN_PORT=...)" >&2
      kill "$player_pid" 2>/dev/null || true
      wait "$player_pid" 2>/dev/null || true
      player_pid=""
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  echo "signplayer runs in $sign_dir (pid $player_pid), listening on port $port of every interface $(access_words "$sign_dir/signplayer.ini")"
}

# How a client gets in, by the passwords of the sign's settings file: "with
# no password" only when the player, reading the file as it does, lets
# every client in; else the file is named. The file is read line by line
# as the player reads it (CR, LF or CR LF line ends, a UTF-8 byte-order
# mark, leading blanks and control characters dropped, blanks around names
# and values, ASCII names in any case). A password with a value in
# [Access] guards the sign; so does anything that closes it to every
# client: a FullPassword or LimitedPassword in another section (even
# empty) or given twice, any other line of [Access], a file that cannot be
# read as text (a FIFO or a folder in its place, UTF-16). A missing file
# is made empty by the player: no password.
access_words() {
  if python3 - "$1" <<'PY'; then
import os, re, stat, sys
path = sys.argv[1]
try:
    st = os.stat(path)
except FileNotFoundError:
    sys.exit(0)
except OSError:
    sys.exit(1)
if not stat.S_ISREG(st.st_mode):
    sys.exit(1)
try:
    with open(path, "rb") as f:
        data = f.read((1 << 20) + 1)
except OSError:
    sys.exit(1)
if len(data) > 1 << 20 or b"\0" in data:
    sys.exit(1)
if data.startswith(b"\xef\xbb\xbf"):
    data = data[3:]
ACCESS, KEYS = b"ACCESS", (b"FULLPASSWORD", b"LIMITEDPASSWORD")

def plain(name, blanks):
    return bool(name) and all(0x20 <= c <= 0x7E and (c != 0x20 or blanks) for c in name)

section, guarded, lines, values = b"", False, {}, {}
for raw in re.split(rb"\r\n|\r|\n", data):
    line = raw.lstrip(bytes(range(0x21)))
    if not line or line[:1] in (b";", b"#"):
        continue
    if line[:1] == b"[":
        close = line.find(b"]")
        section = b"" if close < 0 else line[1:close].strip(b" \t")
        understood = close >= 0 and not line[close + 1 :].strip(b" \t") and plain(section, True)
        guarded |= not understood and section.upper() == ACCESS
        continue
    key, eq, value = line.partition(b"=")
    key = key.strip(b" \t")
    if not eq or not plain(key, False):
        guarded |= section.upper() == ACCESS
        continue
    name = (section.upper(), key.upper())
    lines[name] = lines.get(name, 0) + 1
    values[name] = value.strip(b" \t")
for (where, key), count in lines.items():
    if key in KEYS:
        guarded |= where != ACCESS or count > 1 or bool(values[(where, key)])
    else:
        guarded |= where == ACCESS
sys.exit(1 if guarded else 0)
PY
    echo "with no password"
  else
    echo "with the passwords of $1 (its [Access]; the sign's log says what it made of them)"
  fi
}

# Sends through the transfer library with the files of the sender folder;
# the library reads signscheduler.ini beside the program that calls it.
probe_send() {
  QT_QPA_PLATFORM=offscreen "$sender_dir/schedlink_probe" "$library" send "$@"
}

send_sample() {
  local port id message
  port=$(sign_port)
  id=${SIGN_ID:-257}
  sender_dir=${SENDER_DIR:-$PWD/build/local-sender}
  library=$(cd "$bin" && pwd)/libschedlink.so
  # The sample goes through the transfer library, which gives the sign no
  # password: a sign that its settings guard would refuse each step, so
  # nothing is sent and the run says why.
  if [ "$(access_words "$sign_dir/signplayer.ini")" != "with no password" ]; then
    echo "no sample message was sent: the sign's settings ($sign_dir/signplayer.ini) guard it with a password, which the sample send does not give; send to it from the scheduler, which gives its access key"
    return 0
  fi
  mkdir -p "$sender_dir"
  cp -f "$probe" "$sender_dir/"
  # The sign takes the soft ID the composer sends to: the command goes to
  # ID 0, which every sign answers.
  "$bin/make_sample_message" --set-sign-id "$id" "$sender_dir" "$port" >/dev/null &&
    probe_send 1 >/dev/null ||
    echo "giving the sign the ID $id failed"
  message=$("$bin/make_sample_message" "$sender_dir" "$port" "${SAMPLE_TEXT:-HELLO}" "$id") || {
    echo "sending the sample message failed"
    return 0
  }
  # The sign carries out a received "Control.cmd" at its next file-list
  # upkeep (within seconds): the sample waits until it answers to the ID.
  # A refused password does not pass with waiting: it ends the wait.
  local tries=0 info="" answered=false
  while :; do
    if info=$(QT_QPA_PLATFORM=offscreen "$sender_dir/schedlink_probe" "$library" info 2>&1); then
      answered=true
      break
    fi
    case $info in
      *"Password error"*)
        echo "no sample message was sent: the sign refused the sample send, which gives no password"
        return 0
        ;;
    esac
    [ "$tries" -lt 60 ] || break
    sleep 0.5
    tries=$((tries + 1))
  done
  # The sample is made in the size the sign answered with (a size chosen in
  # the composer and sent to the sign stays after its restart); a sign that
  # did not answer gets the sample of the local sign's own size.
  local width="" height=""
  if $answered; then
    width=$(sed -n 's/^width \([0-9]*\)$/\1/p' <<<"$info")
    height=$(sed -n 's/^height \([0-9]*\)$/\1/p' <<<"$info")
  else
    echo "the sign did not tell its size (ID $id): the sample is made for 80 x 16"
  fi
  if [ -n "$width" ] && [ -n "$height" ] && [ "${width}x$height" != 80x16 ]; then
    message=$("$bin/make_sample_message" --size "${width}x$height" "$sender_dir" "$port" "${SAMPLE_TEXT:-HELLO}" "$id") || {
      echo "the sign is ${width} x ${height}: sending a sample message of that size failed"
      return 0
    }
  fi
  probe_send 0 "$message" || echo "sending the sample message failed"
}
