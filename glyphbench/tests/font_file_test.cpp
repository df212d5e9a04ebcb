// Fonts as glyph frames: writing the document's frames to a .PTN file and
// reading one back.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "base/exceptions.h"
#include "glyphbench/font_file.h"
#include "glyphbench/tests/font_fixture.h"

using namespace gb;

namespace {

// Builds the 6-byte header of format code, height and width, each a little-endian 16-bit word.
// Header(148, 7, 5), for example, gives 94 00 07 00 05 00.
std::vector<uint8_t> Header(uint16_t code, uint16_t height, uint16_t width) {
    return {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8)};
}

void Append(std::vector<uint8_t>& bytes, size_t count, uint8_t value) { bytes.insert(bytes.end(), count, value); }

class FontFile : public FontDocumentTest {
protected:
    // SaveFontFile writes every glyph at this default size, whatever size each frame has.
    void SetSize(int32_t w, int32_t h) {
        gm::GraphicData().DefaultWidth = w;
        gm::GraphicData().DefaultHeight = h;
    }
    std::vector<uint8_t> Save() {
        const std::string path = folder_.File("FONT.PTN");
        SaveFontFile(path);
        return TTempFolder::Read(path);
    }
};

TEST_F(FontFile, GoldenBytesOfAFiveBySevenFont) {
    SetSize(5, 7);
    gm::ZolImage& first = AddFrame(5, 7);
    Ink(first, 0, 0);
    Ink(first, 4, 6);
    Ink(first, 2, 3);
    AddFrame(5, 7);  // an all-black glyph is S bytes of 0
    std::vector<uint8_t> expected = Header(148, 7, 5);
    // A 5-wide row fits in one byte, so a block is 7 bytes and the two reserved blocks take 14.
    Append(expected, 2 * 7, 0);  // the reserved blocks of codes 31 and 32
    // The leftmost pixel is a byte's top bit. (0,0) gives 0x80 in row 0, (2,3) gives 0x20 in row
    // 3, and (4,6) gives 0x08 in row 6.
    const std::vector<uint8_t> glyph0 = {0x80, 0x00, 0x00, 0x20, 0x00, 0x00, 0x08};
    expected.insert(expected.end(), glyph0.begin(), glyph0.end());
    Append(expected, 7, 0);
    const std::vector<uint8_t> bytes = Save();
    EXPECT_EQ(bytes, expected);
    // The total is 6 header bytes, 14 reserved bytes and two 7-byte glyphs.
    EXPECT_EQ(bytes.size(), 6u + 14u + 7u * 2u);
}

TEST_F(FontFile, RowsOfNinePixelsTakeTwoBytes) {
    SetSize(9, 2);
    gm::ZolImage& g = AddFrame(9, 2);
    Ink(g, 8, 0);
    Ink(g, 7, 1);
    std::vector<uint8_t> expected = Header(148, 2, 9);
    // Nine pixels need two bytes a row, so a block is 2 * 2 = 4 bytes and the reserved blocks take
    // 8.
    Append(expected, 2 * 4, 0);
    // Pixel 8 is the top bit of row 0's second byte (00 80). Pixel 7 is the lowest bit of row 1's
    // first byte (01 00).
    const std::vector<uint8_t> glyph = {0x00, 0x80, 0x01, 0x00};
    expected.insert(expected.end(), glyph.begin(), glyph.end());
    EXPECT_EQ(Save(), expected);

    // Eight pixels fill one byte a row.
    Frames().Clear();
    SetSize(8, 1);
    Ink(AddFrame(8, 1), 7, 0);
    std::vector<uint8_t> eight = Header(148, 1, 8);
    Append(eight, 2, 0);
    eight.push_back(0x01);
    EXPECT_EQ(Save(), eight);
}

TEST_F(FontFile, HandBuiltFileReadsIntoNamedGlyphFrames) {
    // Format code 0 reads like 148; the reserved blocks are skipped unseen.
    std::vector<uint8_t> bytes = Header(0, 3, 10);
    // At 10 wide each row takes 2 bytes, so a block is 6 bytes. The reserved 12 bytes are all
    // 0xFF, and none of them may show up as ink.
    Append(bytes, 2 * 6, 0xFF);
    // Row 0 holds pixel 0 (0x80) and pixel 9 (0x40 of the second byte), and row 2 holds pixel 7
    // (0x01). The second glyph has only pixel 9 of row 2.
    const std::vector<uint8_t> g0 = {0x80, 0x40, 0x00, 0x00, 0x01, 0x00};
    const std::vector<uint8_t> g1 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
    bytes.insert(bytes.end(), g0.begin(), g0.end());
    bytes.insert(bytes.end(), g1.begin(), g1.end());
    // The 64 x 64 frame and defaults must all be replaced by the loaded font's 10 x 3 glyphs.
    SetSize(64, 64);
    AddFrame(64, 64);
    LoadFontFile(folder_.Write("X.PTN", bytes));

    EXPECT_EQ(gm::GraphicData().DefaultWidth, 10);
    EXPECT_EQ(gm::GraphicData().DefaultHeight, 3);
    ASSERT_EQ(Frames().Count(), 2);
    const gm::ZolImage& a = *Frames().Item(0);
    const gm::ZolImage& b = *Frames().Item(1);
    EXPECT_STREQ(a.Name(), "LOGO0001");
    EXPECT_STREQ(b.Name(), "LOGO0002");
    EXPECT_EQ(a.Width(), 10);
    EXPECT_EQ(a.Height(), 3);
    int ink = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t p = a.Bitmap().Pixel(x, y);
            // Every loaded pixel must be exactly the ink or the background colour.
            ASSERT_TRUE(p == GlyphInkPixel() || p == kGlyphBackground);
            ink += p == GlyphInkPixel();
        }
    EXPECT_EQ(ink, 3);
    EXPECT_TRUE(IsInk(a, 0, 0));
    EXPECT_TRUE(IsInk(a, 9, 0));
    EXPECT_TRUE(IsInk(a, 7, 2));
    EXPECT_TRUE(IsInk(b, 9, 2));
    EXPECT_EQ(GlyphInkPixel(), 0xFFFF0038u);
}

TEST_F(FontFile, RoundTripOfTheWholeGlyphOrder) {
    SetSize(13, 11);
    // The fixed seed makes the roughly one-in-three ink pattern the same on every run.
    std::mt19937 random(7);
    for (int k = 0; k < 144; ++k) {
        gm::ZolImage& g = AddFrame(13, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x)
                if (random() % 3 == 0) Ink(g, x, y);
    }
    std::vector<std::vector<uint32_t>> pictures;
    for (int k = 0; k < 144; ++k) {
        const TBitmap32& b = Frames().Item(k)->Bitmap();
        // The pixels are copied before saving, because the frames are cleared before reloading.
        pictures.emplace_back(b.Bits(), b.Bits() + 13 * 11);
    }
    const std::string path = folder_.File("ROUND.PTN");
    SaveFontFile(path);
    // 13 wide takes 2 bytes a row, and 11 rows make 22 bytes a block: 6 + 2 * 22 + 144 * 22 =
    // 3218.
    EXPECT_EQ(TTempFolder::Read(path).size(), 6u + 2u * 22u + 144u * 22u);

    // The frames and defaults are reset, so the load alone has to bring back the 13 x 11 size and
    // the glyphs.
    Frames().Clear();
    SetSize(64, 64);
    LoadFontFile(path);
    EXPECT_EQ(gm::GraphicData().DefaultWidth, 13);
    EXPECT_EQ(gm::GraphicData().DefaultHeight, 11);
    ASSERT_EQ(Frames().Count(), 144);
    for (int k = 0; k < 144; ++k) {
        const gm::ZolImage& g = *Frames().Item(k);
        char name[16];
        // The frames are named LOGO with their 1-based index in four digits.
        std::snprintf(name, sizeof name, "LOGO%04d", k + 1);
        EXPECT_STREQ(g.Name(), name);
        EXPECT_EQ(std::vector<uint32_t>(g.Bitmap().Bits(), g.Bitmap().Bits() + 13 * 11), pictures[k]) << k;
    }
}

TEST_F(FontFile, EveryFrameIsWrittenButAtMost144AreRead) {
    for (int frames : {150, 200}) {
        Frames().Clear();
        SetSize(5, 7);
        for (int k = 0; k < frames; ++k) AddFrame(5, 7);
        Ink(*Frames().Item(frames - 1), 1, 1);
        const std::string path = folder_.File("MANY.PTN");
        SaveFontFile(path);
        // All 150 or 200 frames are written, each 7 bytes, after the 14 reserved bytes.
        EXPECT_EQ(TTempFolder::Read(path).size(), 6u + 14u + 7u * frames);
        LoadFontFile(path);
        // Only the first 144 blocks are loaded, whatever the file holds beyond them.
        EXPECT_EQ(Frames().Count(), 144);
    }
}

TEST_F(FontFile, FramesOfAnotherSizeAreCroppedOrPaddedAndOddColoursGoToTheNearest) {
    SetSize(8, 2);
    gm::ZolImage& wide = AddFrame(10, 3);  // cropped to 8 x 2
    Ink(wide, 9, 0);
    Ink(wide, 0, 2);
    Ink(wide, 7, 1);
    gm::ZolImage& small = AddFrame(4, 1);  // padded with background
    Ink(small, 3, 0);
    gm::ZolImage& odd = AddFrame(8, 2);
    odd.Bitmap().SetPixel(0, 0, Color32(0x009FDB));  // amber: nearer the red ink
    odd.Bitmap().SetPixel(1, 0, Color32(0x00B800));  // green: nearer black
    odd.Bitmap().SetPixel(2, 0, 0xFFFF0000u);        // pure red: ink
    std::vector<uint8_t> expected = Header(148, 2, 8);
    // An 8-wide row fits one byte, so the reserved blocks take 2 * 2 bytes.
    Append(expected, 4, 0);
    // The wide frame keeps only (7,1), giving 00 01, because (9,0) and (0,2) fall outside. The
    // small frame's (3,0) gives 10 00. Pixels 0 and 2 of the odd frame give 0x80 | 0x20 = 0xA0.
    const std::vector<uint8_t> glyphs = {0x00, 0x01, 0x10, 0x00, 0xA0, 0x00};
    expected.insert(expected.end(), glyphs.begin(), glyphs.end());
    EXPECT_EQ(Save(), expected);
}

TEST_F(FontFile, UnreadableFilesLeaveTheDocumentAlone) {
    AddFrame(6, 6);
    SetSize(6, 6);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Three bytes are fewer than the 6-byte header.
    cases.push_back({"shorter than the header", {0x94, 0x00, 0x07}});
    std::vector<uint8_t> reservedOnly = Header(148, 7, 5);
    Append(reservedOnly, 14, 0);
    // The reserved blocks without a single glyph after them are refused.
    cases.push_back({"header and reserved blocks only", reservedOnly});
    std::vector<uint8_t> partFirst = reservedOnly;
    // Only 6 of the first glyph's 7 bytes are present.
    Append(partFirst, 6, 0);
    cases.push_back({"first glyph cut short", partFirst});
    std::vector<uint8_t> zeroWide = Header(148, 7, 0);
    Append(zeroWide, 100, 0);
    cases.push_back({"zero width", zeroWide});
    // At 601 wide a row takes 76 bytes, so these bytes cover both reserved blocks and one 8-row
    // glyph. Only the width is at fault.
    std::vector<uint8_t> huge = Header(148, 8, 601);
    Append(huge, 3 * 76 * 8, 0);
    cases.push_back({"wider than the editor's glyphs", huge});
    std::vector<uint8_t> tall = Header(148, 401, 8);
    // Likewise 401 rows of one byte each fill exactly three blocks, so only the height is at
    // fault.
    Append(tall, 3 * 401, 0);
    cases.push_back({"taller than the editor's glyphs", tall});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal throws EReadError and keeps the single 6 x 6 frame and the 6 x 6 defaults.
        EXPECT_THROW(LoadFontFile(folder_.Write("BAD.PTN", c.bytes)), EReadError);
        ASSERT_EQ(Frames().Count(), 1);
        EXPECT_EQ(Frames().Item(0)->Width(), 6);
        EXPECT_EQ(gm::GraphicData().DefaultWidth, 6);
        EXPECT_EQ(gm::GraphicData().DefaultHeight, 6);
    }
    // A missing file throws EFOpenError instead, and it too changes nothing.
    EXPECT_THROW(LoadFontFile(folder_.File("MISSING.PTN")), EFOpenError);
    EXPECT_EQ(Frames().Count(), 1);
}

TEST_F(FontFile, ALastGlyphCutShortIsRefusedWhole) {
    std::vector<uint8_t> bytes = Header(148, 7, 5);
    Append(bytes, 14, 0);
    // Three whole 5 x 7 glyphs are filled with 0xF8, all five pixels of each row lit, and then
    // come 4 bytes of a fourth glyph.
    Append(bytes, 7 * 3, 0xF8);
    Append(bytes, 4, 0xF8);
    AddFrame(6, 6);
    const int32_t width = gm::GraphicData().DefaultWidth;
    try {
        LoadFontFile(folder_.Write("CUT.PTN", bytes));
        ADD_FAILURE() << "a cut font was read";
    } catch (const EReadError& e) {
        // The error message has to name the file.
        EXPECT_NE(std::string(e.what()).find("CUT.PTN"), std::string::npos) << e.what();
    }
    ASSERT_EQ(Frames().Count(), 1);
    EXPECT_EQ(Frames().Item(0)->Width(), 6);
    EXPECT_EQ(gm::GraphicData().DefaultWidth, width);

    // A cut block after the 144th is ignored without a word.
    bytes = Header(148, 7, 5);
    // The file holds 145 whole blocks after the reserved ones, then 3 stray bytes; reading stops
    // after the 144th glyph.
    Append(bytes, 14 + 7 * 145 + 3, 0);
    EXPECT_NO_THROW(LoadFontFile(folder_.Write("LONG.PTN", bytes)));
    EXPECT_EQ(Frames().Count(), 144);
}

TEST_F(FontFile, FailedSaveWritesNothing) {
    SetSize(5, 7);
    AddFrame(5, 7);
    // The missing folder makes the open fail with EStreamError.
    EXPECT_THROW(SaveFontFile(folder_.File("no/such/folder/F.PTN")), EStreamError);
    SetSize(0, 7);
    // A zero width is refused with EWriteError, and no ZERO.PTN is left on disk.
    EXPECT_THROW(SaveFontFile(folder_.File("ZERO.PTN")), EWriteError);
    EXPECT_FALSE(std::ifstream(folder_.File("ZERO.PTN")).good());
}

}  // namespace
