// EFont: built-in slots, external fonts, tokens, variables and styles.
#include "model/sign_font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exceptions.h"
#include "model/message_document.h"
#include "model/tests/logo_test_support.h"
#include "model/tests/sign_font_support.h"

namespace {

// Colours are written with red in the low byte and blue in the high byte, matching TestCell's
// default ink and shadow colour.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kShadowBlue = 0xFF0000;

// SetUp writes the nine test fonts before constructing EFont, because construction throws when a
// built-in font is missing or damaged. The row height is set first because the font chosen for
// each slot depends on it.
class SignFontTest : public LogoFixture {
protected:
    void SetUp() override {
        LogoFixture::SetUp();
        ProgramData().RowHeight = 8;
        WriteTestFonts(dir);
        font = std::make_unique<EFont>(dir.Path(), false);
    }
    // Drops the clock override so later tests read the real clock, and empties the message
    // document that the logo test fills.
    void TearDown() override {
        EFont::SetClock(nullptr);
        MessageDocument().Clear();
        LogoFixture::TearDown();
    }
    // A null picture is recorded as a failure, and a static empty bitmap is returned so the
    // caller's Width/Height/GetPixel calls still have an object to read.
    const TBitmap& Draw(const ETextCell& cell) {
        font->SetCell(cell);
        const TBitmap* pic = font->DrawCell();
        EXPECT_NE(pic, nullptr);
        static TBitmap empty;
        return pic ? *pic : empty;
    }
    // Pins EFont's clock to the given hour and minute on 4 March 2026, with seconds at zero.
    static void At(int hour, int minute) {
        EFont::SetClock([=] { return EncodeDate(2026, 3, 4) + EncodeTime(hour, minute, 0); });
    }

    TTempFolder dir;
    std::unique_ptr<EFont> font;
};

// FONT1's 'B' lights only pixel (1, 2), so this checks both the slot lookup and that bits are read
// leftmost pixel first within a row.
TEST_F(SignFontTest, GlyphBitsComeFromTheCodesSlotLeftmostPixelFirst) {
    const TBitmap& pic = Draw(TestCell('B'));
    ASSERT_EQ(pic.Width(), 5);
    ASSERT_EQ(pic.Height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pic.GetPixel(x, y), (x == 1 && y == 2) ? kRed : kBlack) << x << "," << y;
    // The neighbouring slot ('A') is the plain test pattern.
    const TBitmap& a = Draw(TestCell('A'));
    // The plain pattern lights the left column and the top row, so (0,7) and (4,0) are ink and the
    // interior point (1,1) is background.
    EXPECT_EQ(a.GetPixel(0, 7), kRed);
    EXPECT_EQ(a.GetPixel(4, 0), kRed);
    EXPECT_EQ(a.GetPixel(1, 1), kBlack);
}

TEST_F(SignFontTest, SlotsFollowTheRowHeight) {
    // Index 0 is unused. Slots 6 to 8 repeat the widths of FONT3 to FONT5, slot 9 is the 4-wide
    // FONT9P7, and slot 10 is the 12-wide FONT64.
    const int widths8[] = {0, 5, 6, 7, 9, 10, 7, 9, 10, 4, 12};
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(font->SlotFont(n)->width, widths8[n]) << n;
    EXPECT_EQ(font->SlotFont(6), font->SlotFont(3));  // loaded once, shared

    ProgramData().RowHeight = 7;
    EFont seven(dir.Path(), true);
    // With seven rows, slots 1 to 8 map onto FONT1P7 (5 wide) and FONT2P7 (6 wide), while slots 9
    // and 10 keep their fonts.
    const int widths7[] = {0, 5, 6, 5, 6, 6, 5, 6, 6, 4, 12};
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(seven.SlotFont(n)->width, widths7[n]) << n;
    EXPECT_EQ(seven.SlotFont(3), seven.SlotFont(1));
    EXPECT_EQ(seven.SlotFont(5), seven.SlotFont(2));

    // On a seven-row sign every character sits one row lower with a black top row.
    seven.SetCell(TestCell('A', 3, 0, kRed, kShadowBlue));
    const TBitmap* pic = seven.DrawCell();
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->Height(), 7);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(pic->GetPixel(x, 0), kBlack);
        EXPECT_EQ(pic->GetPixel(x, 1), kRed);  // the glyph's top row
    }
    // The background here is kShadowBlue, so the unlit glyph pixel (1,2) shows blue while row 0
    // stays black. This shows the top row is added rather than filled with the background.
    EXPECT_EQ(pic->GetPixel(1, 2), kShadowBlue);
}

// Slot 7 is the 9x16 FONT4. Its picture is 32 high, but CellHeight still reports 16.
TEST_F(SignFontTest, DoubleSizesOfBoldAndTheTallFonts) {
    // Font 7 is drawn at twice the height of FONT4 but measured single.
    EXPECT_EQ(Draw(TestCell('A', 7)).Height(), 32);
    font->SetCell(TestCell('A', 7));
    EXPECT_EQ(font->CellHeight(), 16);
    // Bold doubles the width; with shadow the cell takes 12 columns while
    // its picture is 11 wide.
    EXPECT_EQ(Draw(TestCell('A', 1, kFlagBold)).Width(), 10);
    font->SetCell(TestCell('A', 1, kFlagBold | kFlagShadow));
    EXPECT_EQ(font->CellWidth(), 12);
    // Bold doubles font 1's width from 5 to 10, and shadow adds one picture column to give 11,
    // while the cell measures 12.
    EXPECT_EQ(Draw(TestCell('A', 1, kFlagBold | kFlagShadow)).Width(), 11);
    // Fonts 9 and 10 are never drawn double high; bold font 10 measures double.
    EXPECT_EQ(Draw(TestCell('A', 10)).Height(), 64);
    font->SetCell(TestCell('A', 10, kFlagBold));
    EXPECT_EQ(font->CellHeight(), 128);
    EXPECT_EQ(Draw(TestCell('A', 10, kFlagBold)).Height(), 64);
}

TEST_F(SignFontTest, StylesMarkShadeAndOutline) {
    // Row 5 of FONT1's 'B' is unlit, so these grey pixels are the flash mark drawn on the
    // background, while the lit pixel keeps its ink.
    const TBitmap& flash = Draw(TestCell('B', 1, kFlagFlash));
    EXPECT_EQ(flash.GetPixel(0, 5), 0xC0C0C0u);
    EXPECT_EQ(flash.GetPixel(3, 5), 0xC0C0C0u);
    EXPECT_EQ(flash.GetPixel(1, 2), kRed);

    const TBitmap& shadow = Draw(TestCell('B', 1, kFlagShadow));
    // Shadow widens the picture by one column, and the shade lands one pixel right and one pixel
    // down from the lit pixel (1,2).
    EXPECT_EQ(shadow.Width(), 6);
    EXPECT_EQ(shadow.GetPixel(1, 2), kRed);
    EXPECT_EQ(shadow.GetPixel(2, 3), kShadowBlue);

    // An outlined character whose ink is the key colour shows only its outline.
    const TBitmap& hollow = Draw(TestCell('B', 1, kFlagOutline, kKeyColor));
    // Outline widens the 5-wide glyph to 7. The outline colour appears right of and below the lit
    // pixel, which keeps the key colour.
    EXPECT_EQ(hollow.Width(), 7);
    EXPECT_EQ(hollow.GetPixel(1, 2), kKeyColor);
    EXPECT_EQ(hollow.GetPixel(2, 2), kShadowBlue);
    EXPECT_EQ(hollow.GetPixel(1, 3), kShadowBlue);

    const TBitmap& rainbow = Draw(TestCell('A', 1, kFlagRainbow));
    // Rainbow colours rows 1-based over the glyph height: row 0 gets GradientColour(1, 8) and row
    // 7 gets GradientColour(8, 8).
    EXPECT_EQ(rainbow.GetPixel(0, 0), GradientColour(1, 8));
    EXPECT_EQ(rainbow.GetPixel(0, 7), GradientColour(8, 8));

    ETextCell multi = TestCell('B');
    // Colour 0xD0 gives a checkerboard background that alternates with x + y, and the glyph's lit
    // pixel is drawn black.
    multi.color = 0xD0;
    const TBitmap& checker = Draw(multi);
    EXPECT_EQ(checker.GetPixel(0, 0), kMultiColourPaperA);
    EXPECT_EQ(checker.GetPixel(1, 0), kMultiColourPaperB);
    EXPECT_EQ(checker.GetPixel(0, 1), kMultiColourPaperB);
    EXPECT_EQ(checker.GetPixel(1, 2), kBlack);
}

TEST_F(SignFontTest, TokenTextsFollowTheClock) {
    struct Case {
        int token, hour, minute;
        std::string text;
    };
    // 4 March 2026 is a Wednesday.
    const Case cases[] = {
        {5, 0, 7, "12:07"}, {6, 9, 5, "9:05"},  {5, 13, 30, "1:30"}, {6, 23, 59, "23:59"},
        {0, 1, 0, "Wednesday"}, {1, 1, 0, "4"}, {2, 1, 0, "March"},  {3, 1, 0, "3"},
        {4, 1, 0, "26"},    {7, 1, 0, "77\x89" "F"}, {8, 1, 0, "25\x89" "C"},
        {9, 11, 59, "am"},  {9, 12, 0, "pm"},   {10, 1, 0, "WED"},   {11, 1, 0, "MAR"},
        {12, 1, 0, ""},     {15, 1, 0, ""},
    };
    for (const Case& c : cases) {
        At(c.hour, c.minute);
        EXPECT_EQ(font->MakeTokenText(c.token), c.text) << c.token << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(SignFontTest, TokenAndVariableCellsDrawTheirTexts) {
    At(0, 7);
    // The font byte carries the token number in its high nibble and the font number in its low
    // nibble, so (5 << 4) | 1 is token 5 in font 1: five characters of width 5 make 25.
    ETextCell token = TestCell(kCellToken, (5 << 4) | 1);
    EXPECT_EQ(Draw(token).Width(), 5 * 5);  // "12:07"
    font->SetCell(token);
    EXPECT_EQ(font->CellWidth(), 25);

    ETextCell variable = TestCell(kCellVariable, 1);
    // Operand 7 is drawn as the five characters "VAR07", so it measures 25 in font 1 just like the
    // token.
    variable.operand = 7;
    const TBitmap& var = Draw(variable);
    EXPECT_EQ(var.Width(), 25);  // "VAR07"
    font->SetCell(variable);
    EXPECT_EQ(font->CellWidth(), 25);

    // The temperature draws a degree circle in place of character 137.
    const TBitmap& temp = Draw(TestCell(kCellToken, (7 << 4) | 3));
    // The degree sign is the third character, so it occupies columns 14 to 20. The plain test
    // glyph would light only the six top-row pixels in columns 15 to 20, so more than six lit
    // pixels there shows a drawn circle.
    ASSERT_EQ(temp.Width(), 4 * 7);  // "77°F" in the 7-wide font 3
    int ink = 0;
    for (int y = 0; y < temp.Height(); ++y)
        for (int x = 15; x < 21; ++x) ink += temp.GetPixel(x, y) == kRed;
    EXPECT_GT(ink, 6);

    // A token drawn after the token dialog swapped font 9 for font 1 gives
    // font 9 back to the editor.
    ProgramData().TokenFontSwapped = true;
    ProgramData().CurrentFontNumber = 1;
    Draw(token);
    EXPECT_EQ(ProgramData().CurrentFontNumber, 9);
    EXPECT_FALSE(ProgramData().TokenFontSwapped);
}

TEST_F(SignFontTest, SpaceCallAndAnimationCellsDrawNothing) {
    ETextCell space = TestCell(kCellSpace, 3);
    // A space cell takes its width from the operand (6) and its height from its font (FONT3 is 16
    // high). CellWidth still reports 0 and leaves Width untouched.
    space.operand = 6;
    font->SetCell(space);
    EXPECT_EQ(font->DrawCell(), nullptr);
    EXPECT_EQ(font->Width(), 6);
    EXPECT_EQ(font->Height(), 16);
    EXPECT_EQ(font->CellWidth(), 0);
    EXPECT_EQ(font->Width(), 6);
    for (uint8_t code : {kCellCall, kCellAnimation}) {
        font->SetCell(TestCell(code));
        EXPECT_EQ(font->DrawCell(), nullptr);
        EXPECT_EQ(font->CellWidth(), 0);
    }
}

TEST_F(SignFontTest, CodesAndFontNumbersOutsideTheFontsFallBack) {
    // Font 0 without an external font and fonts 11 to 15 draw with font 1.
    for (uint8_t n : {0, 11, 15}) {
        const TBitmap& pic = Draw(TestCell('A', n));
        EXPECT_EQ(pic.Width(), 5) << int(n);
        EXPECT_EQ(pic.GetPixel(0, 0), kRed);
    }
    // A code without a glyph is a blank cell of the font's size.
    for (uint8_t code : {0, 20, 30, 31}) {
        const TBitmap& pic = Draw(TestCell(code, 2));
        EXPECT_EQ(pic.Width(), 6);
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x) ASSERT_EQ(pic.GetPixel(x, y), kBlack) << int(code);
    }
    // An external-font index past the list draws with font 1.
    ETextCell ext = TestCell('A', 0);
    // extFont 200 lies past the external font list, so the cell falls back to font 1.
    ext.extFont = 200;
    EXPECT_EQ(Draw(ext).Width(), 5);
}

TEST_F(SignFontTest, ExternalFontsDrawTheirOwnGlyphs) {
    std::filesystem::create_directory(dir.File("ExtFont"));
    SavePtnFontFile(dir.File("ExtFont/BIG.PTN"), MakeTestFont(3, 5, 2));  // codes 33 and 34 only
    // The program's own font already takes index 0 of the external list, so the first added font
    // gets index 1.
    const int index = font->ExtFonts().AddFont("BIG.PTN");
    ASSERT_EQ(index, 1);
    ETextCell c = TestCell('!', 0);
    c.extFont = static_cast<uint8_t>(index);
    const TBitmap& pic = Draw(c);
    EXPECT_EQ(pic.Width(), 3);
    EXPECT_EQ(pic.Height(), 5);
    EXPECT_EQ(pic.GetPixel(2, 0), kRed);
    // A code past the font's last glyph is blank, never read past the data.
    c.code = 'z';
    const TBitmap& blank = Draw(c);
    EXPECT_EQ(blank.Width(), 3);
    EXPECT_EQ(blank.GetPixel(0, 0), kBlack);
}

// A logo cell keeps its logo slot in color and its picture in font.
TEST_F(SignFontTest, LogoCellsShowTheirPicture) {
    AddFile("A.CX4", kImagePlanes2Scrambled, {{"TWO", 2, 1, {2, 3}}});
    const int slot = MessageDocument().logos.UsePictureByName("A.CX4", "TWO");
    ASSERT_EQ(slot, 0);
    ETextCell logo = TestCell(kCellLogo);
    logo.color = 0;
    logo.font = static_cast<uint8_t>(MessageDocument().logos.currentPicture);
    const TBitmap& pic = Draw(logo);
    EXPECT_EQ(pic.Width(), 2);
    EXPECT_EQ(font->CellWidth(), 2);
    // An empty slot, or an entry past the table, has no picture and no width.
    logo.color = 7;
    font->SetCell(logo);
    EXPECT_EQ(font->DrawCell(), nullptr);
    EXPECT_EQ(font->CellWidth(), 0);
    logo.color = 0;
    logo.font = 255;
    font->SetCell(logo);
    font->DrawCell();
    EXPECT_EQ(font->CellWidth(), 0);
}

TEST_F(SignFontTest, MissingOrDamagedBuiltInFontStopsTheConstructor) {
    TTempFolder empty;
    // An empty folder fails when a font file is opened. A FONT3 that holds only four header bytes
    // fails on reading instead.
    EXPECT_THROW(EFont(empty.Path(), false), EFOpenError);
    WriteTestFonts(empty);
    empty.Write("FONT3.PTN", {148, 0, 8, 0});
    EXPECT_THROW(EFont(empty.Path(), false), EReadError);
}

TEST_F(SignFontTest, DegreeCircleFollowsTheMidpointRule) {
    TBitmap canvas(12, 12);
    canvas.Fill(kBlack);
    // The 8x8 box gives centre (4, 4) and radius 3. The midpoint rule at radius 3 lights 16
    // pixels, including the four extreme points, and leaves the centre unlit.
    DrawCircleInBox(canvas, 0, 0, 8, 8, kRed, 1);  // centre (4, 4), radius 3
    int lit = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) lit += canvas.GetPixel(x, y) == kRed;
    EXPECT_EQ(canvas.GetPixel(4, 1), kRed);
    EXPECT_EQ(canvas.GetPixel(4, 7), kRed);
    EXPECT_EQ(canvas.GetPixel(1, 4), kRed);
    EXPECT_EQ(canvas.GetPixel(7, 4), kRed);
    EXPECT_EQ(canvas.GetPixel(4, 4), kBlack);
    EXPECT_EQ(lit, 16);
}

TEST(SignFontRealFonts, TheBuiltFontsLoadAndDraw) {
    // Loads the fonts shipped with the program from SIGN_FONT_DIR and checks that 'A' in font 1
    // draws more than five ink pixels.
    EFont font(SIGN_FONT_DIR, false);
    ETextCell a;
    a.code = 'A';
    a.font = 1;
    a.charColors = MakeColorPair(kRed, kBlack);
    font.SetCell(a);
    const TBitmap* pic = font.DrawCell();
    ASSERT_NE(pic, nullptr);
    int ink = 0;
    for (int y = 0; y < pic->Height(); ++y)
        for (int x = 0; x < pic->Width(); ++x) ink += pic->GetPixel(x, y) == kRed;
    EXPECT_GT(ink, 5);
    EXPECT_EQ(font.ExtFonts().GetFont(0).height, 8);
}

}  // namespace

namespace {

TEST_F(SignFontTest, TheProgramsFontIsMadeForItsFolderAndRowHeight) {
    ProgramData().ProgramFolder = dir.Path();
    ProgramData().RowHeight = 7;
    // MakeSignFont builds the global font from the program folder and row height. Setting it back
    // to null keeps later tests from seeing it.
    MakeSignFont();
    ASSERT_NE(SignFont(), nullptr);
    EXPECT_TRUE(SignFont()->SevenRow());
    EXPECT_EQ(SignFont()->SlotFont(1)->height, 7);
    EXPECT_EQ(SignFont()->ExtFonts().ProgramFolder(), dir.Path());
    SetSignFont(nullptr);
    EXPECT_EQ(SignFont(), nullptr);
}

}  // namespace
