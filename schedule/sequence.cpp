/*
 * Stores a sequence as an 8-byte marker, its name, an int32 item count and each item, and reads it
 * back only whole. GetSequenceName reads just the name from stored text, giving "..." for anything
 * not a sequence or a damaged name.
 */
#include "schedule/sequence.h"

#include <cstring>

#include "schedule/stored_name_private.h"

namespace {
const char kSequenceMagic[] = "~~~SEQ~~";
}

bool IsSequenceData(const std::string& text) { return text.compare(0, 8, kSequenceMagic) == 0; }

std::string ReadStoredName(const std::string& text) {
    // Shorter than the marker plus the name's 4-byte length: no name to read.
    if (text.size() < 12) return "...";
    uint32_t length = 0;
    // Builds the length from bytes 8 to 11, least significant first: bytes 05 00 00 00 give 5.
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<uint8_t>(text[8 + i]);
    // The size is at least 12 here, so the subtraction cannot wrap; an empty name or one running
    // past the text gives "...".
    if (length == 0 || length > text.size() - 12) return "...";
    return text.substr(12, length);
}

std::string GetSequenceName(const std::string& text) {
    if (!IsSequenceData(text)) return "...";
    return ReadStoredName(text);
}

void TSequence::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw ESequenceError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TSequence::GetItem(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

void TSequence::SetItem(int index, const std::string& item) {
    CheckIndex(index);
    items_[static_cast<size_t>(index)] = item;
}

void TSequence::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TSequence::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(kSequenceMagic, 8);
    stream.WriteString32(Name);
    stream.WriteI32(Count());
    for (const std::string& item : items_) stream.WriteString32(item);
}

std::string TSequence::SaveToString() const {
    TMemoryStream ms;
    SaveToStream(ms);
    return std::string(ms.Bytes().begin(), ms.Bytes().end());
}

void TSequence::LoadFromStream(TStream& stream) {
    char magic[8];
    if (stream.Read(magic, 8) != 8 || std::memcmp(magic, kSequenceMagic, 8) != 0)
        throw ESequenceError("Not a Sequenec error!!");
    try {
        std::string name = stream.ReadString32();
        int32_t count = stream.ReadI32();
        // Each item needs at least its 4-byte length.
        if (count < 0 || count > stream.Remaining() / 4) throw EReadError("bad item count");
        std::vector<std::string> items;
        items.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) items.push_back(stream.ReadString32());
        // Assigned only after every item was read, so a damaged stream leaves the name and items
        // unchanged.
        Name = std::move(name);
        items_ = std::move(items);
    } catch (const EReadError&) {
        throw ESequenceError("The sequence data are damaged");
    }
}

void TSequence::LoadFromString(const std::string& text) {
    TMemoryStream ms(std::vector<uint8_t>(text.begin(), text.end()));
    LoadFromStream(ms);
}
