#pragma once
// ELogoManager: the message's logo table. 255 slots, each an opened sign
// image file (ELogoFile) with the pictures the message's text uses. A logo
// cell of the text names its picture by slot and entry.
//
// Stream inside the message file (little-endian):
//   u16 n (highest non-empty slot + 1)
//   per slot 0..n-1:
//     i16 -1 for an empty slot or one whose file has no picture in use, or
//     i16 slot, char[260] path (NUL-ended; 80 bytes in old message files),
//     u16 entry count, the same u16 again, then per entry:
//       i16 -2 for an entry not in use, or
//       i16 entry, char[8] name, i16 use count, i16 -1
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/logo_file.h"

class TStream;

constexpr int32_t kLogoSlotCount = 255;
constexpr int32_t kLogoPathLength = 260;
constexpr int32_t kOldLogoPathLength = 80;

// The coded text of one frame as the purge sees it: the frame's type byte
// and its sign code text (ending with 13). The frame list hands these in.
struct TLogoTextRef {
    uint8_t frameType = 0;
    const uint8_t* text = nullptr;
    size_t size = 0;
};

class ELogoManager {
public:
    ELogoManager();
    // Copies the other's table through its stream form.
    ELogoManager(const ELogoManager& other);
    ELogoManager& operator=(const ELogoManager&) = delete;
    ~ELogoManager();

    void Clear();
    // Find the slot of the file (exact path text) or open the file in the
    // first empty slot; enter one use of the picture there. Returns the
    // slot, or -1 when all 255 slots are used or the file's table is full.
    int32_t UsePictureByName(const std::string& path, const char* name);
    int32_t UsePictureByNumber(const std::string& path, int32_t n);
    int32_t FindFile(const std::string& path) const;
    // The decoded picture of a slot's entry; nullptr for an empty slot.
    const TBitmap* GetPicture(int32_t slot, int32_t entry);
    // The file of a slot, nullptr when empty or out of range.
    ELogoFile* File(int32_t slot) const;
    int32_t SlotCount() const;

    void SaveToStream(TStream& stream) const;
    // Replaces the table with the stream's. Raises EReadError for a slot
    // index of 255 or more and for a stream that ends early.
    void LoadFromStream(TStream& stream);

    // Lowers the use counts to the logo references of the given texts and
    // deletes files with no picture left in use. Graphic (240) and call
    // (238) frames are not looked at.
    void PurgeUnusedPictures(const std::vector<TLogoTextRef>& frames);
    // Adds the logo references (code 5: slot, entry) of one sign code text
    // to counts[slot][entry].
    static void CountLogoReferences(const uint8_t* text, size_t size,
                                    std::vector<std::array<int32_t, kPictureTableSize>>& counts);

    int16_t currentFile = 0;
    int16_t currentPicture = 0;

private:
    [[nodiscard]] int32_t OpenSlot(const std::string& path);
    // Makes (slot, entry) the current picture; the slot, or -1 for entry -1.
    int32_t Entered(int32_t slot, int32_t entry);
    std::array<std::unique_ptr<ELogoFile>, kLogoSlotCount> files;
};
