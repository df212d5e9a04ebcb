/*
 * Reads, checks and writes sign image files. A kind code gives the plane count, the scrambling and
 * the data factor, and these size each record's pixel data. ImageFileDamage walks the records with
 * ReadPictureHeader and PicturePlaneSize. WriteImageFile packs pixel values into planes or bytes,
 * then scrambles them with XorPictureData, the same XOR that undoes scrambling on reading.
 */
#include "model/image_format.h"

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/stream.h"
#include "model/palettes.h"

// Only these six codes give a kind. Kinds 99 and 100 are scrambled whatever their code, and kind
// 100 carries four data bytes per plane-size unit.
bool ImageKindFromCode(uint16_t code, TImageKind& kind) {
    switch (code) {
        case kImagePlanes2: kind = {2, false, 2}; return true;
        case kImagePlanes2Scrambled: kind = {2, true, 2}; return true;
        case kImagePlanes4: kind = {4, false, 4}; return true;
        case kImagePlanes4Scrambled: kind = {4, true, 4}; return true;
        case kImageIndexed: kind = {1, true, 1}; return true;
        case kImageTrueColour: kind = {100, true, 4}; return true;
        default: return false;
    }
}

void XorPictureData(uint8_t* data, size_t planeSize, int16_t kind) {
    // Byte kinds XOR every byte with the first key. Kind 100 covers planeSize x 4 bytes, one
    // four-byte colour per pixel.
    if (kind == 1 || kind == 100) {
        const size_t n = planeSize * (kind == 100 ? 4 : 1);
        for (size_t i = 0; i < n; ++i) data[i] ^= kScrambleKeys[0];
        return;
    }
    // Plane kinds XOR each plane with its own key: with four planes of 10 bytes, bytes 0-9 use key
    // 0 and bytes 30-39 use key 3.
    for (int p = 0; p < kind && p < 4; ++p)
        for (size_t i = 0; i < planeSize; ++i) data[p * planeSize + i] ^= kScrambleKeys[p];
}

bool ReadPictureHeader(const std::vector<uint8_t>& file, int64_t pos, int32_t dataFactor, TPictureHeader& h) {
    const int64_t size = static_cast<int64_t>(file.size());
    if (pos < 0 || pos + kPictureHeaderSize > size) return false;
    const uint8_t* p = file.data() + pos;
    // The name stops at the first NUL within 8 bytes, so an 8-character name needs none.
    h.name.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 8));
    h.width = static_cast<uint16_t>(p[8] | (p[9] << 8));
    h.height = static_cast<uint16_t>(p[10] | (p[11] << 8));
    h.planeSize = static_cast<uint16_t>(p[12] | (p[13] << 8));
    h.position = pos;
    // A plane size of 30 in a four-plane file gives 120 data bytes. The result is false when these
    // run past the end, though h is filled either way.
    h.dataSize = static_cast<int64_t>(h.planeSize) * dataFactor;
    return pos + kPictureHeaderSize + h.dataSize <= size;
}

int64_t PicturePlaneSize(const TImageKind& kind, int32_t width, int32_t height) {
    // Negative sizes count as 0. A 10 x 3 picture takes 2 bytes a row in a plane kind, 6 in all,
    // and 30 units otherwise.
    const int64_t w = std::max(width, 0), h = std::max(height, 0);
    return (kind.kind == 2 || kind.kind == 4) ? (w + 7) / 8 * h : w * h;
}

std::string ImageFileDamage(const std::vector<uint8_t>& file) {
    TImageKind kind;
    if (file.size() < 2 || !ImageKindFromCode(static_cast<uint16_t>(file[0] | (file[1] << 8)), kind))
        return "it is not a sign picture file";
    const int64_t size = static_cast<int64_t>(file.size());
    if (size < kImageFileHeaderSize) return "it ends in its header";
    int64_t pos = kImageFileHeaderSize;
    int pictures = 0;
    // A file of exactly the header holds no pictures and is whole. The count rises before each
    // header is read, so messages number pictures from 1.
    while (pos < size) {
        ++pictures;
        TPictureHeader h;
        if (!ReadPictureHeader(file, pos, kind.dataFactor, h))
            return "picture " + std::to_string(pictures) + " is cut short";
        // This is checked after the header is read, so a 256th record is reported as too many only
        // when it is itself whole.
        if (pictures > kMaxPicturesPerFile) return "it holds more than 255 pictures";
        // A picture of plane size 0 is one a message left out of its copy
        // of the file (it keeps its name and size, and no pixels): whole.
        if (h.planeSize != 0 && PicturePlaneSize(kind, h.width, h.height) > h.planeSize)
            return "picture " + std::to_string(pictures) + " (" + h.name + ") is larger than its data";
        pos += kPictureHeaderSize + h.dataSize;
    }
    return std::string();
}

uint32_t PlaneValueForColourCode(uint8_t colourMode, uint32_t code) {
    static const uint32_t nine[9] = {0, 8, 10, 4, 5, 12, 14, 13, 15};
    // Monochrome keeps only bit 0 of the code and lights it as value 2: code 3 gives 2 and code 2
    // gives 0. Nine-colour codes of 9 and above give 0.
    if (colourMode == cmMonochrome) return (code & 1) << 1;
    if (colourMode == cmNineColour) return code < 9 ? nine[code] : 0;
    return code & 3;
}

void WriteImageFile(TStream& stream, uint16_t code, const std::vector<TImagePicture>& pictures) {
    TImageKind kind;
    if (!ImageKindFromCode(code, kind)) throw EWriteError("Unknown image file kind " + std::to_string(code));
    if (pictures.size() > static_cast<size_t>(kMaxPicturesPerFile))
        throw EWriteError("An image file holds at most 255 pictures");
    uint8_t header[kImageFileHeaderSize] = {};
    header[0] = static_cast<uint8_t>(code);
    header[1] = static_cast<uint8_t>(code >> 8);
    stream.WriteBuffer(header, sizeof header);
    for (const TImagePicture& pic : pictures) {
        const size_t pixels = static_cast<size_t>(pic.width) * pic.height;
        if (pic.values.size() != pixels) throw EWriteError("Picture " + pic.name + " has a wrong pixel count");
        const size_t rowBytes = (pic.width + 7u) / 8u;
        const int64_t planeBytes = PicturePlaneSize(kind, pic.width, pic.height);
        // The plane size field is 16 bits, so a larger plane cannot be recorded.
        if (planeBytes > kMaxPlaneSize)
            throw EWriteError("Picture " + pic.name + " is too large for an image file");
        const size_t planeSize = static_cast<size_t>(planeBytes);
        std::vector<uint8_t> data(planeSize * kind.dataFactor, 0);
        for (size_t y = 0; y < pic.height; ++y)
            for (size_t x = 0; x < pic.width; ++x) {
                const uint32_t v = pic.values[y * pic.width + x];
                if (kind.kind == 1) {
                    // Byte kinds index by width alone, because each pixel takes one unit and rows
                    // are not padded.
                    data[y * pic.width + x] = static_cast<uint8_t>(v);
                } else if (kind.kind == 100) {
                    for (int b = 0; b < 4; ++b) data[(y * pic.width + x) * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
                } else {
                    // Plane 0 takes the value's top bit. In a four-plane file, v = 5 sets planes 1
                    // and 3, and pixel x = 9 sets bit 0x40 of its row's second byte.
                    for (int p = 0; p < kind.kind; ++p)
                        if (v & (1u << (kind.kind - 1 - p)))
                            data[p * planeSize + y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        // Scrambling comes after packing, and the record header written below stays plain.
        if (kind.scrambled) XorPictureData(data.data(), planeSize, kind.kind);
        char name[8] = {};
        // Longer names are cut to 8 characters; the zeroed array NUL-pads shorter ones.
        std::memcpy(name, pic.name.data(), std::min<size_t>(pic.name.size(), 8));
        stream.WriteBuffer(name, 8);
        stream.WriteU16(pic.width);
        stream.WriteU16(pic.height);
        stream.WriteU16(static_cast<uint16_t>(planeSize));
        stream.WriteBytes(data);
    }
}
