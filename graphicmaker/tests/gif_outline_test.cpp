/*
 * Builds a three-picture GIF with gif_bytes and checks ReadGifOutline on it whole, cut at block
 * boundaries, with bytes added after it, and on files that are no GIF. For each case the outline
 * must report whether the file is a GIF, how many pictures are whole, whether it ends inside a
 * picture, and whether it has a trailer. Every case is written to the same file, which is
 * truncated each time.
 */
#include "graphicmaker/gif_outline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "graphicmaker/tests/gif_bytes.h"
#include "model/tests/temp_folder.h"

namespace {

// Whole, cut and foreign files: how many pictures are whole, whether the
// file ends inside the next one, and whether it ends with its trailer.
TEST(GifOutline, CountsTheWholePicturesAndSeesAFileCutInsideOne) {
    const std::string three = gif_bytes::Animation(8, 4, 3);
    // Each picture is 8 bytes of graphic control extension, a 10-byte descriptor (0x2C, four
    // 16-bit values, a flags byte) and its data. For 8 × 4, the data is 1 code size + 1 block size
    // + 34 codes + 1 end = 37, so a picture is 55 bytes.
    const size_t pictureBytes = 8 + 10 + gif_bytes::PictureData({0, 0, 8, 4, 1}).size();
    // 6 signature bytes, 7 screen descriptor bytes and a 128-entry colour table of 3 bytes each:
    // 397.
    const size_t header = 13 + 3 * 128;
    // Plus one trailer byte: 397 + 165 + 1 = 563.
    ASSERT_EQ(three.size(), header + 3 * pictureBytes + 1);
    // Where the last picture starts: its graphic control extension (8
    // bytes), then its descriptor.
    const size_t last = header + 2 * pictureBytes;
    // Cuts after the last picture's start (at byte 507) fall inside its extension (+0..+7), its
    // descriptor (+8..+17) or its data. A file cut inside its first 13 bytes is not taken as a
    // GIF.
    struct Case {
        const char* what;
        std::string bytes;
        bool isGif;
        int whole;
        bool endsInside;
        bool hasTrailer;
    } cases[] = {
        {"whole", three, true, 3, false, true},
        {"without its trailer", three.substr(0, three.size() - 1), true, 3, false, false},
        {"cut inside the last picture's data", three.substr(0, three.size() - 10), true, 2, true, false},
        {"cut inside the last picture's descriptor", three.substr(0, last + 12), true, 2, true, false},
        {"cut inside the extension before the last picture", three.substr(0, last + 4), true, 2, true, false},
        {"cut inside the extension's introducer", three.substr(0, last + 1), true, 2, true, false},
        {"cut after the extension's sub-blocks' size", three.substr(0, last + 7), true, 2, true, false},
        {"cut right after a whole picture", three.substr(0, last), true, 2, false, false},
        {"cut right after the first picture", three.substr(0, header + pictureBytes), true, 1, false, false},
        {"bytes after the pictures", three.substr(0, three.size() - 1) + "junk", true, 3, false, false},
        {"bytes after the trailer", three + "junk", true, 3, false, true},
        {"cut inside its colour table", three.substr(0, 100), true, 0, false, false},
        {"cut right after its colour table", three.substr(0, header), true, 0, false, false},
        {"cut inside its screen descriptor", three.substr(0, 10), false, 0, false, false},
        {"no GIF", "\x89PNG\r\n\x1a\n and more bytes", false, 0, false, false},
    };
    // The cases above are cut at the blocks the bytes were built of.
    ASSERT_EQ(three.substr(last, 3), std::string("\x21\xF9\x04", 3));
    // The descriptor follows the 8-byte extension, so the offsets used in the cases hit the blocks
    // they name.
    ASSERT_EQ(three[last + 8], '\x2C');
    TTempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("a.gif");
        // The stream is a temporary, so the file is closed and flushed before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const gm::TGifOutline outline = gm::ReadGifOutline(path);
        EXPECT_EQ(outline.isGif, c.isGif);
        EXPECT_EQ(outline.wholePictures, c.whole);
        EXPECT_EQ(outline.endsInsideAPicture, c.endsInside);
        EXPECT_EQ(outline.hasTrailer, c.hasTrailer);
    }
    // A file that cannot be opened reads as no GIF, without an error.
    EXPECT_FALSE(gm::ReadGifOutline(dir.File("missing.gif")).isGif);
}

}  // namespace
