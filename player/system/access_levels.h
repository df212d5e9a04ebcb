// Who may do what to the sign. A client is granted a level by the password
// exchange of its wake-up: full access (2) when the sign has no passwords
// or the full-access password was given, limited access (1) for the
// limited-access password. The sign checks every command and request
// against the level itself, from the tables below (one for the records of
// a command file, one for the requests of the command mode, one for the
// control messages after the wake-up); a code missing from its table is
// refused at every level:
// - limited access sends messages, sequences, fonts, animations and
//   videos, sends schedule blocks (play lists 1 and 2), plays a file a
//   number of times and asks for the status; it reads what the sign shows
//   (play information, sign information, logs, folder and play-list
//   listings, the stored schedules, file stamps, the live view);
// - full access also sets the geometry, the clock, the brightness, the
//   on/off, reboot and limiter schedules, the network, the sign type and
//   size, the sign ID and the global variables, sends the firmware package
//   and runs, reboots, erases, stops or debugs the sign, deletes its files
//   and reads stored files back;
// - nobody on the link gives the file pairs of a command file written
//   beside the sign (they rename files of the message folder), or the
//   access passwords, which are set on the sign itself (signplayer
//   --hash-password into signplayer.ini).
// The access passwords come from signplayer.ini, section [Access]; a file
// that cannot be read, a password key outside that section, or a line of
// it that is not read as one of its two keys lets no client in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kLimitedAccess = 1;
constexpr uint8_t kFullAccess = 2;
// Above every level a session can be granted: refused on the link.
constexpr uint8_t kNoLinkAccess = 3;

// One code of a table and the level it needs; `Note` says why a code that
// no session may send is refused (null: no note).
struct AccessRule {
  uint8_t Code;
  uint8_t Level;
  const char* Note;
};

// The records of a command file ("Control.cmd") the sign runs, in code
// order.
const std::vector<AccessRule>& CommandFileAccessTable();
// The requests of the command mode (a data packet that holds no file), in
// code order.
const std::vector<AccessRule>& RequestAccessTable();
// The control messages (packet -2) once the wake-up was accepted, in code
// order.
const std::vector<AccessRule>& SessionMessageAccessTable();

// The level each code needs, from its table; kNoLinkAccess for a code the
// table does not hold.
uint8_t ControlCodeAccessLevel(uint8_t code);
uint8_t RequestAccessLevel(uint8_t code);
uint8_t SessionMessageAccessLevel(uint8_t code);
// The level a received file needs, by its upper-cased bare name.
uint8_t ReceivedFileAccessLevel(const std::string& upperName);

// The reason sent with a refusal: "[sign] <what> needs full access..." for
// a code of level 2, "[sign] <what> is not taken over the link..." (with
// the code's note) for one no session may send.
std::string AccessRefusal(const std::string& what, uint8_t needed, const char* note = nullptr);
// The note of a command-file code, or null.
const char* ControlCodeNote(uint8_t code);

// The password hashes of the sign's settings file (signplayer.ini of the
// program folder). Both empty: no password is asked for. When the file
// cannot be read, a FullPassword or LimitedPassword key stands outside
// [Access] or is given twice, or a line of [Access] is not read as one of
// these two keys (nor a comment), the passwords are unknown and no client is let in (the full
// hash is then one that no password matches). Each of these is logged,
// and so is a sign with a limited password only, which never grants full
// access.
struct AccessPasswords {
  std::string FullHash;
  std::string LimitedHash;
};
AccessPasswords ReadAccessPasswords(const std::string& iniPath);
// The full-access hash of a sign that lets nobody in.
extern const char kNoClientHash[];
