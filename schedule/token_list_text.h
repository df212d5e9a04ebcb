#pragma once
// Recognising a serialised token list kept whole in a schedule entry's name.
// The token-list classes are in token_list.h; schedule entries, the command
// file and the schedule files only need to tell such a text from a file
// path and to show its stored name.
#include <string>

// True when the text begins with "~~~TOKEN" (older form) or "~~~TOKE2".
bool IsTokenListData(const std::string& text);
// The name stored in a "~~~TOKE2" text: int32 length at offset 8, the bytes
// from offset 12. "..." for an older text, an empty name, or a length that
// runs past the end of the text.
std::string GetTokenListName(const std::string& text);
