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

// The reason the sign sends with the refusal of `what`, which needs
// `needed` (a level above full access: no session may send it).
inline std::string Reason(const std::string& what, uint8_t needed, const char* note) {
  return needed <= kFullAccess ? "[sign] " + what + " needs full access..."
                               : "[sign] " + what + " is not taken over the link" +
                                     (note ? std::string(": ") + note : std::string()) + "...";
}
inline std::string CommandReason(int code) {
  const uint8_t c = static_cast<uint8_t>(code);
  return Reason("Command " + std::to_string(code) + " of Control.cmd", ControlCodeAccessLevel(c), ControlCodeNote(c));
}
inline std::string RequestReason(int code) {
  return Reason("Request " + std::to_string(code), RequestAccessLevel(static_cast<uint8_t>(code)), nullptr);
}

// A file record of the PC's transfer: name, stamp 0, size and bytes, end.
inline std::string FileRecord(const std::string& name, const std::string& data) {
  return Bytes().U8(1).Str8(name).I32(0).U8(2).I32(static_cast<int32_t>(data.size())).Raw(data).U8(3).str();
}

}  // namespace access_walk
