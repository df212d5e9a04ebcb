// The .PTN pattern-font reader and writer.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "model/ptn_font.h"
#include "model/tests/temp_folder.h"

namespace {

// A 10 x 2 font (two bytes a row, S = 4) with two glyphs: '!' lights its
// leftmost and its tenth pixel in row 0, '"' its second pixel in row 1.
const std::vector<uint8_t> kGolden = {
    148, 0, 2, 0, 10, 0,  // format, H, W
    0, 0, 0, 0,           // code 31
    0, 0, 0, 0,           // code 32
    0x80, 0x40, 0, 0,     // code 33: row 0 = pixel 0 and pixel 9
    0, 0, 0x40, 0,        // code 34: row 1 = pixel 1
};

TEST(PtnFont, ReadsTheLayoutAndWritesTheSameBytes) {
    TPtnFont font = ReadPtnFont(kGolden);
    EXPECT_EQ(font.width, 10);
    EXPECT_EQ(font.height, 2);
    EXPECT_EQ(font.RowBytes(), 2);
    EXPECT_EQ(font.GlyphSize(), 4);
    EXPECT_EQ(font.GlyphCount(), 2);
    EXPECT_EQ(font.LastCode(), 34);
    // The glyph of code c is at (c - 31) x S after the header.
    EXPECT_EQ(font.Glyph(33), font.data.data() + 2 * 4);
    EXPECT_TRUE(font.GlyphBit(33, 0, 0));
    EXPECT_TRUE(font.GlyphBit(33, 9, 0));
    EXPECT_FALSE(font.GlyphBit(33, 1, 0));
    EXPECT_TRUE(font.GlyphBit(34, 1, 1));
    EXPECT_FALSE(font.GlyphBit(32, 0, 0));
    EXPECT_EQ(WritePtnFont(font), kGolden);

    TPtnFont made = TPtnFont::Blank(10, 2, 2);
    made.SetGlyphBit(33, 0, 0, true);
    made.SetGlyphBit(33, 9, 0, true);
    made.SetGlyphBit(34, 1, 1, true);
    EXPECT_EQ(WritePtnFont(made), kGolden);
}

TEST(PtnFont, CodesOutsideTheGlyphDataHaveNoGlyph) {
    TPtnFont font = ReadPtnFont(kGolden);
    for (int code : {-1, 0, 30, 35, 255, 100000}) {
        EXPECT_EQ(font.Glyph(code), nullptr) << code;
        EXPECT_FALSE(font.GlyphBit(code, 0, 0));
    }
    EXPECT_FALSE(font.GlyphBit(33, 10, 0));
    EXPECT_FALSE(font.GlyphBit(33, 0, -1));
    // A part-slot at the end is kept but holds no glyph.
    std::vector<uint8_t> bytes = kGolden;
    bytes.insert(bytes.end(), {0xFF, 0xFF});
    TPtnFont longer = ReadPtnFont(bytes);
    EXPECT_EQ(longer.GlyphCount(), 2);
    EXPECT_EQ(longer.Glyph(35), nullptr);
    EXPECT_EQ(WritePtnFont(longer), bytes);
}

TEST(PtnFont, RefusesFilesThatCannotHoldAGlyph) {
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {148, 0, 2, 0, 10},                                  // under the header
        {148, 0, 2, 0, 10, 0},                               // header only
        {148, 0, 2, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // reserved slots but no glyph
        {148, 0, 0, 0, 8, 0, 0, 0},                          // height 0
        {148, 0, 8, 0, 0, 0, 0, 0},                          // width 0
        {148, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},              // glyph size past 16 bits
    };
    for (const auto& bytes : bad) EXPECT_THROW(ReadPtnFont(bytes), EReadError) << bytes.size();
    try {
        ReadPtnFont({1, 2, 3}, "X.PTN");
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("X.PTN"), std::string::npos);
    }
}

TEST(PtnFont, FileRoundTrip) {
    TTempFolder dir;
    TPtnFont font = ReadPtnFont(kGolden);
    SavePtnFontFile(dir.File("F.PTN"), font);
    EXPECT_EQ(TTempFolder::Read(dir.File("F.PTN")), kGolden);
    EXPECT_EQ(LoadPtnFontFile(dir.File("F.PTN")).data, font.data);
    EXPECT_THROW(LoadPtnFontFile(dir.File("NONE.PTN")), EStreamError);
}

}  // namespace
