/*
 * Keeps a message's call-target slots as a vector of owned entries, where a null pointer marks an
 * empty slot, so slot indexes stay fixed when entries are freed. Add and FindOrAdd cut names to 8
 * characters and reuse empty slots only once 50 slots exist. KeepUses frees uncalled slots and
 * trims trailing empty ones. SaveToStream and LoadFromStream write and read one record per slot in
 * slot order.
 */
#include "model/sub_files.h"

#include <algorithm>
#include <cstring>

#include "base/stream.h"

namespace {
constexpr uint16_t kEmptySlot = 0xFFFF;
// Name field width on disk: at most 8 characters and at least one zero byte after them.
constexpr int kNameBytes = 9;
}  // namespace

int ESubFileList::Add(const ESubFile& entry) {
    auto copy = std::make_unique<ESubFile>(entry);
    if (copy->name.size() > kNameBytes - 1) copy->name.resize(kNameBytes - 1);
    // Appending comes first, so an empty slot is reused only once 50 slots exist: with slots 0..9
    // and slot 3 freed, the next Add returns 10, not 3.
    if (SlotCount() < kMaxSlots) {
        slots_.push_back(std::move(copy));
        return SlotCount() - 1;
    }
    for (int i = 0; i < kMaxSlots; ++i) {
        if (!slots_[static_cast<size_t>(i)]) {
            slots_[static_cast<size_t>(i)] = std::move(copy);
            return i;
        }
    }
    return -1;
}

int ESubFileList::Count() const {
    int n = 0;
    for (const auto& slot : slots_) n += slot ? 1 : 0;
    return n;
}

ESubFile* ESubFileList::Items(int index) const {
    if (index < 0 || index >= SlotCount()) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
}

void ESubFileList::Delete(int index) {
    if (index >= 0 && index < SlotCount()) slots_[static_cast<size_t>(index)].reset();
}

int ESubFileList::FindOrAdd(const std::string& name) {
    // The lookup compares the cut name, so a name longer than 8 characters finds the entry stored
    // under its first 8.
    std::string key = name.substr(0, kNameBytes - 1);
    for (int i = 0; i < SlotCount(); ++i) {
        const ESubFile* slot = slots_[static_cast<size_t>(i)].get();
        if (slot && slot->name == key) return i;
    }
    return Add(ESubFile{key, 1});
}

void ESubFileList::KeepUses(const std::vector<int>& uses) {
    for (int i = 0; i < SlotCount(); ++i) {
        auto& slot = slots_[static_cast<size_t>(i)];
        if (!slot) continue;
        // Slots past the end of uses count as uncalled and are freed; counts above 65535 are held
        // at 65535 to fit the 16-bit field (70000 gives 65535).
        const int n = i < static_cast<int>(uses.size()) ? uses[static_cast<size_t>(i)] : 0;
        if (n <= 0)
            slot.reset();
        else
            slot->useCount = static_cast<uint16_t>(std::min(n, 0xFFFF));
    }
    while (!slots_.empty() && !slots_.back()) slots_.pop_back();
}

void ESubFileList::SaveToStream(TStream& stream) const {
    for (int i = 0; i < SlotCount(); ++i) {
        const ESubFile* slot = slots_[static_cast<size_t>(i)].get();
        if (!slot) {
            stream.WriteU16(kEmptySlot);
            continue;
        }
        // LoadFromStream reads this index but places each record by its order in the stream.
        stream.WriteU16(static_cast<uint16_t>(i));
        char name[kNameBytes] = {};
        std::memcpy(name, slot->name.data(), std::min<size_t>(slot->name.size(), kNameBytes - 1));
        stream.WriteBuffer(name, kNameBytes);
        stream.WriteU16(slot->useCount);
    }
}

void ESubFileList::LoadFromStream(TStream& stream, int count) {
    for (int i = 0; i < count; ++i) {
        uint16_t index = stream.ReadU16();
        if (index == kEmptySlot) {
            // An empty record still takes a slot so that later records keep their indexes; records
            // beyond 50 slots are read and dropped.
            if (SlotCount() < kMaxSlots) slots_.emplace_back();
            continue;
        }
        // One byte longer than the field and zeroed, so the string built from it ends at a zero
        // byte even when all 9 name bytes are non-zero.
        char name[kNameBytes + 1] = {};
        stream.ReadBuffer(name, kNameBytes);
        auto slot = std::make_unique<ESubFile>();
        slot->name = std::string(name);
        slot->useCount = stream.ReadU16();
        if (SlotCount() < kMaxSlots) slots_.push_back(std::move(slot));
    }
}
