#pragma once
// The message's table of back logos: picture sequences taken from sign
// image files (kept zlib-packed and reduced to the sign's colours, so that
// the message carries them) and video files (kept by path, decoded on
// demand). Frames name an entry by a 16-bit index, 0xFFFF for none; entries
// are emptied but never removed while a message is open.
//
// Stream block (little-endian, names without terminator):
//   uint16 entry count; per entry: uint16 name length, name, uint8 kind
//   (the name's file colour mode), uint16 picture count (0 for video,
//   kind 240); per picture: uint16 width, uint16 height, uint32 packed
//   size, packed bytes.
// Unpacked pixels run from the top row, left to right: kind 100 four bytes
// per pixel (0x00RRGGBB), every other kind one colour-table index a pixel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "model/bitmap.h"
#include "model/jbitmap.h"
#include "model/video_source.h"

constexpr uint16_t kNoBackLogo = 0xFFFF;

struct BFrameBackLogo {
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t size = 0;          // packed bytes
    std::vector<uint8_t> data;  // a zlib stream of the pixels
};

class TBackLogoList {
public:
    TBackLogoList() = default;
    TBackLogoList(const TBackLogoList&) = delete;
    TBackLogoList& operator=(const TBackLogoList&) = delete;

    // Frees every picture, empties the table and closes every video player.
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }
    std::string Name(int index) const;
    // Gives an entry another name as it stands (its pictures and kind stay):
    // an exported copy of the message names the files beside it.
    void SetName(int index, const std::string& name);
    uint8_t Kind(int index) const;

    // Pictures of an entry, or frames of its video; 0 for 0xFFFF and for an
    // index outside the table.
    int FrameCount(int index);
    // The entry's pictures (still owned by the table).
    void GetEntryPictures(int index, std::vector<const BFrameBackLogo*>& list) const;
    // Draws picture n (modulo the count) of an entry into target at the
    // position code: 0 left, 1 centre, 2 right (all vertically centred),
    // 3 top, 4 bottom (horizontally centred), 5 stretched over the target.
    void DrawPicture(JBitmap& target, int index, int n, int position);
    // The target becomes the picture's size and receives picture n.
    void DrawPictureToBitmap(TBitmap& target, int index, int n);

    // Enters a file: re-reads the entry of the same name, else fills the
    // first emptied slot, else appends.
    uint16_t AddFile(const std::string& path);
    // As AddFile for the back logos of a merged message, keeping copies of
    // the given pictures when the file cannot be read; -1 for an empty path.
    [[nodiscard]] int AddEntryWithPictures(const std::string& path, const std::vector<const BFrameBackLogo*>& pictures);
    // Fills an entry from a file; nothing changes when it does not exist.
    void LoadEntry(int index, const std::string& path);
    // Frees the pictures and empties the name.
    void ClearEntry(int index);
    // The first existing of: the stored name, then its file name in the
    // folders of MergeFileName, CurrentFileName and ProgramFolder; the
    // stored name when none exists.
    std::string ResolveEntryPath(int index) const;

    // The player of the video with the same file name, opened on first use.
    // A video that cannot be opened keeps its closed player, so it is not
    // opened again on every lookup.
    TVideoPlayer* GetVideoPlayer(const std::string& path);
    // Opens a video entry's player again (restarting the video).
    void OpenVideoEntry(int index);

    // The existing file of an entry (picture or video), found as
    // ResolveEntryPath finds it; "" when it is nowhere.
    std::string EntrySourceFile(int index) const;
    // A picture entry whose file is nowhere, rebuilt as a sign image file
    // (code 100 for kind 100, else 99; pictures "LOGO0000", "LOGO0001",
    // ...). Empty for a video, for nothing to give, or for a picture too
    // large for the file's 16-bit plane size.
    std::vector<uint8_t> RebuildEntryFile(int index) const;

    // Whether an entry has a file of its name in folder, and pointing every
    // such entry at it (Save asks first).
    bool HasMovedFiles(const std::string& folder) const;
    void RelocateFiles(const std::string& folder);
    // A message moved with its files finds them beside it: an entry whose
    // own file is gone takes the file of its name in folder; one whose
    // file is still there keeps it.
    void RelocateMissingFiles(const std::string& folder);

    void SaveToStream(TStream& stream) const;
    // Clears the table and reads it; the kind comes from each name. Counts
    // and sizes that run past the end raise EReadError.
    void LoadFromStream(TStream& stream);

    // Unpacks a picture into pixels of Windows colours; false when its data
    // does not unpack to its size.
    [[nodiscard]] static bool UnpackPicture(const BFrameBackLogo& picture, uint8_t kind, JBitmap& out,
                              std::vector<uint8_t>& buffer);

private:
    void Relocate(const std::string& folder, bool onlyMissing);
    struct TEntry {
        std::vector<std::unique_ptr<BFrameBackLogo>> pictures;
        std::string name;
        uint8_t kind = 0;
    };
    struct TPlayerSlot {
        std::string key;  // file name part of the path it was asked for
        std::unique_ptr<TVideoPlayer> player;
    };
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    std::vector<TEntry> entries_;
    std::vector<TPlayerSlot> players_;
};
