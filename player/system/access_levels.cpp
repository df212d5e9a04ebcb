#include "player/system/access_levels.h"

uint8_t RequestAccessLevel(uint8_t code) {
  switch (code) {
    case 15:  // the brightness table
    case 34:  // a stored file opened for reading
    case 37:  // a stored file deleted
      return kFullAccess;
    default:
      return kLimitedAccess;
  }
}

uint8_t SessionMessageAccessLevel(uint8_t code) {
  return code == 8 ? kFullAccess : kLimitedAccess;  // 8 sets the clock
}

uint8_t ReceivedFileAccessLevel(const std::string& upperName) {
  // The firmware package runs as the sign's system at the next upgrade.
  return upperName == "UPDATESIGN.TAR" ? kFullAccess : kLimitedAccess;
}

std::string FullAccessRefusal(const std::string& what) { return "[sign] " + what + " needs full access..."; }
