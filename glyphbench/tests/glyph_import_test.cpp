// Building a sign font from a system font (DejaVu Sans Mono, which the
// build needs for the built-in fonts anyway).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "glyphbench/glyph_import.h"

using namespace gb;

namespace {

const char kMono[] = "DejaVu Sans Mono";

int GlyphIndex(char c) { return c - 33; }

bool ColumnHasInk(const TBitmap32& b, int x) {
    for (int y = 0; y < b.Height(); ++y)
        if (b.Pixel(x, y) != kGlyphBackground) return true;
    return false;
}

int FirstInkColumn(const TBitmap32& b) {
    for (int x = 0; x < b.Width(); ++x)
        if (ColumnHasInk(b, x)) return x;
    return -1;
}

int LastInkColumn(const TBitmap32& b) {
    for (int x = b.Width() - 1; x >= 0; --x)
        if (ColumnHasInk(b, x)) return x;
    return -1;
}

std::string Picture(const TBitmap32& b) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) s += b.Pixel(x, y) == kGlyphBackground ? '.' : '#';
        s += '\n';
    }
    return s;
}

class FontImport : public ::testing::Test {
protected:
    // One import of each size for the whole test program: drawing 144
    // glyphs is the slow part.
    static const std::vector<TBitmap32>& Tall() {
        static const std::vector<TBitmap32> glyphs = ImportFontGlyphs(kMono, 32, 64);
        return glyphs;
    }
    static const std::vector<TBitmap32>& Small() {
        static const std::vector<TBitmap32> glyphs = ImportFontGlyphs(kMono, 5, 7);
        return glyphs;
    }
};

TEST_F(FontImport, YieldsTheGlyphOrderInTwoColoursAtTheChosenSize) {
    for (const auto* set : {&Tall(), &Small()}) {
        ASSERT_EQ(set->size(), 144u);
        const int w = set == &Tall() ? 32 : 5, h = set == &Tall() ? 64 : 7;
        for (size_t i = 0; i < set->size(); ++i) {
            const TBitmap32& g = (*set)[i];
            ASSERT_EQ(g.Width(), w);
            ASSERT_EQ(g.Height(), h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = g.Pixel(x, y);
                    ASSERT_TRUE(p == kGlyphBackground || p == GlyphInkPixel()) << "glyph " << i;
                }
        }
    }
    EXPECT_EQ(GlyphInkPixel(), 0xFFFF0038u);
}

TEST_F(FontImport, TheAFillsTheGlyphFromItsTopToFourRowsUnderItsBase) {
    const TBitmap32& a = Tall()[GlyphIndex('A')];
    SCOPED_TRACE(Picture(a));
    // The apex touches the top row, in the middle.
    EXPECT_EQ(FirstInkRow(a), 0);
    EXPECT_NE(a.Pixel(15, 0) | a.Pixel(16, 0), kGlyphBackground);
    EXPECT_EQ(a.Pixel(0, 0), kGlyphBackground);
    // The feet stand four source rows (scaled by 64 / 67 or so) above the
    // bottom, spread to both sides.
    const int base = LastInkRow(a);
    EXPECT_GE(base, 58);
    EXPECT_LE(base, 61);
    EXPECT_NE(a.Pixel(1, base), kGlyphBackground);
    EXPECT_NE(a.Pixel(30, base), kGlyphBackground);
    EXPECT_EQ(a.Pixel(16, base), kGlyphBackground);
    // The A's advance fills the width.
    EXPECT_LE(FirstInkColumn(a), 1);
    EXPECT_GE(LastInkColumn(a), 30);
}

TEST_F(FontImport, DescendersWidenTheSpanAndAreSqueezedIntoTheGlyph) {
    const TBitmap32& g = Tall()[GlyphIndex('g')];
    const TBitmap32& a = Tall()[GlyphIndex('a')];
    SCOPED_TRACE(Picture(g));
    // The descender of "g" goes deeper than four rows under the base, so
    // the span grows and the glyph is scaled down to stay inside 64 rows.
    EXPECT_GE(LastInkRow(g), 60);
    EXPECT_LE(LastInkRow(g), 63);
    // The squeeze lifts the g's bowl above the a's, which keeps the span of
    // the "A".
    EXPECT_LT(FirstInkRow(g), FirstInkRow(a));
}

TEST_F(FontImport, SpecialGlyphsArePtAndTheUnderlinedOrdinals) {
    const TBitmap32& pt = Tall()[125];
    const TBitmap32& p = Tall()[GlyphIndex('P')];
    SCOPED_TRACE(Picture(pt));
    // Two letters in one glyph: the pair is twice as wide as one letter, so
    // it is capped at the width; the P's stem is at the left, the t at the
    // right.
    EXPECT_LE(FirstInkColumn(pt), 4);
    EXPECT_GE(LastInkColumn(pt), 27);
    EXPECT_NE(Picture(pt), Picture(p));

    for (char c : {'a', 'o'}) {
        const TBitmap32& plain = Tall()[GlyphIndex(c)];
        const TBitmap32& underlined = Tall()[c == 'a' ? 133 : 134];
        SCOPED_TRACE(Picture(underlined));
        // The underline is one whole bar across the glyph's width at the
        // bottom, under the letter drawn as the plain one is; the plain
        // letter's bottom row is its round foot.
        for (int x = 0; x < 32; ++x) EXPECT_EQ(underlined.Pixel(x, 63), GlyphInkPixel()) << x;
        EXPECT_EQ(plain.Pixel(0, LastInkRow(plain)), kGlyphBackground);
        EXPECT_EQ(FirstInkRow(plain), FirstInkRow(underlined));
    }
    // The high codes are drawn from their characters: glyph 143 is the sharp s.
    EXPECT_NE(FirstInkRow(Tall()[143]), -1);
    EXPECT_NE(Picture(Tall()[143]), Picture(Tall()[GlyphIndex('B')]));
}

TEST_F(FontImport, SmallHeightsAreDrawnUnscaledWithAFontThatFits) {
    TImportFont font;
    font.name = kMono;
    font.points = 7;
    const TBitmap32 r = RenderGlyph(QStringLiteral("A"), font);
    EXPECT_LE(r.Height(), 7);
    EXPECT_GE(font.cellHeight, 2);
    EXPECT_LE(font.cellHeight, 7);
    // An "H" has ink in the frame; every glyph keeps to the 7 rows.
    const TBitmap32& h = Small()[GlyphIndex('H')];
    SCOPED_TRACE(Picture(h));
    EXPECT_NE(FirstInkRow(h), -1);
}

TEST(FontImportRows, FirstAndLastInkRow) {
    TBitmap32 b(4, 6);
    b.Clear(kGlyphBackground);
    EXPECT_EQ(FirstInkRow(b), -1);
    EXPECT_EQ(LastInkRow(b), -1);
    b.SetPixel(3, 2, GlyphInkPixel());
    b.SetPixel(0, 4, 0xFF000001u);
    EXPECT_EQ(FirstInkRow(b), 2);
    EXPECT_EQ(LastInkRow(b), 4);
    EXPECT_EQ(FirstInkRow(TBitmap32()), -1);
}

TEST(FontImportRows, ZeroOrOversizedGlyphsAreRefused) {
    EXPECT_THROW(ImportFontGlyphs(kMono, 0, 16), EConvertError);
    EXPECT_THROW(ImportFontGlyphs(kMono, 16, 0), EConvertError);
    EXPECT_THROW(ImportFontGlyphs(kMono, 257, 16), EConvertError);
    EXPECT_THROW(ImportFontGlyphs(kMono, 16, 129), EConvertError);
}

TEST(FontImportRows, TheFontListHoldsTheSystemsFonts) {
    const std::vector<std::string> names = InstalledFontFamilies();
    EXPECT_NE(std::find(names.begin(), names.end(), kMono), names.end());
}

}  // namespace
