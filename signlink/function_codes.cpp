/*
 * Parses the effect codes of a frame line and looks their letters up in two fixed tables.
 * ParseFunctionCode reads one code and returns the position after it, so a caller walks a line by
 * passing each returned position into the next call. The returned letter is then named by
 * EffectName, or by SpecialEffectName when the code began with '&'.
 */
#include "signlink/function_codes.h"

#include <climits>

// Lookups scan in order and take the first match. The same letter may appear in both tables with
// different names, as 'R' and 'F' do.
const EFunctionLetter kEffectTable[kEffectCount] = {
    {'A', "Auto in"},       {'I', "Frame in >>"},   {'T', "Travel in <<"},   {'U', "Scroll up"},
    {'D', "Scroll down"},   {'F', "Full Open"},     {'H', "Half Open"},      {'Z', "Zoom in 1"},
    {'X', "Zoom in 2"},     {'Y', "Zoom in 3"},     {'C', "Zoom in 4"},      {'R', "Rotate H."},
    {'V', "Rotate V."},     {'E', "Peel On <<"},    {'O', "Peel On >>"},     {'K', "Sparkle on"},
    {'P', "Pitch"},         {'L', "Leak"},          {'N', "Fall On"},        {'W', "Weave"},
    {'B', "Blink"},         {'p', "Pause(minutes)"}, {'w', "Wait(second)"},  {'Q', "Pan Down"},
    {'a', "Auto out"},      {'i', "Frame out >>"},  {'t', "Travel out <<"},  {'u', "Shift up"},
    {'d', "Shift down"},    {'f', "Full close"},    {'h', "Half close"},     {'z', "Zoom out 1"},
    {'x', "Zoom out 2"},    {'y', "Zoom out 3"},    {'k', "Sparkle off"},    {'s', "Sink"},
    {'n', "Fall off"},      {'e', "Erase frame"},   {'q', "Pan Up"},
};

const EFunctionLetter kSpecialEffectTable[kSpecialEffectCount] = {
    {'R', "Rainbow effect"}, {'f', "Frame Fade out"}, {'F', "Fill In"},
    {'a', "Animation Loop"}, {'D', "Fade In"},        {'d', "Fade Out"},
};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Taking the array by reference lets the range loop cover exactly N entries without a separate
// count.
template <int N>
const char* FindName(const EFunctionLetter (&table)[N], char letter) {
    for (const EFunctionLetter& entry : table) {
        if (entry.letter == letter) return entry.name;
    }
    return nullptr;
}

}  // namespace

std::optional<size_t> ParseFunctionCode(std::string_view text, size_t position, char& letter, int& count) {
    // The text ends at its end or at its first NUL.
    auto at = [&](size_t i) -> char { return i < text.size() ? text[i] : '\0'; };

    char c = at(position);
    // A code never starts with a digit, since digits belong to the count of the code before it.
    if (c == '\0' || IsDigit(c)) return std::nullopt;
    if (c == '&') {
        // The letter is the character after the '&', a digit too, as the
        // sign reads it; a lone '&' at the end names no function.
        const char next = at(position + 1);
        if (next == '\0') return std::nullopt;
        ++position;
        c = next;
    }
    // Steps past the letter; any count starts here.
    ++position;

    int value = 1;
    if (IsDigit(at(position))) {
        value = 0;
        while (IsDigit(at(position))) {
            const int digit = at(position) - '0';
            // Clamps instead of overflowing: once value is INT_MAX the test stays true, so further
            // digits leave it there. For "w10" the value goes 0, 1, 10 and the position returned
            // is the one after "0".
            value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
            ++position;
        }
    }
    letter = c;
    count = value;
    return position;
}

const char* EffectName(char letter) { return FindName(kEffectTable, letter); }

const char* SpecialEffectName(char letter) { return FindName(kSpecialEffectTable, letter); }

bool IsEffectLetter(char letter) { return EffectName(letter) != nullptr; }

bool IsSpecialEffectLetter(char letter) { return SpecialEffectName(letter) != nullptr; }
