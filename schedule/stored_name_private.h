#pragma once
// The stored name of the serialised lists kept in schedule entries
// (sequences and token lists); used by this library's own files.
#include <string>

// The name whose int32 length stands at offset 8 of a serialised list and
// whose bytes start at offset 12; "..." when it is empty or cut short.
std::string ReadStoredName(const std::string& text);
