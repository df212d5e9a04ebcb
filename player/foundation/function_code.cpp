/*
 * Parses one function code from a frame's code text: an optional '&', one letter, then a decimal
 * count that defaults to 1.
 */
#include "player/foundation/function_code.h"

const char* ParseFunctionCode(const char* text, char* letter, int32_t* count) {
  if (!text || *text == '\0' || (*text >= '0' && *text <= '9')) return nullptr;
  const char* p = text;
  if (*p == '&') {
    ++p;
    if (*p == '\0') return nullptr;
  }
  *letter = *p++;
  if (*p >= '0' && *p <= '9') {
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      // Clamping at each digit keeps a count such as "99999999999" at INT32_MAX instead of
      // overflowing.
      if (value > INT32_MAX) value = INT32_MAX;
      ++p;
    }
    *count = static_cast<int32_t>(value);
  } else {
    *count = 1;
  }
  return p;
}
