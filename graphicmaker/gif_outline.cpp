#include "graphicmaker/gif_outline.h"

#include "base/regular_file.h"

#include <cstring>
#include <fstream>

namespace gm {

namespace {

constexpr int kExtension = 0x21;
constexpr int kPicture = 0x2C;
constexpr int kTrailer = 0x3B;

// Skips n bytes; false when the file ends first.
bool Skip(std::istream& in, std::streamsize n) {
    in.ignore(n);
    return in.gcount() == n;
}

// Skips a colour table when the packed flags byte says one follows.
bool SkipColourTable(std::istream& in, int packed) {
    if ((packed & 0x80) == 0) return true;
    return Skip(in, std::streamsize(3) << ((packed & 0x07) + 1));
}

// Skips data sub-blocks up to their zero-length terminator; false when the
// file ends first.
bool SkipSubBlocks(std::istream& in) {
    for (;;) {
        const int size = in.get();
        if (size == std::char_traits<char>::eof()) return false;
        if (size == 0) return true;
        if (!Skip(in, size)) return false;
    }
}

}  // namespace

TGifOutline ReadGifOutline(const std::string& path) {
    TGifOutline outline;
    if (NotRegularFile(path)) return outline;
    std::ifstream in(path, std::ios::binary);
    char header[13];
    if (!in.read(header, sizeof header)) return outline;
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0) return outline;
    outline.isGif = true;
    if (!SkipColourTable(in, static_cast<unsigned char>(header[10]))) return outline;
    for (;;) {
        const int block = in.get();
        if (block == kExtension) {
            // A cut extension ends the file inside the picture it was for.
            if (in.get() == std::char_traits<char>::eof() || !SkipSubBlocks(in)) {
                outline.endsInsideAPicture = true;
                return outline;
            }
        } else if (block == kPicture) {
            // Position and size, flags, local colour table, the code size
            // byte and the image data.
            char descriptor[9];
            const bool whole = in.read(descriptor, sizeof descriptor) &&
                               SkipColourTable(in, static_cast<unsigned char>(descriptor[8])) &&
                               in.get() != std::char_traits<char>::eof() && SkipSubBlocks(in);
            if (!whole) {
                outline.endsInsideAPicture = true;
                return outline;
            }
            ++outline.wholePictures;
        } else {
            // The trailer (0x3B) ends a whole file; the end of the file or
            // bytes that start no block end a damaged one.
            outline.hasTrailer = block == kTrailer;
            return outline;
        }
    }
}

}  // namespace gm
