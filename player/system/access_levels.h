// Who may do what to the sign. A client is granted a level by the password
// exchange of its wake-up: full access (2) when the sign has no passwords
// or the full-access password was given, limited access (1) for the
// limited-access password. The sign checks every command and request
// against the level itself:
// - limited access sends messages, sequences, fonts, animations and
//   videos, sends schedule blocks (play lists 1 and 2), plays a file a
//   number of times and asks for the status; it reads what the sign shows
//   (play information, sign information, logs, folder and play-list
//   listings, the stored schedules, file stamps, the live view);
// - full access also sets the geometry, the clock, the brightness, the
//   on/off, reboot and limiter schedules, the network, the sign type and
//   size, the sign ID and the global variables, sends the firmware package
//   and runs, reboots, erases, stops or debugs the sign, deletes its files
//   and reads stored files back.
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t kLimitedAccess = 1;
constexpr uint8_t kFullAccess = 2;

// The level a record of a command file needs, and the check of a whole
// file: ControlCodeAccessLevel and FirstRefusedControlCode
// (control_commands.h).
// The level a request of the command mode (a data packet that holds no
// file) needs.
uint8_t RequestAccessLevel(uint8_t code);
// The level a control message (packet -2) needs once the wake-up was
// accepted.
uint8_t SessionMessageAccessLevel(uint8_t code);
// The level a received file needs, by its upper-cased bare name.
uint8_t ReceivedFileAccessLevel(const std::string& upperName);

// The reason sent with a refusal: "[sign] <what> needs full access...".
std::string FullAccessRefusal(const std::string& what);
