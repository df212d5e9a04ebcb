/*
 * Logging, a MAC text check and a red/blue byte swap for pixels.
 */
#include "player/foundation/player_utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void LogPrintf(const char* format, ...) {
  char work[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(work, sizeof work, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the full length it wanted, so a longer message is cut to the 255 characters
  // actually stored.
  size_t length = static_cast<size_t>(n) < sizeof work ? static_cast<size_t>(n) : sizeof work - 1;
  std::fwrite(work, 1, length, stdout);
  std::fflush(stdout);
}

bool IsValidMacAddress(const AnsiString& text) {
  if (text.Length() < 17) return false;
  for (int32_t i = 1; i <= text.Length(); ++i) {
    char c = text[i];
    // The indexes are 1-based, so positions 3, 6, 9 and so on must be ':'; every character of a
    // longer text is checked, and lower-case hex digits are refused.
    if (i % 3 == 0) {
      if (c != ':') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

void SwapRedBlue(void* pixels, int32_t count) {
  uint8_t* p = static_cast<uint8_t*>(pixels);
  // count is in pixels of 4 bytes each; a pixel stored as 10 20 30 40 becomes 30 20 10 40.
  for (int32_t i = 0; i < count; ++i, p += 4) {
    uint8_t t = p[0];
    p[0] = p[2];
    p[2] = t;
  }
}
