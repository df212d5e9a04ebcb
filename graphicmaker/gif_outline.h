#pragma once
// The block layout of a GIF file, walked without decoding a picture: how
// many pictures the file holds whole and whether it ends inside one. The
// decoder shows a picture whose data is cut as far as it got; the import
// takes only the whole ones and counts the cut one as damaged.
#include <cstdint>
#include <string>

namespace gm {

struct TGifOutline {
    // The file starts with a GIF signature and a whole screen descriptor.
    bool isGif = false;
    // Pictures whose image data ends where its blocks say.
    int32_t wholePictures = 0;
    // The file ends inside the picture after the whole ones, or inside an
    // extension block before it.
    bool endsInsideAPicture = false;
    // The pictures end with the trailer: the file is whole. A file that ends
    // without it, at a block's end or with bytes that start no block, is cut
    // short or damaged, whatever it held before.
    bool hasTrailer = false;
};

// Walks the file at path up to its trailer, its end or the first byte that
// starts no block. A file that cannot be opened is no GIF.
[[nodiscard]] TGifOutline ReadGifOutline(const std::string& path);

}  // namespace gm
