#pragma once
// The sign image file: up to 255 named pictures of one colour kind.
//
//   offset 0    u16 kind code (92, 94, 96, 98, 99 or 100)
//   offset 2    126 reserved bytes, zero when written, skipped when read
//   offset 128  picture records up to the end of the file (no count):
//                 char[8] name (NUL-padded; no NUL when 8 characters)
//                 u16 width, u16 height, u16 plane size
//                 pixel data: planes x plane size bytes (kind 100: 4 x)
//
// Kinds: 92/94 two bit planes, 96/98 four bit planes, 99 one byte per pixel
// (a colour-table index), 100 four bytes per pixel (a Windows colour
// 0x00BBGGRR). 94, 98, 99 and 100 are scrambled.
//
// Bit planes: height rows of ceil(width / 8) bytes, leftmost pixel in bit
// 0x80. Plane 0 is the most significant bit of a pixel's value: two planes
// give v = 2 p0 + p1, four planes v = 8 p0 + 4 p1 + 2 p2 + p3.
//
// Scrambling: every byte of plane i is XORed with kScrambleKeys[i]; kinds 99
// and 100 XOR their whole pixel data with kScrambleKeys[0]. Record headers
// are never scrambled. The four key bytes are 0x4E, 0x56, 0x58, 0x21; the
// graphic creator, the composer's readers and export, and the player must
// all use exactly these values.
#include <cstdint>
#include <string>
#include <vector>

class TStream;

enum : uint16_t {
    kImagePlanes2 = 92,
    kImagePlanes2Scrambled = 94,
    kImagePlanes4 = 96,
    kImagePlanes4Scrambled = 98,
    kImageIndexed = 99,
    kImageTrueColour = 100,
};

// The one set of scrambling bytes, by plane index.
constexpr uint8_t kScrambleKeys[4] = {0x4E, 0x56, 0x58, 0x21};

constexpr int32_t kImageFileHeaderSize = 128;
constexpr int32_t kPictureHeaderSize = 14;
constexpr int32_t kMaxPicturesPerFile = 255;
constexpr int32_t kMaxPlaneSize = 65535;

// What a kind code stands for.
struct TImageKind {
    int16_t kind = 0;        // 2 or 4 planes, 1 byte per pixel, 100 colours
    bool scrambled = false;
    int32_t dataFactor = 0;  // data bytes = plane size x dataFactor
};

// False for a code that is no sign image file.
[[nodiscard]] bool ImageKindFromCode(uint16_t code, TImageKind& kind);
// The bytes of one plane of a width x height picture in a file of the kind
// (2 or 4 planes: rows of ceil(width / 8) bytes; else one unit a pixel). A
// record holds a picture only when this is at most kMaxPlaneSize.
int64_t PicturePlaneSize(const TImageKind& kind, int32_t width, int32_t height);

// Undoes (or applies; XOR is its own inverse) the scrambling of one
// record's pixel data of the given kind (2, 4, 1 or 100). data holds
// plane size x dataFactor bytes.
void XorPictureData(uint8_t* data, size_t planeSize, int16_t kind);

// One record header as read from a file.
struct TPictureHeader {
    std::string name;  // up to 8 characters
    uint16_t width = 0, height = 0, planeSize = 0;
    int64_t position = 0;  // offset of the record in the file
    int64_t dataSize = 0;  // bytes of pixel data after the header
};

// Reads the record header at pos from a file image. False when the header
// or the record's data does not fit inside the file.
[[nodiscard]] bool ReadPictureHeader(const std::vector<uint8_t>& file, int64_t pos, int32_t dataFactor, TPictureHeader& header);

// Why a file image is not a whole sign picture file, "" when it is: a
// known kind code, the header, and records to the end of the file, each
// whole and each picture no larger than its data (a file of no picture is
// whole, and so is a picture of no data: a message's copy of a file keeps
// only the pictures it uses).
[[nodiscard]] std::string ImageFileDamage(const std::vector<uint8_t>& file);

// The bit of pixel x in row y of one plane (row bytes per row), or 0 when
// it lies outside the plane.
inline int PlaneBit(const uint8_t* plane, size_t planeSize, int32_t x, int32_t y, int32_t rowBytes) {
    const size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8;
    return at < planeSize && (plane[at] & (0x80 >> (x % 8))) ? 1 : 0;
}

// A picture to be written: one value per pixel, rows from the top. For the
// plane kinds a value is the plane value v (0..3 or 0..15), for kind 99 a
// colour-table index, for kind 100 a Windows colour.
struct TImagePicture {
    std::string name;
    uint16_t width = 0, height = 0;
    std::vector<uint32_t> values;
};

// Writes a whole image file of the given kind code. Throws EWriteError for
// an unknown code, more than 255 pictures, a picture whose plane would not
// fit the 16-bit plane size, or a value count that does not match the size.
void WriteImageFile(TStream& stream, uint16_t code, const std::vector<TImagePicture>& pictures);

// The plane value the graphic creator stores for a colour code of a colour
// mode: mode 4 the code itself (0..3); mode 2 lit (code 1) as plane 0 only,
// value 2; mode 9 the nine colours 0..8 as 0, 8, 10, 4, 5, 12, 14, 13, 15.
uint32_t PlaneValueForColourCode(uint8_t colourMode, uint32_t code);
