// Small shared helpers of the player: log output, MAC address check, word
// copy and colour byte order.
#pragma once

#include <cstdint>

#include "player/foundation/ansi_string.h"

// printf-style output to standard output (at most 255 characters, no line
// end added), flushed at once.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "00:1A:2B:3C:4D:5E": at least 17 characters, ':' at every third place,
// digits or upper-case 'A' to 'F' elsewhere.
bool IsValidMacAddress(const AnsiString& text);

// Swaps bytes 0 and 2 of each 4-byte pixel.
void SwapRedBlue(void* pixels, int32_t count);
