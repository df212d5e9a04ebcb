// ELineImage: laying out, drawing and editing one line of the text grid.
#include "model/line_image.h"

#include <gtest/gtest.h>

#include "model/frame.h"
#include "model/message_document.h"
#include "model/sign_font.h"
#include "model/tests/logo_test_support.h"
#include "model/tests/sign_font_support.h"

namespace {

// TColor keeps red in the low byte.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlack = 0x000000;

class LineImageTest : public LogoFixture {
protected:
    void SetUp() override {
        LogoFixture::SetUp();
        ProgramData().SignWidth = 40;
        ProgramData().SignLines = 2;
        ProgramData().RowHeight = 8;
        WriteTestFonts(dir);
        font = std::make_unique<EFont>(dir.Path(), false);
        frame = std::make_unique<EFrame>(40, 2);
        grid.currentFrame = frame.get();
        image = std::make_unique<ELineImage>(40, 8, 0);
        image->SetGrid(&grid);
        image->SetFont(font.get());
        // Resets the multicolour sequence, so the colour steps checked in the flash test start
        // from the same place in every test.
        ELineImage::ResetColourCycle();
    }
    void TearDown() override {
        // MessageDocument is program-wide, so it is cleared to keep logos used by one test out of
        // the next.
        MessageDocument().Clear();
        LogoFixture::TearDown();
    }
    void Put(std::initializer_list<ETextCell> cells) {
        for (const ETextCell& c : cells) ASSERT_EQ(image->InsertCell(c, grid.count[0]), 0);
    }
    // The first column from the left with a red pixel in the top glyph row.
    int FirstInk(const TBitmap& b, int row = 0) {
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, row) == kRed) return x;
        return -1;
    }

    TTempFolder dir;
    std::unique_ptr<EFont> font;
    std::unique_ptr<EFrame> frame;
    EWorkBuffer grid;
    std::unique_ptr<ELineImage> image;
};

TEST_F(LineImageTest, ShortLinesAreCentredUnlessTheFrameIsFixed) {
    Put({TestCell('A'), TestCell('A')});
    const TBitmap& b = image->Render();
    // Two 'A' cells of 5 columns each make 10, centred in 40 columns: (40 - 10) / 2 = 15. Unused
    // pixels are the key colour.
    EXPECT_EQ(FirstInk(b), 15);  // (40 - 10) / 2
    EXPECT_EQ(b.GetPixel(0, 0), kKeyColor);

    frame->type = kFrameFixed;
    EXPECT_EQ(FirstInk(image->Render()), 0);

    frame->type = kFrameText;
    frame->fixedOffset = 6;
    // With a fixed offset of 6, columns 0 to 5 are drawn grey at row 3 and the text is centred in
    // the other 34 columns: 6 + 12 = 18.
    const TBitmap& offset = image->Render();
    EXPECT_EQ(FirstInk(offset), 6 + (40 - 6 - 10) / 2);
    EXPECT_EQ(offset.GetPixel(5, 3), 0x808080u);
    EXPECT_EQ(offset.GetPixel(6, 3), kKeyColor);

    // A scrolled line starts at its first shown cell, not centred.
    frame->fixedOffset = 0;
    grid.scroll[0] = 1;
    EXPECT_EQ(FirstInk(image->Render()), 0);
}

TEST_F(LineImageTest, CellsStandOnTheBottomAndSelectedCellsAreInverted) {
    // In a 16-row line, an 8-row glyph stands on the bottom, so its top row is row 8.
    image->SetHeight(16);
    Put({TestCell('A'), TestCell('A')});
    // The selection covers only the second cell, columns 20 to 24. Inverting each channel turns
    // red 0x0000FF into 0xFFFF00 and black into white.
    grid.selection = {0, 1, 0, 1};
    const TBitmap& b = image->Render();
    EXPECT_EQ(b.GetPixel(15, 8), kRed);       // glyph's top row on row 16 - 8
    EXPECT_EQ(b.GetPixel(15, 7), kKeyColor);
    EXPECT_EQ(b.GetPixel(20, 8), 0xFFFF00u);  // the selected cell, inverted
    EXPECT_EQ(b.GetPixel(21, 9), 0xFFFFFFu);
}

TEST_F(LineImageTest, AutomaticFontFlagsPickTheFontByLineHeight) {
    struct Case {
        int height;
        int flag4, flag8;
    };
    // Each case gives the line height and the font chosen for flag 4 and for flag 8. When both
    // flags are set, the flag 4 choice wins, and bold always gives font 1. A 7-row line chooses
    // the same fonts as a 48-row line.
    const Case cases[] = {{8, 1, 2}, {16, 3, 4}, {24, 3, 5}, {32, 6, 7}, {48, 6, 8}, {64, 6, 10}, {7, 6, 8}};
    for (const Case& c : cases) {
        image->SetHeight(c.height);
        EXPECT_EQ(image->AutoFont(kFlagSpecialFont1), c.flag4) << c.height;
        EXPECT_EQ(image->AutoFont(kFlagSpecialFont5), c.flag8) << c.height;
        EXPECT_EQ(image->AutoFont(kFlagSpecialFont1 | kFlagSpecialFont5), c.flag4) << c.height;
        EXPECT_EQ(image->AutoFont(kFlagBold), 1);
    }
    // In a 32-pixel line flag 0x08 gives font 7 (FONT4, 9 wide, drawn double
    // high); measuring leaves the grid alone, drawing writes the font back.
    image->SetHeight(32);
    Put({TestCell('A', 1, kFlagSpecialFont5)});
    // Measuring already uses font 7, 9 wide and 16 high, while the grid cell still says font 1
    // until Render writes font 7 back.
    EXPECT_EQ(image->CellWidth(0), 9);
    EXPECT_EQ(image->CellHeight(0), 16);
    EXPECT_EQ(grid.cells[0][0].FontNumber(), 1);
    const TBitmap& b = image->Render();
    EXPECT_EQ(grid.cells[0][0].FontNumber(), 7);
    // FirstInk finds the glyph's left column in row 0. The same column must still be red in row
    // 31, the bottom of the 32-row line.
    EXPECT_EQ(b.GetPixel(FirstInk(b, 0), 31), kRed);  // 32 rows high: the left column reaches the bottom
    // Logo and space cells keep their font.
    grid.count[0] = 0;
    ETextCell space = TestCell(kCellSpace, 1, kFlagSpecialFont5);
    Put({space});
    image->Render();
    EXPECT_EQ(grid.cells[0][0].FontNumber(), 1);
}

TEST_F(LineImageTest, InsertAndDeleteMoveTheFollowingCells) {
    Put({TestCell('A'), TestCell('C')});
    // Inserting at 1 moves 'C' to position 2.
    EXPECT_EQ(image->InsertCell(TestCell('B'), 1), 0);
    EXPECT_EQ(grid.count[0], 3);
    EXPECT_EQ(grid.cells[0][1].code, 'B');
    EXPECT_EQ(grid.cells[0][2].code, 'C');
    // Positions from 0 up to count are accepted. With 3 cells, 4 is past the end and -1 is before
    // the start, so both give -1 and nothing changes.
    EXPECT_EQ(image->InsertCell(TestCell('X'), 4), -1);
    EXPECT_EQ(image->InsertCell(TestCell('X'), -1), -1);
    image->DeleteCell(0);
    EXPECT_EQ(grid.count[0], 2);
    EXPECT_EQ(grid.cells[0][0].code, 'B');
    // With 2 cells, position 2 holds no cell. DeleteCell does nothing there, and its width reads
    // as 0.
    image->DeleteCell(2);  // past the end: nothing
    EXPECT_EQ(grid.count[0], 2);
    EXPECT_EQ(image->CellWidth(2), 0);

    // A full line refuses the cell and stays as it was.
    grid.count[0] = EWorkBuffer::kMaxCells;
    grid.cells[0][EWorkBuffer::kMaxCells - 1] = TestCell('Z');
    EXPECT_EQ(image->InsertCell(TestCell('X'), 0), -1);
    EXPECT_EQ(grid.count[0], EWorkBuffer::kMaxCells);
    EXPECT_EQ(grid.cells[0][0].code, 'B');
    EXPECT_EQ(grid.cells[0][EWorkBuffer::kMaxCells - 1].code, 'Z');
}

// The picture is used twice, so its use count is 2. A logo cell holds its picture's entry number
// in font and 0 in color. The 1-column logo and a 5-column 'A' measure 6.
TEST_F(LineImageTest, DeletingALogoCellReleasesOneUseOfItsPicture) {
    AddFile("A.CX4", kImagePlanes2Scrambled, {{"ONE", 1, 1, {1}}});
    ELogoManager& logos = MessageDocument().logos;
    ASSERT_EQ(logos.UsePictureByName("A.CX4", "ONE"), 0);
    ASSERT_EQ(logos.UsePictureByName("A.CX4", "ONE"), 0);
    const int entry = logos.currentPicture;
    ETextCell logo = TestCell(kCellLogo);
    logo.color = 0;
    logo.font = static_cast<uint8_t>(entry);
    Put({logo, TestCell('A')});
    EXPECT_EQ(image->CellsWidth(0, 1), 1 + 5);
    // Deleting the logo cell takes back one of the two uses and leaves the other.
    image->DeleteCell(0);
    EXPECT_EQ(logos.File(0)->entries[entry].useCount, 1);
}

// A space with operand 6 still measures 0. Ranges are clamped to the cells present: (1, 99) covers
// the space and the second 'A', giving 5, and (-3, 0) covers the first 'A' alone.
TEST_F(LineImageTest, SpacesAddNothingToTheMeasuredWidth) {
    ETextCell space = TestCell(kCellSpace);
    space.operand = 6;
    Put({TestCell('A'), space, TestCell('A')});
    EXPECT_EQ(image->CellWidth(1), 0);
    EXPECT_EQ(image->CellsWidth(0, 2), 10);
    EXPECT_EQ(image->CellsWidth(1, 99), 5);
    EXPECT_EQ(image->CellsWidth(-3, 0), 5);
}

TEST_F(LineImageTest, FlashPhasesHideFlashingCellsAndCycleMulticolourCells) {
    Put({TestCell('A', 1, kFlagFlash), TestCell('A')});
    TBitmap a, b;
    // The range 0 to 99 is clamped to the two cells, giving 10 columns in each phase. The flashing
    // cell is drawn in phase a and left as key colour in phase b, while the plain cell appears in
    // both.
    image->RenderToBitmaps(a, b, 0, 99);
    ASSERT_EQ(a.Width(), 10);
    ASSERT_EQ(b.Width(), 10);
    EXPECT_EQ(a.GetPixel(0, 0), kRed);   // no flash marking in the phases
    EXPECT_EQ(a.GetPixel(3, 1), kBlack);
    EXPECT_EQ(b.GetPixel(0, 0), kKeyColor);
    EXPECT_EQ(a.GetPixel(5, 0), kRed);
    EXPECT_EQ(b.GetPixel(5, 0), kRed);

    JBitmap ja, jb;
    // Rendering only cell 1 gives a 5-column picture holding the plain 'A'.
    image->RenderToJBitmaps(ja, jb, 1, 1);
    EXPECT_EQ(ja.Width(), 5);
    EXPECT_EQ(jb.GetPixel(0, 0), kRed);

    // Three multicolour cells take the nibbles 12, 10 and 12 with low nibble 8.
    grid.count[0] = 0;
    // Three cells with colour 0xD3 are drawn one at a time. font->Cell() holds the cell as last
    // drawn, whose colour takes the steps 0xC8, 0xA8, 0xC8, while the grid cell keeps 0xD3.
    for (int i = 0; i < 3; ++i) {
        ETextCell c = TestCell('A');
        c.color = 0xD3;
        Put({c});
    }
    const uint8_t expected[] = {0xC8, 0xA8, 0xC8};
    for (int i = 0; i < 3; ++i) {
        image->RenderToBitmaps(a, b, i, i);
        EXPECT_EQ(font->Cell().color, expected[i]) << i;
    }
    EXPECT_EQ(grid.cells[0][0].color, 0xD3);  // the grid keeps its colour
}

TEST_F(LineImageTest, TheProgramKeepsTwentyFourLineImagesOfTheSignsSize) {
    ProgramData().SignWidth = 64;
    ProgramData().RowHeight = 7;
    // Makes one image per line, up to kMaxLines, each sized from SignWidth and RowHeight and bound
    // to grid. LineImage gives nullptr for an index outside 0 to 23 and after ReleaseLineImages.
    CreateLineImages(grid);
    for (int i = 0; i < EWorkBuffer::kMaxLines; ++i) {
        ASSERT_NE(LineImage(i), nullptr);
        EXPECT_EQ(LineImage(i)->line, i);
        EXPECT_EQ(LineImage(i)->Width(), 64);
        EXPECT_EQ(LineImage(i)->Height(), 7);
        EXPECT_EQ(LineImage(i)->Grid(), &grid);
    }
    EXPECT_EQ(LineImage(24), nullptr);
    EXPECT_EQ(LineImage(-1), nullptr);
    ReleaseLineImages();
    EXPECT_EQ(LineImage(0), nullptr);
}

}  // namespace
