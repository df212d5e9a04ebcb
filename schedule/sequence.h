#pragma once
// A sequence: a named list of things to play one after another in one
// schedule entry (message file paths or whole token-list texts). Its
// serialised text is kept whole in the entry's name:
//   "~~~SEQ~~", int32 name length, name, int32 item count,
//   per item int32 length and the bytes.
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"

// Raised when a text is not a sequence or its data end early.
class ESequenceError : public Exception {
public:
    using Exception::Exception;
};

// True when the text begins with "~~~SEQ~~".
bool IsSequenceData(const std::string& text);
// The name stored in a sequence text; "..." when the text is no sequence,
// the stored name is empty, or its length runs past the end of the text.
std::string GetSequenceName(const std::string& text);

class TSequence {
public:
    TSequence() = default;

    std::string Name = "...";

    void Add(const std::string& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raise ESequenceError for an index outside 0 .. Count() - 1.
    const std::string& GetItem(int index) const;
    void SetItem(int index, const std::string& item);
    void Delete(int index);

    void SaveToStream(TStream& stream) const;
    std::string SaveToString() const;
    // Reads the serialised form. A text with another beginning raises
    // "Not a Sequenec error!!"; data that end inside the name, an item or the
    // count raise ESequenceError. On any error the sequence is unchanged.
    void LoadFromStream(TStream& stream);
    void LoadFromString(const std::string& text);

private:
    void CheckIndex(int index) const;
    std::vector<std::string> items_;
};
