#pragma once
// The checks a line's function-code string must pass before the function
// dialog stores it, and the spelled-out form the dialog shows beside it.
#include <string>
#include <vector>

// The largest count a letter accepts (after '&' when special).
int FunctionCountLimit(char letter, bool special, bool oneLineSign);

// "" when the string passes, else the operator's message:
// "Oops! wrong function codes...[%c]", "Oops! function code first..." or
// "Oops! wrong speed setting...[%c]".
[[nodiscard]] std::string CheckFunctionString(const std::string& text, int signLines);

// One entry of a function string as the box and the dialog show it.
struct TFunctionEntry {
    std::string name;    // the letter's name (its special name after '&')
    int count = 1;       // the count, 1 without digits
    std::string digits;  // the digits as written
};
// The entries up to the end or the first one that does not read.
std::vector<TFunctionEntry> ReadFunctionEntries(const std::string& text);
