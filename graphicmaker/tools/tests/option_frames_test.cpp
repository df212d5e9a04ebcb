// The colour bar and the pen-width picker driven with the mouse.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <utility>
#include <vector>

#include "graphicmaker/tools/basic_tools.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/paint_box.h"
#include "graphicmaker/tools/pen_width_option_frame.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "tool_fixture.h"

using namespace gm;

// Every test here may install a colour hook, so TearDown removes it before the base fixture tears
// down.
class OptionFramesTest : public ToolTest {
protected:
    void TearDown() override {
        SetToolColourHook(nullptr);
        ToolTest::TearDown();
    }
    // Clicks the middle of a cell of the grid.
    static void ClickCell(TColorOptionFrame& frame, int column, int row) {
        // Grids of 256 cells start five pixels below the widget's top; smaller grids start at the
        // top. The click goes to the middle of the cell.
        const int top = frame.GridSize() == 256 ? 5 : 0;
        QTest::mouseClick(frame.ColorGrid(), Qt::LeftButton, {},
                          QPoint(column * frame.CellSize() + frame.CellSize() / 2,
                                 top + row * frame.CellSize() + frame.CellSize() / 2));
    }
};

TEST_F(OptionFramesTest, SmallPalettesShowOneRowAndStartWithRed) {
    TColorOptionFrame frame;
    frame.SetPaletteSize(4);
    frame.show();
    EXPECT_EQ(frame.Columns(), 4);
    EXPECT_EQ(frame.Rows(), 1);
    // Four 32-pixel cells, plus 50 further pixels of grid width.
    EXPECT_EQ(frame.ColorGrid()->width(), 4 * 32 + 50);
    EXPECT_EQ(frame.ColorGrid()->height(), 32);
    // ForeColor and SelectedColor hold the ARGB constants' colour bytes in reverse order, so red
    // here is 0x3800FF.
    EXPECT_EQ(frame.SelectedColor(), 0x3800FFu);
    EXPECT_EQ(frame.ColorName(), "RED");
    int changes = 0;
    QObject::connect(&frame, &TColorOptionFrame::ColorChanged, [&] { ++changes; });
    // Clicking cell 1 sets ForeColor, updates the name and sends ColorChanged exactly once.
    ClickCell(frame, 1, 0);
    EXPECT_EQ(ForeColor, 0x00B800u);
    EXPECT_EQ(frame.ColorName(), "GREEN");
    EXPECT_EQ(changes, 1);
    // Keys never change the colour; the grid takes no focus.
    EXPECT_EQ(frame.ColorGrid()->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(frame.ColorGrid(), Qt::Key_Right);
    EXPECT_EQ(ForeColor, 0x00B800u);
    // The swatch's colour dialog belongs to true colour only.
    bool asked = false;
    // Setting asked inside the hook is the only way the test learns whether the dialog was asked
    // for; in 4-colour mode the swatch must not ask.
    SetToolColourHook([&](TColor&) { return asked = true; });
    QTest::mouseClick(frame.ForeColorShape(), Qt::LeftButton);
    EXPECT_FALSE(asked);
}

TEST_F(OptionFramesTest, SixteenRedLevelsShowEverySixteenthEntry) {
    UseDocument(kModeRed16, 8, 8);
    TColorOptionFrame frame;
    frame.SetPaletteSize(16);
    frame.show();
    EXPECT_EQ(frame.Columns(), 16);
    // Sixteen cells sample the 256 red levels: cell c shows entry c x 16, so cell 8 is entry 128,
    // named R08.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(frame.CellColor(c, 0), GraphicData().Palette[static_cast<size_t>(c * 16)]);
    ClickCell(frame, 8, 0);
    EXPECT_EQ(ForeColor, GraphicData().Palette[128]);
    EXPECT_EQ(frame.ColorName(), "R08");
}

TEST_F(OptionFramesTest, RgbGridGroupsByBlueAndGreen) {
    UseDocument(kModeRgb332, 8, 8);
    TColorOptionFrame frame;
    frame.SetPaletteSize(256);
    frame.show();
    EXPECT_EQ(frame.Columns(), 32);
    EXPECT_EQ(frame.Rows(), 8);
    EXPECT_EQ(frame.ColorGrid()->height(), 8 * 8 + 10);
    // CellIndex maps a cell to its palette entry. Cell 64 is column 0 of row 2 (64 / 32 = 2),
    // entry 1, which matches CellColor(0, 2) below.
    EXPECT_EQ(frame.CellIndex()[1], 32);
    EXPECT_EQ(frame.CellIndex()[8], 4);
    EXPECT_EQ(frame.CellIndex()[64], 1);
    EXPECT_EQ(frame.CellColor(0, 2), GraphicData().Palette[1]);
    EXPECT_EQ(frame.CellName(1, 0), QString::fromStdString(ColourName(32)));
    ClickCell(frame, 8, 0);
    EXPECT_EQ(ForeColor, GraphicData().Palette[4]);
    ClickCell(frame, 0, 2);
    EXPECT_EQ(ForeColor, GraphicData().Palette[1]);
    // Other 256-colour modes map cells straight to entries.
    UseDocument(kModeStandard256, 8, 8);
    frame.SetPaletteSize(256);
    ClickCell(frame, 3, 4);
    EXPECT_EQ(ForeColor, GraphicData().Palette[4 * 32 + 3]);
}

// The grid stays where it is whatever name a click shows, so the colour a
// click takes is the one that was under the pointer.
TEST_F(OptionFramesTest, AClickTakesTheColourUnderThePointerAlsoAfterAnotherClick) {
    // Each 256-colour mode is checked with a new frame, resized wide enough to fit the grid.
    for (const int32_t mode : {kModeRgb332, kModeNibbles, kModeRed256, kModeStandard256}) {
        SCOPED_TRACE(mode);
        UseDocument(mode, 8, 8);
        TColorOptionFrame frame;
        frame.SetPaletteSize(256);
        frame.resize(900, 120);
        frame.show();
        // childAt and mapTo need real geometry, so the window must be exposed and its pending
        // events run before any point is taken.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QCoreApplication::processEvents();
        // The frame's points of the middles of two cells, taken before any
        // click.
        auto middle = [&](int column, int row) {
            return frame.ColorGrid()->mapTo(&frame, QPoint(column * 8 + 4, 5 + row * 8 + 4));
        };
        const std::vector<std::pair<int, int>> cells = {{31, 7}, {2, 1}, {17, 4}};
        std::vector<QPoint> points;
        for (const auto& [column, row] : cells) points.push_back(middle(column, row));
        for (size_t i = 0; i < cells.size(); ++i) {
            QWidget* under = frame.childAt(points[i]);
            // The point must still lie on the grid after the earlier clicks, and the colour taken
            // must be that cell's.
            ASSERT_EQ(under, frame.ColorGrid()) << i;
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&frame, points[i]));
            QCoreApplication::processEvents();  // the layout follows the new name
            EXPECT_EQ(ForeColor, frame.CellColor(cells[i].first, cells[i].second)) << i;
        }
    }
}

TEST_F(OptionFramesTest, TrueColourUsesTheSpectrumAndTheDialog) {
    UseDocument(kModeTrueColour, 8, 8);
    TColorOptionFrame frame;
    frame.SetPaletteSize(kNoPalette);
    frame.show();
    EXPECT_FALSE(frame.ColorGrid()->isVisible());
    EXPECT_TRUE(frame.SpectrumImage()->isVisible());
    frame.ShowColor(0xFFFFFF);
    EXPECT_EQ(frame.ColorName(), "R255G255B255");
    // A click at (0, 32) on the spectrum must take the spectrum's own pixel there, in ForeColor's
    // byte order.
    QTest::mouseClick(frame.SpectrumImage(), Qt::LeftButton, {}, QPoint(0, 32));  // full red
    EXPECT_EQ(ForeColor, WinColor(frame.Spectrum().pixel(0, 32)));
    EXPECT_EQ(ForeColor, 0x0000FFu);
    // The dialog hook receives the current colour, replaces it, and returns true to accept.
    // 0x123456 is then named from its bytes: R 0x56 = 86, G 0x34 = 52, B 0x12 = 18.
    SetToolColourHook([](TColor& c) {
        EXPECT_EQ(c, 0x0000FFu);
        c = 0x123456;
        return true;
    });
    QTest::mouseClick(frame.ForeColorShape(), Qt::LeftButton);
    EXPECT_EQ(ForeColor, 0x123456u);
    EXPECT_EQ(frame.ColorName(), "R086G052B018");
    // Returning false discards the change even though the hook wrote a colour into c.
    SetToolColourHook([](TColor& c) {
        c = 0xFF;
        return false;
    });
    QTest::mouseClick(frame.ForeColorShape(), Qt::LeftButton);
    EXPECT_EQ(ForeColor, 0x123456u);
}

TEST_F(OptionFramesTest, PenWidthClicksChooseAWidthOnlyForPenTools) {
    PenTool pen;
    FillTool fill;
    CurrentTool = &pen;
    TPenWidthOptionFrame frame;
    frame.resize(80, 64);
    frame.show();
    struct Case {
        int y, width;
    } cases[] = {{13, 1}, {14, 2}, {33, 3}, {53, 5}, {60, 5}, {43, 4}, {0, 1}};
    for (const Case& c : cases) {
        QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(30, c.y));
        EXPECT_EQ(PenWidth, c.width) << c.y;
    }
    // The picture: five bars, the current width framed in red.
    frame.ImageMouseDown(24);  // width 3
    const TBitmap32& p = frame.Picture();
    EXPECT_EQ(p.Pixel(40, 13), 0xFF000000u);
    EXPECT_NE(p.Pixel(40, 14), 0xFF000000u);
    EXPECT_EQ(p.Pixel(40, 31), 0xFF000000u);
    EXPECT_EQ(p.Pixel(40, 33), 0xFF000000u);
    EXPECT_EQ(p.Pixel(40, 26), 0xFFFF0000u);  // 10 x 3 - 4
    EXPECT_EQ(p.Pixel(40, 36), 0xFFFF0000u);  // 10 x 3 + 6
    EXPECT_EQ(p.Pixel(3, 30), 0xFFFF0000u);
    // Another tool: no bars and no choice.
    CurrentTool = &fill;
    frame.DrawWidths();
    EXPECT_NE(frame.Picture().Pixel(40, 13), 0xFF000000u);
    QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(30, 13));
    EXPECT_EQ(PenWidth, 3);
}

// QtFileFilter turns each "description|patterns" pair into "description (patterns)". It drops the
// description's own bracketed part, turns the semicolons between patterns into spaces, joins pairs
// with ";;" and leaves an empty filter empty.
TEST(ToolHooks, FiltersTakeTheQtForm) {
    EXPECT_EQ(QtFileFilter("Files(*.CX4, *.CX9)|*.CX4;*.CX9"), "Files (*.CX4 *.CX9)");
    EXPECT_EQ(QtFileFilter("A|*.A|B|*.B"), "A (*.A);;B (*.B)");
    EXPECT_EQ(QtFileFilter(""), "");
}
