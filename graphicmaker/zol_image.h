#pragma once
// The graphic creator's document: an ordered list of named frames, each a
// 32-bit picture (0xAARRGGBB pixels, rows from the top; undrawn pixels are
// opaque black). A frame becomes one picture record of an image file.
//
// Frame stream record (memory only: undo snapshots and list copies),
// little-endian: u32 width, u32 height, 9 name bytes (8 characters and a
// NUL), width x height x 4 pixel bytes. Frame-list stream: u32 count, then
// that many frame records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/bitmap.h"

class TStream;

namespace gm {

// Opaque black: the colour of undrawn pixels.
constexpr uint32_t kBlack32 = 0xFF000000u;
// An image file holds at most this many pictures.
constexpr int32_t kMaxFrames = 255;

class ZolImage {
public:
    // A picture of that size cleared to opaque black, named "LOGO0001".
    ZolImage(int32_t width, int32_t height);
    // A copy of the picture (size and pixels), named "LOGO0001"; a list
    // renames it on adding when the name is taken.
    explicit ZolImage(const TBitmap32& bitmap);
    ZolImage(const ZolImage&) = delete;
    ZolImage& operator=(const ZolImage&) = delete;

    int32_t Width() const { return bitmap_.Width(); }
    int32_t Height() const { return bitmap_.Height(); }
    TBitmap32& Bitmap() { return bitmap_; }
    const TBitmap32& Bitmap() const { return bitmap_; }

    // Copies at most 8 characters and ends them with a NUL.
    void SetName(const std::string& text);
    const char* Name() const { return name_; }
    // True when the first 8 characters of the names are equal.
    bool HasName(const std::string& text) const;

    // True when every pixel is opaque black.
    bool IsEmpty() const;
    // New size; the old content is drawn back at 0,0 (new pixels black).
    void Resize(int32_t width, int32_t height);
    // Takes the other frame's size, name and pixels.
    void Assign(const ZolImage& other);

    void SaveToStream(TStream& stream) const;
    // Reads one frame record. Raises EReadError when the stream ends early
    // (also before the pixels are allocated, for a size larger than what
    // is left in the stream).
    void LoadFromStream(TStream& stream);

    // One code per pixel, rows from the top: the image-file code of the
    // pixel's colour in the current palette. A colour that no entry holds
    // takes the code of the nearest entry.
    std::vector<uint8_t> GetCodes() const;
    // One Windows colour (0x00BBGGRR) per pixel in the same order.
    std::vector<uint32_t> GetColours() const;

private:
    TBitmap32 bitmap_;
    char name_[9] = {};
};

class ZolImageList {
public:
    ZolImageList() = default;
    ZolImageList(const ZolImageList&) = delete;
    ZolImageList& operator=(const ZolImageList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(frames_.size()); }
    // The frame, or nullptr outside 0..Count()-1.
    ZolImage* Item(int32_t index) const;

    // Appends the frame and takes it over; returns its index. Returns -1 and
    // leaves the frame with the caller when 255 frames are held. A frame
    // whose name is held already is renamed with NextFreeName.
    int32_t Add(ZolImage* frame);
    // The same, inserting before index (0..Count()); -1 also for an index
    // outside that range.
    int32_t Insert(int32_t index, ZolImage* frame);
    // A blank frame of that size named with NextFreeName, appended; -1 when
    // the list is full.
    int32_t AddNew(int32_t width, int32_t height);
    // Frees and removes the frame; an index outside the list is ignored.
    void Delete(int32_t index);
    void Clear();

    bool HasName(const std::string& text) const;
    // "LOGO%04d" with the first number from Count()+1 that no frame bears.
    std::string NextFreeName() const;

    void SaveToStream(TStream& stream) const;
    // Clears the list and reads a frame-list stream, without the frame limit
    // and without renaming.
    void LoadFromStream(TStream& stream);
    // Makes this list a deep copy of the other.
    void Assign(const ZolImageList& other);
    // Appends a copy of the frame (size, name, pixels), as it is: without
    // the frame limit and without renaming.
    void AppendCopy(const ZolImage& frame);

private:
    std::vector<std::unique_ptr<ZolImage>> frames_;
};

}  // namespace gm
