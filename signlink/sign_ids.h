#pragma once
// The sign-ID list: a text of single IDs and ranges separated by commas
// ("1,3-5,9"), IDs 0 to 65535; a text that begins with '-' means no IDs.
// Every send and sign command walks it one ID after another.
#include <cstdint>
#include <string>
#include <vector>

class TSignIdList {
public:
    // Parses the text into the list; returns the first ID, or -1 when the
    // list is empty. Throws EConvertError for an item that is not a number
    // (an empty item, a trailing ',' or '-'); the list is then empty.
    int32_t Parse(const std::string& text);
    // The next ID, or -1 after the last one.
    int32_t Next();

    const std::vector<int32_t>& Ids() const { return ids_; }

private:
    std::vector<int32_t> ids_;
    size_t index_ = 0;
};

// The program's list, parsed from ProgramData().SignIdList: the first ID or
// -1. Callers walk it with NextSignId() until -1.
int32_t ParseSignIdList();
int32_t NextSignId();
