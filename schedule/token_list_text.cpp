/*
 * Tells a serialised token list from a file path by its eight-byte magic, and reads the stored
 * name only from a "~~~TOKE2" text.
 */
#include "schedule/token_list_text.h"

#include "schedule/stored_name_private.h"

bool IsTokenListData(const std::string& text) {
    return text.compare(0, 8, "~~~TOKEN") == 0 || text.compare(0, 8, "~~~TOKE2") == 0;
}

std::string GetTokenListName(const std::string& text) {
    if (text.compare(0, 8, "~~~TOKE2") != 0) return "...";
    return ReadStoredName(text);
}
