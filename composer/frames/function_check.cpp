/*
 * Checks a line's function-code string in two passes and turns the string into named entries for
 * display. The first pass in CheckFunctionString rejects any character that is neither a digit nor
 * an effect letter, and any '&' that is not followed by a special effect letter. The second pass
 * walks the string one code at a time through ParseFunctionCode and compares each code's count
 * with FunctionCountLimit. ReadFunctionEntries walks the string the same way, but it stops quietly
 * at the first code that does not parse.
 */
#include "composer/frames/function_check.h"

#include <cctype>

#include "base/text.h"
#include "signlink/function_codes.h"

int FunctionCountLimit(char letter, bool special, bool oneLineSign) {
    // After '&', only R and a allow counts up to 99; every other special letter stops at 9.
    if (special) return letter == 'R' || letter == 'a' ? 99 : 9;
    switch (letter) {
    case 'Q':
    case 'q':
        return 9;
    case 'B':
    case 'p':
    case 'w':
        return 99;
    default:
        // Other letters depend on the sign: a one-line sign caps them at 3 and a taller sign at 9,
        // so "T5" passes on two lines but fails on one.
        return oneLineSign ? 3 : 9;
    }
}

std::string CheckFunctionString(const std::string& text, int signLines) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || IsEffectLetter(c)) continue;
        if (c == '&') {
            if (i + 1 >= text.size()) return Format("Oops! wrong function codes...[%c]", c);
            if (!IsSpecialEffectLetter(text[i + 1])) return Format("Oops! wrong function codes...[%c]", text[i + 1]);
            ++i;
            continue;
        }
        return Format("Oops! wrong function codes...[%c]", c);
    }
    size_t position = 0;
    while (position < text.size()) {
        char letter = 0;
        int count = 0;
        // The '&' is noted before parsing because ParseFunctionCode returns only the letter, and
        // the limit depends on whether that letter was special.
        const bool special = text[position] == '&';
        const auto next = ParseFunctionCode(text, position, letter, count);
        if (!next) return "Oops! function code first...";
        if (count > FunctionCountLimit(letter, special, signLines == 1))
            return Format("Oops! wrong speed setting...[%c]", letter);
        position = *next;
    }
    return "";
}

std::vector<TFunctionEntry> ReadFunctionEntries(const std::string& text) {
    std::vector<TFunctionEntry> entries;
    size_t position = 0;
    while (position < text.size()) {
        char letter = 0;
        int count = 0;
        const bool special = text[position] == '&';
        const auto next = ParseFunctionCode(text, position, letter, count);
        if (!next) break;
        TFunctionEntry entry;
        const char* name = special ? SpecialEffectName(letter) : EffectName(letter);
        entry.name = name ? name : std::string(1, letter);
        entry.count = count;
        for (size_t i = position; i < *next; ++i)
            if (std::isdigit(static_cast<unsigned char>(text[i]))) entry.digits += text[i];
        entries.push_back(entry);
        position = *next;
    }
    return entries;
}
