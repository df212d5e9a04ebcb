// Function codes of a frame's code text: a letter (or '&' and a letter for
// an extended code) and an optional decimal count (1 when absent).
#pragma once

#include <cstdint>

// Parses one code at `text`; returns the position after it, or null when no
// code starts there (a digit, the end of the text, or '&' at the end).
const char* ParseFunctionCode(const char* text, char* letter, int32_t* count);
