/*
 * Defines the refusal and error texts the player answers the PC with.
 */
#include "player/system/link_control.h"

namespace link_control {
const char kHardIdRefused[] = "[sign] Hard ID not accepted !!";
const char kWrongIdRefused[] = "[sign] Wrong Sign ID !!";
const char kPasswordError[] = "[sign] Password error...";
const char kErrorTitle[] = "ERROR";
}  // namespace link_control
