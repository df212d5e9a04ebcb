/*
 * Keeps the message's logo table as 255 owned ELogoFile slots. A path gets the first free slot the
 * first time it is used and keeps that slot after that. Each use goes through OpenSlot and then
 * the file's own picture table, and Entered records the slot and entry last entered as the current
 * picture. The table is saved to and loaded from the message stream, and the copy constructor
 * copies through that same form. PurgeUnusedPictures counts the code-5 references in the frames'
 * texts, lowers the use counts to match and drops files that have no picture left in use.
 */
#include "model/logo_manager.h"

#include <cstring>

#include "base/exceptions.h"
#include "base/stream.h"
#include "model/program_data.h"

namespace {

// Operand bytes that follow each code of the sign code text.
size_t OperandWidth(uint8_t code) {
    // Example: code 5 (logo) carries 3 operand bytes, so a scan moves 4 bytes past it. Any code
    // not listed, plain characters included, moves the scan 1 byte.
    switch (code) {
        case 3: case 4: case 6: case 9: case 12: case 15: case 17: return 1;
        case 5: return 3;
        case 14: case 231: return 2;
        case 16: case 18: return 8;
        default: return 0;
    }
}

// Frames of these two types are skipped when logo references are counted.
constexpr uint8_t kFrameGraphic = 240;
constexpr uint8_t kFrameCall = 238;
// The operands of a logo code begin with the slot byte and then the entry byte.
constexpr uint8_t kCodeLogo = 5;
constexpr uint8_t kCodeEnd = 13;

}  // namespace

// Every construction sets the global LongLogoNames to true, copies and temporary tables included.
// A later LoadFromStream therefore reads 260-byte paths unless the caller sets the flag again in
// between.
ELogoManager::ELogoManager() { ProgramData().LongLogoNames = true; }

// SaveToStream writes only files and entries that are in use, so the copy holds just those. The
// delegated constructor sets LongLogoNames, which makes the load read the 260-byte paths that the
// save wrote.
ELogoManager::ELogoManager(const ELogoManager& other) : ELogoManager() {
    TMemoryStream stream;
    other.SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

ELogoManager::~ELogoManager() { Clear(); }

void ELogoManager::Clear() {
    // Releasing each file empties every slot.
    for (auto& f : files) f.reset();
}

int32_t ELogoManager::FindFile(const std::string& path) const {
    // The paths are compared as exact text, so two spellings of one path that differ in case take
    // two slots.
    for (int32_t i = 0; i < kLogoSlotCount; ++i)
        if (files[i] && files[i]->path == path) return i;
    return -1;
}

int32_t ELogoManager::OpenSlot(const std::string& path) {
    int32_t slot = FindFile(path);
    // A path that is already open reuses its slot. Otherwise the first empty slot is taken, and
    // the result is -1 when all 255 slots hold files.
    if (slot >= 0) return slot;
    for (int32_t i = 0; i < kLogoSlotCount; ++i)
        if (!files[i]) {
            files[i] = std::make_unique<ELogoFile>(path);
            return i;
        }
    return -1;
}

int32_t ELogoManager::Entered(int32_t slot, int32_t entry) {
    // An entry of -1 (the file's table is full) leaves the current picture unchanged. A slot that
    // was opened for that use stays open.
    if (entry < 0) return -1;
    currentFile = static_cast<int16_t>(slot);
    currentPicture = static_cast<int16_t>(entry);
    return slot;
}

int32_t ELogoManager::UsePictureByName(const std::string& path, const char* name) {
    const int32_t slot = OpenSlot(path);
    return slot < 0 ? -1 : Entered(slot, files[slot]->UsePictureByName(name));
}

int32_t ELogoManager::UsePictureByNumber(const std::string& path, int32_t n) {
    const int32_t slot = OpenSlot(path);
    return slot < 0 ? -1 : Entered(slot, files[slot]->UsePictureByNumber(n));
}

ELogoFile* ELogoManager::File(int32_t slot) const {
    // Indexes outside 0..254 give nullptr instead of reading past the array.
    return slot >= 0 && slot < kLogoSlotCount ? files[slot].get() : nullptr;
}

const TBitmap* ELogoManager::GetPicture(int32_t slot, int32_t entry) {
    ELogoFile* f = File(slot);
    return f ? f->GetPictureBitmap(entry) : nullptr;
}

int32_t ELogoManager::SlotCount() const {
    // The result is the highest occupied slot + 1, not the number of files. Example: files in
    // slots 0 and 4 give 5.
    for (int32_t i = kLogoSlotCount - 1; i >= 0; --i)
        if (files[i]) return i + 1;
    return 0;
}

void ELogoManager::SaveToStream(TStream& stream) const {
    const int32_t n = SlotCount();
    stream.WriteU16(static_cast<uint16_t>(n));
    for (int32_t slot = 0; slot < n; ++slot) {
        const ELogoFile* f = files[slot].get();
        // A slot with no file, or whose file has no picture in use, is written as -1 and comes
        // back empty after loading.
        if (!f || f->UsedPictureCount() == 0) {
            stream.WriteI16(-1);
            continue;
        }
        stream.WriteI16(static_cast<int16_t>(slot));
        char path[kLogoPathLength] = {};
        // The path is cut to 259 bytes, so the 260-byte field always keeps at least one ending
        // zero byte.
        std::memcpy(path, f->path.data(), std::min<size_t>(f->path.size(), kLogoPathLength - 1));
        stream.WriteBuffer(path, sizeof path);
        // The entry count is written twice. The loader skips the first copy and loops over the
        // second.
        stream.WriteU16(static_cast<uint16_t>(f->entryCount));
        stream.WriteU16(static_cast<uint16_t>(f->entryCount));
        for (int32_t i = 0; i < f->entryCount; ++i) {
            const PictureEntry& e = f->entries[i];
            // Entries with no uses are still written as -2. The loader then reserves an entry for
            // them, so each later entry lands at the index it was saved under.
            if (e.useCount <= 0) {
                stream.WriteI16(-2);
                continue;
            }
            // The index written here is not read back. Entries are rebuilt in stream order, by
            // name.
            stream.WriteI16(static_cast<int16_t>(i));
            stream.WriteBuffer(e.name, 8);
            stream.WriteI16(e.useCount);
            stream.WriteI16(-1);
        }
    }
}

void ELogoManager::LoadFromStream(TStream& stream) {
    // Loading replaces the table and does not merge into it.
    Clear();
    const uint16_t n = stream.ReadU16();
    // The width of the path field depends on the global flag. It must match the file's kind before
    // this call.
    const int32_t pathLength = ProgramData().LongLogoNames ? kLogoPathLength : kOldLogoPathLength;
    for (uint16_t s = 0; s < n; ++s) {
        const int16_t slot = stream.ReadI16();
        if (slot < 0) continue;
        if (slot >= kLogoSlotCount) throw EReadError("Logo table: slot index " + std::to_string(slot) + " out of range");
        std::string field = stream.ReadBytes(pathLength);
        // The field is cut at its first zero byte. Example: "A.LGO" followed by zero bytes becomes
        // the 5-character path.
        field.resize(strnlen(field.c_str(), field.size()));
        files[slot] = std::make_unique<ELogoFile>(field);
        ELogoFile& f = *files[slot];
        stream.ReadU16();
        const uint16_t count = stream.ReadU16();
        for (uint16_t i = 0; i < count; ++i) {
            // An unused entry only reserves a place, so the entries after it keep their saved
            // positions.
            if (stream.ReadI16() < 0) {
                f.ReserveEntry();
                continue;
            }
            char name[9] = {};
            stream.ReadBuffer(name, 8);
            const int16_t uses = stream.ReadI16();
            // UsePictureByName enters one use, and SetUseCount then puts back the stored count. A
            // full table gives -1, and that picture's count is dropped.
            const int32_t entry = f.UsePictureByName(name);
            if (entry >= 0) f.SetUseCount(entry, uses);
            // This skips the trailing -1 field of the entry.
            stream.ReadI16();
        }
    }
}

void ELogoManager::CountLogoReferences(const uint8_t* text, size_t size,
                                       std::vector<std::array<int32_t, kPictureTableSize>>& counts) {
    size_t i = 0;
    // The scan stops at code 13 or at the end of the buffer, stepping over each code's operands.
    // Example: bytes 5,3,7,0,13 add one to counts[3][7], step i from 0 to 4 and stop at the 13.
    while (i < size && text[i] != kCodeEnd) {
        const uint8_t code = text[i];
        const size_t width = OperandWidth(code);
        // A logo code too near the end to hold both slot and entry is skipped. A slot or entry
        // outside the table is also not counted.
        if (code == kCodeLogo && i + 2 < size) {
            const uint8_t slot = text[i + 1], entry = text[i + 2];
            if (slot < kLogoSlotCount && entry < kPictureTableSize) ++counts[slot][entry];
        }
        i += 1 + width;
    }
}

void ELogoManager::PurgeUnusedPictures(const std::vector<TLogoTextRef>& frames) {
    // There is one row of 255 counters for each slot, all starting at zero.
    std::vector<std::array<int32_t, kPictureTableSize>> counts(kLogoSlotCount);
    for (auto& row : counts) row.fill(0);
    for (const TLogoTextRef& f : frames) {
        // Graphic and call frames, and frames without text, add no references.
        if (f.frameType == kFrameGraphic || f.frameType == kFrameCall || !f.text) continue;
        CountLogoReferences(f.text, f.size, counts);
    }
    for (int32_t slot = 0; slot < kLogoSlotCount; ++slot) {
        ELogoFile* f = files[slot].get();
        if (!f) continue;
        for (int32_t e = 0; e < kPictureTableSize; ++e)
            while (counts[slot][e] < f->entries[e].useCount) f->RemoveCode(e);
        // A file with no picture left in use is deleted, and its slot becomes free.
        if (f->UsedPictureCount() == 0) files[slot].reset();
    }
}
