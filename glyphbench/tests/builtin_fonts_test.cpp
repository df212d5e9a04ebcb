// The nine built-in fonts that the build writes beside the programs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/stream.h"
#include "glyphbench/builtin_fonts.h"
#include "model/ptn_font.h"

namespace {

// Joins SIGN_FONT_DIR, the folder the build writes the fonts into, with the file name, so every
// test reads the files the build just produced.
std::string FontPath(const std::string& name) { return std::string(SIGN_FONT_DIR) + "/" + name; }

// Scans every pixel of the glyph at `code` and stops at the first lit one; a glyph with no lit
// pixel returns false.
bool HasInk(const TPtnFont& font, int code) {
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x)
            if (font.GlyphBit(code, x, y)) return true;
    return false;
}

// The lowest row with ink in a glyph, -1 when it is blank.
int LowestInkRow(const TPtnFont& font, int code) {
    // Rows are scanned from the bottom up, so the first row that holds ink is the lowest one.
    for (int y = font.height - 1; y >= 0; --y)
        for (int x = 0; x < font.width; ++x)
            if (font.GlyphBit(code, x, y)) return y;
    return -1;
}

// Every file must be a header, two reserved blocks and 144 glyph blocks, with blank reserved codes
// and ink from '0' up to the last code.
TEST(BuiltInFonts, EveryFileHoldsTheStandardGlyphsAtItsSlotHeight) {
    struct Expect {
        const char* name;
        int height;
    };
    const Expect table[] = {{"FONT1.PTN", 8},   {"FONT2.PTN", 8},   {"FONT3.PTN", 16},
                            {"FONT4.PTN", 16},  {"FONT5.PTN", 24},  {"FONT1P7.PTN", 7},
                            {"FONT2P7.PTN", 7}, {"FONT9P7.PTN", 7}, {"FONT64.PTN", 64}};
    for (const Expect& e : table) {
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> bytes = ReadWholeFile(FontPath(e.name));
        TPtnFont font = ReadPtnFont(bytes, e.name);
        const size_t s = static_cast<size_t>(PtnGlyphSize(font.width, font.height));
        // The size is the 6-byte header plus 146 blocks of s bytes: the two reserved blocks and
        // the 144 glyphs. For a 5 x 7 font s is 7, so the file is 6 + 146 * 7 = 1028 bytes.
        EXPECT_EQ(bytes.size(), 6 + (2 + 144) * s);
        EXPECT_EQ(font.height, e.height);
        EXPECT_EQ(font.format, kPtnFormatCode);
        EXPECT_EQ(font.GlyphCount(), 144);
        // Codes 31 and 32 are the reserved blocks and must stay blank.
        EXPECT_FALSE(HasInk(font, 31));
        EXPECT_FALSE(HasInk(font, 32));
        EXPECT_TRUE(HasInk(font, '0'));
        // Glyphs run from code 33 up, so the 144th glyph is code 33 + 143 = 176.
        EXPECT_TRUE(HasInk(font, 176));  // sharp s, the last glyph
    }
    EXPECT_EQ(LoadPtnFontFile(FontPath("FONT9P7.PTN")).width, 4);
}

TEST(BuiltInFonts, CapitalAOfFontOneHasInk) {
    TPtnFont font = LoadPtnFontFile(FontPath("FONT1.PTN"));
    EXPECT_TRUE(HasInk(font, 'A'));
    // For the 8-row FONT1 the lowest ink row of 'A' must be past row 4, so the letter stands on
    // the lower rows and does not float at the top.
    EXPECT_GT(LowestInkRow(font, 'A'), font.height / 2);
}

TEST(BuiltInFonts, DigitFontLeavesOutTheCharactersItLacks) {
    TPtnFont font = LoadPtnFontFile(FontPath("FONT9P7.PTN"));
    // None of these codes may have ink in the digits font; 127 is the code after '~'.
    for (int code : std::initializer_list<int>{'#', '$', '%', '&', '*', '+', '/', '@', 'M', 'Q', 'T', 'V', '^', 'm', 'z', '~', 127})
        EXPECT_FALSE(HasInk(font, code)) << code;
    for (int code = '0'; code <= '9'; ++code) EXPECT_TRUE(HasInk(font, code)) << code;
}

TEST(BuiltInFonts, AccentedCapitalKeepsItsAccentAndBaselineWhenRowsAreDropped) {
    // FONT2 comes from a 9-row source that loses its top row.
    TPtnFont font = LoadPtnFontFile(FontPath("FONT2.PTN"));
    const int aUmlaut = 142;
    bool accent = false;
    // Row 0 must hold ink: for the umlaut that is the accent, so the dropped source row did not
    // take it away.
    for (int x = 0; x < font.width; ++x) accent = accent || font.GlyphBit(aUmlaut, x, 0);
    EXPECT_TRUE(accent);
    // The umlaut and the plain 'A' must share their lowest ink row, so dropping a row kept both on
    // the same baseline.
    EXPECT_EQ(LowestInkRow(font, aUmlaut), LowestInkRow(font, 'A'));
    // A descender in the 7-row font keeps its tail: the glyph moves up.
    TPtnFont seven = LoadPtnFontFile(FontPath("FONT2P7.PTN"));
    // The tail of 'g' reaches the font's last row, 6 in a 7-row font.
    EXPECT_EQ(LowestInkRow(seven, 'g'), seven.height - 1);
}

TEST(BuiltInFonts, SignCodesStandForTheFontEditorsCharacters) {
    // Codes 33 to 126 give their own ASCII character, and codes 127 up to 176 give the characters
    // listed. Code 32 and code 177 both give 0.
    const std::pair<int, uint32_t> table[] = {{33, '!'},      {'A', 'A'},      {126, '~'},    {127, 0x0394},
                                              {128, 0x00C7},  {150, 0x00FC},   {158, 'p'},    {166, 0x00AA},
                                              {169, 0x250C},  {170, 0x2510},   {173, 0x0130}, {175, 0x00BB},
                                              {176, 0x00DF},  {32, 0},         {177, 0}};
    for (auto [code, unicode] : table) EXPECT_EQ(SignCodeToUnicode(code), unicode) << code;
}

}  // namespace
