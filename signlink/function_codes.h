#pragma once
// The function-code language of a frame line: a run of effect letters, each
// optionally marked as a special function with a leading '&' and followed by
// a decimal count, e.g. "Aw10&F3I". The sign's player reads the same letters.
#include <cstddef>
#include <optional>
#include <string_view>

// One letter of the effect or special-function table.
struct EFunctionLetter {
    char letter;
    const char* name;
};

// The 39 effect letters and the 6 special-function letters, in table order.
constexpr int kEffectCount = 39;
constexpr int kSpecialEffectCount = 6;
extern const EFunctionLetter kEffectTable[kEffectCount];
extern const EFunctionLetter kSpecialEffectTable[kSpecialEffectCount];

// Reads one code starting at position in text. The text ends at its end or
// at its first NUL (function strings are NUL-terminated unless full).
// Returns the position after the code, with letter and count set; for a code
// that begins with '&' letter is the one after it (the caller sees the '&'
// at position, and it may be a digit). Returns nothing, leaving letter and
// count untouched, when the text ends at position, when it begins with a
// digit, or when a '&' ends the text.
// A count without digits is 1; counts that do not fit an int stop at its
// largest value.
[[nodiscard]] std::optional<size_t> ParseFunctionCode(std::string_view text, size_t position, char& letter, int& count);

// Display name of an effect letter, or nullptr when it is none.
const char* EffectName(char letter);
// Display name of a special-function letter (used after '&'), or nullptr.
const char* SpecialEffectName(char letter);
bool IsEffectLetter(char letter);
bool IsSpecialEffectLetter(char letter);
