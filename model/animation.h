#pragma once
// Animations of a message: an animation (ANIMA) is a list of steps (CAN),
// each of which plays a run of pictures from one sign image file while the
// picture travels from a start point to an end point. The message keeps its
// animations in one EAnimList of 255 slots; an animation cell of the text
// names a slot. An animation is either kept in the message or refers to an
// external "zani" file that packs the record with its picture files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"

class TFileContainer;

constexpr uint32_t kAnimaOwnTag = 0xF5F5F5F5;       // kept in the message
constexpr uint32_t kAnimaExternalTag = 0xF6F6F6F6;  // refers to a "zani" file
constexpr int kCanRecordSize = 370;
constexpr int kCanOldRecordSize = 110;  // messages without long logo names
constexpr int kMaxAnimaSteps = 11;
constexpr int kAnimListSlots = 255;

// One step: 370 bytes in the files, little-endian:
//   0 char[71] folder, 71 char[9] base name, 80..83 two zero int16,
//   84 uint16 transparent colour index, 86..89 two zero int16,
//   90 first picture (1 = the file's first), 92 last picture,
//   94/96 start x/y, 98/100 end x/y, 102/104 horizontal/vertical step,
//   106 uint32 zero, 110 char[260] full path of the picture file.
// Points are the lower-left corner of the picture, y upward from the sign's
// bottom row.
struct CAN {
    std::string folder;    // at most 70 characters
    std::string baseName;  // at most 8 characters
    int16_t reserved80 = 0;
    int16_t reserved82 = 0;
    uint16_t transparent = 6;  // 0xFFFF means none
    int16_t reserved86 = 0;
    int16_t reserved88 = 0;
    int16_t firstPicture = 0;
    int16_t lastPicture = 0;
    int16_t startX = 0;
    int16_t startY = 0;
    int16_t endX = 0;
    int16_t endY = 0;
    int16_t hStep = 0;
    int16_t vStep = 0;
    uint32_t reserved106 = 0;
    std::string path;  // at most 259 characters

    void SaveToStream(TStream& stream) const;
    // Reads one step record: 370 bytes, or 110 bytes of the old kind, whose
    // path is made from the folder, the base name and the animation picture
    // extension (PictureExt).
    void LoadFromStream(TStream& stream, bool longForm = true);
};

struct ANIMA {
    int16_t stepCount = 0;
    int16_t speed = 1;        // 1 to 10
    int16_t pointColour = 6;  // 16 on colour mode 9 signs; both mean none
    int16_t wait = 0;         // 0 to 5
    int16_t viewX1 = 0;
    int16_t viewY1 = 0;
    int16_t viewX2 = 0;
    int16_t viewY2 = 0;
    int16_t repeat = 1;  // 1 to 10
    uint32_t tag = kAnimaOwnTag;
    std::string fileName;  // external animations only
    std::vector<std::unique_ptr<CAN>> steps;

    // The defaults, with the whole sign as viewport.
    ANIMA();
    ANIMA(const ANIMA& other) : ANIMA() { Assign(other); }
    ANIMA& operator=(const ANIMA& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    void ClearSteps();
    void Assign(const ANIMA& other);
    // Appends a copy while fewer than 11 steps are there; returns the new
    // step count, or -1.
    int AddStep(const CAN& step);
    void DeleteStep(int index);

    void SaveToStream(TStream& stream) const;
    // Reads an animation record; a record without tag (old messages) is
    // taken as one kept in the message. Raises EReadError for a step count
    // that the record cannot hold.
    void LoadFromStream(TStream& stream, bool longForm = true);
};

class EAnimList {
public:
    // Appends while fewer than 255 slots exist, else fills the first empty
    // slot; returns the slot, or -1 when all 255 are taken. The list takes
    // ownership.
    int Add(std::unique_ptr<ANIMA> animation);
    void Remove(const ANIMA* animation);
    void Delete(int index);
    int Count() const;
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    ANIMA* Items(int index) const;
    void Clear() { slots_.clear(); }

    // Always 255 slot records: int16 slot index + record, or int16 -1.
    void SaveToStream(TStream& stream) const;
    void LoadFromStream(TStream& stream, bool longForm = true);

private:
    std::vector<std::unique_ptr<ANIMA>> slots_;
};

// Reads the 255 slot records of an animation list, handing each animation
// to the callback as it is read (so a reader of a damaged file keeps the
// ones before the damage). Stream errors reach the caller.
void ReadAnimationSlots(TStream& stream, bool longForm,
                        const std::function<void(int slot, std::unique_ptr<ANIMA> animation)>& take);

// "zani" animation files (.ZAN):
//   "zani", uint32 length of the packed data, uint32 CRC-32 of every byte
//   from offset 12, then the packed data compressed with zlib.
// The packed data is "FILE", a file container with the step pictures and
// the animation record. A file starting with "FILE" is the packed data
// itself.

// Writes the animation with the pictures of its steps, read through the
// current file source (the message's container, else the disk). Returns the
// step pictures found nowhere, which the file lacks. Raises EWriteError
// when the file cannot be written. The file is the operator's, asked about
// before (the user-file road's WriteConfirmedUserFile).
std::vector<std::string> WriteAnimationFile(const std::string& path, const ANIMA& animation);

// Reads a "zani" or "FILE" file into animation and container. On failure
// returns false with the operator's message in error: "%s is not exist..."
// for a missing file, "CRC check error!!" for a damaged one.
[[nodiscard]] bool ReadAnimationFile(const std::string& path, ANIMA& animation, TFileContainer& container,
                       std::string& error);
