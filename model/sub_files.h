#pragma once
// ESubFileList: the call targets of a message. At most 50 slots, each a
// sub-file name (at most 8 characters) and a use count; a call cell (code
// 14) names a slot by its index.
//
// Table in the message file, one record per slot in slot order: a used
// slot is uint16 slot index, 9 name bytes (NUL-padded), uint16 use count;
// an empty slot is uint16 0xFFFF alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStream;

struct ESubFile {
    std::string name;  // at most 8 characters
    uint16_t useCount = 0;
};

class ESubFileList {
public:
    static constexpr int kMaxSlots = 50;

    void Clear() { slots_.clear(); }
    // Appends while fewer than 50 slots exist, else fills the first empty
    // slot; -1 when all 50 are used. Returns the slot.
    int Add(const ESubFile& entry);
    // Used slots.
    int Count() const;
    // Slots, used or empty (the records of the table).
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    // The entry of a slot; null for an empty slot or one out of range.
    ESubFile* Items(int index) const;
    void Delete(int index);
    // The first slot whose name equals the name exactly, else a new slot
    // with the name (first 8 characters) and use count 1; -1 when full.
    int FindOrAdd(const std::string& name);
    // Takes the number of calls of each slot (index = slot): a slot that
    // nothing calls is freed, the others keep that count as their use
    // count. Empty slots at the end are dropped, so that a freed slot is
    // written as no record at all when nothing follows it.
    void KeepUses(const std::vector<int>& uses);

    void SaveToStream(TStream& stream) const;
    // Appends one slot per record. Raises EReadError when the stream ends
    // early.
    void LoadFromStream(TStream& stream, int count);

private:
    std::vector<std::unique_ptr<ESubFile>> slots_;
};
