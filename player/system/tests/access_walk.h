// The walk over every code of a command file and every request of the
// command mode that the access tests make, in the sign's tables' terms: a
// whole record of each code the sign runs (so that the check reads past its
// fields as the run does), the request packets with their fields, and the
// refusal the sign gives for a code the session may not send.
#pragma once

#include <map>
#include <set>
#include <string>

#include "player/system/access_levels.h"
#include "player/system/tests/schedule_fixture.h"

namespace access_walk {

// A code no session may send; put behind a record it shows that the check
// read that record whole.
constexpr int kNeverTaken = 14;

// The record of a command-file code; a code without fields stands alone.
// The file pair of code 6 would move the message K.S8B to gone.txt.
inline std::string Record(int code) {
  const std::string entry = Bytes().Entry("A.S8B", 8, 0, 0, 18, 0, 0).str();
  const std::string triggered = Bytes().Entry("A.S8B", 8, 0, 0, 18, 0, 0, 1, 70).str();
  static const std::map<int, std::string> records = {
      {1, "\x01" + entry},
      {3, Bytes().U8(3).I16(80).I16(16).I16(0).I16(0).str()},
      {5, Bytes().U8(5).Str32("A.S8B").I32(2).str()},
      {6, Bytes().U8(6).Str32("K.S8B").Str32("gone.txt").str()},
      {8, Bytes().U8(8).U8(1).F64(45000.5).U8(0).F64(0).U8(0).Raw(std::string(172, '\0')).str()},
      {14, Bytes().U8(14).Str8("a").Str8("b").Str8("c").str()},
      {236, "\xEC" + triggered},
      {237, "\xED" + triggered},
      {238, "\xEE" + entry},
      {241, "\xF1" + std::string(25, '\0')},
      {242, Bytes().U8(242).I32(1).U8(1).U8(3).U8(0).U8(0).str()},
      {243, Bytes().U8(243).I32(1).U8(1).U8(6).U8(0).U8(0).U8(22).U8(0).U8(0).str()},
      {245, Bytes().U8(245).I16(3).str()},
      {246, Bytes().U8(246).I32(1).str()},
      {247, Bytes().U8(247).I32(160).I32(4).str()},
      {248, Bytes().U8(248).Str8("").Str8("").Str8("").Str8("02:4C:19:00:00:02").str()},
      {250, "\xFA" + std::string(12, '\x32')},
      {251, "\xFB\x50"},
      {253, Bytes().U8(253).I16(1).Str32("x").Raw(std::string(8, '\0')).str()},
      {254, Bytes().U8(254).I16(4321).str()},
  };
  auto it = records.find(code);
  return it != records.end() ? it->second : std::string(1, static_cast<char>(code));
}

// The codes after which the run reads nothing more (upgrade, reboot,
// erase, exit).
inline bool Stops(int code) { return code == 9 || code == 12 || code == 244 || code == 255; }

// The code the sign names when it refuses a file holding the record of
// `code`, followed by kNeverTaken when `trailing`. The limiter block is
// read only from a file of its own size: in a longer file its zero bytes
// are taken as codes.
inline int RefusedCode(int code, bool trailing) {
  if (!trailing) return code;
  return code == 241 ? 0 : kNeverTaken;
}

// A request packet with its fields; any other request is its code alone.
// Requests 34 and 37 name the message Movie/K.S8B. Code 1 opens a file
// record, never a request.
inline std::string Request(int code) {
  static const std::map<int, std::string> requests = {
      {7, Bytes().U8(7).I32(3).str()},
      {11, Bytes().U8(11).Str8("A.S8B").str()},
      {15, Bytes().U8(15).U8(30).Raw(std::string(30, '\x10')).str()},
      {28, Bytes().U8(28).I32(0).I16(10).str()},
      {34, Bytes().U8(34).I16(11).Raw("Movie/K.S8B").str()},
      {35, Bytes().U8(35).I32(0).I16(4).str()},
      {37, Bytes().U8(37).I16(11).Raw("Movie/K.S8B").str()},
  };
  auto it = requests.find(code);
  return it != requests.end() ? it->second : std::string(1, static_cast<char>(code));
}

// The levels the sign must give, written here by hand and never read from
// the sign's own tables, so that a level loosened there fails the walks.
// Command-file codes as the scheduler's table of its records gives them;
// the sign's own codes of the composer (241 to 251, 253) need full access;
// a code no session may send is above full access.
inline uint8_t ExpectedCommandLevel(int code) {
  switch (code) {
    case 1: case 2: case 4: case 236: case 237: case 238: case 239:  // schedule blocks
    case 5:   // play a file
    case 13:  // report the status
      return kLimitedAccess;
    case 3:    // display geometry
    case 7:    // delete the files no schedule uses
    case 8:    // clock, date and time zone
    case 9:    // upgrade
    case 12:   // reboot
    case 252:  // LED-driver debug mode
    case 254:  // sign ID
    case 255:  // stop the player
    case 241: case 242: case 243:  // limiter, reboot and on/off schedules
    case 244:  // erase the storage
    case 245: case 246: case 247: case 248:  // temperature offset, sign type and size, network
    case 249: case 250: case 251:  // brightness
    case 253:  // global variable
      return kFullAccess;
    // 6, the file pairs, only beside the sign; 14, the access passwords,
    // set on the sign itself (the scheduler's table gives it full access);
    // 11, the brightness settings record, which the sign does not run (its
    // brightness comes with 249 to 251); and every other code.
    default:
      return kNoLinkAccess;
  }
}

// Requests of the command mode: reading what the sign shows needs limited
// access; the brightness table, reading stored files back and deleting
// them need full access.
inline uint8_t ExpectedRequestLevel(int code) {
  switch (code) {
    case 5: case 7: case 9: case 11: case 13: case 19: case 20: case 27: case 28: case 29: case 35: case 36:
    case 38: case 39: case 255:
      return kLimitedAccess;
    case 15: case 34: case 37:
      return kFullAccess;
    default:
      return kNoLinkAccess;
  }
}

// Control messages after the wake-up: the clock needs full access, the
// session's own messages limited access, and no other code is taken (the
// wake-ups, 6 and 7, start a new session before any level is asked).
inline uint8_t ExpectedSessionMessageLevel(int code) {
  switch (code) {
    case 4: case 15: case 19: case 24: case 25: case 26: case 27: case 31: case 33: case 251: case 254:
      return kLimitedAccess;
    case 8:
      return kFullAccess;
    default:
      return kNoLinkAccess;
  }
}

// The reason the sign sends with the refusal of `what`, which needs
// `needed` (a level above full access: no session may send it).
inline std::string Reason(const std::string& what, uint8_t needed, const char* note) {
  return needed <= kFullAccess ? "[sign] " + what + " needs full access..."
                               : "[sign] " + what + " is not taken over the link" +
                                     (note ? std::string(": ") + note : std::string()) + "...";
}
inline std::string CommandReason(int code) {
  const uint8_t c = static_cast<uint8_t>(code);
  return Reason("Command " + std::to_string(code) + " of Control.cmd", ExpectedCommandLevel(code), ControlCodeNote(c));
}
inline std::string RequestReason(int code) {
  return Reason("Request " + std::to_string(code), ExpectedRequestLevel(code), nullptr);
}

// A file record of the PC's transfer: name, stamp 0, size and bytes, end.
inline std::string FileRecord(const std::string& name, const std::string& data) {
  return Bytes().U8(1).Str8(name).I32(0).U8(2).I32(static_cast<int32_t>(data.size())).Raw(data).U8(3).str();
}

}  // namespace access_walk
