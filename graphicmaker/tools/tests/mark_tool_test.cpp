// The stamp tool with stamps read from an image file, its option panel,
// the stamp strip and the logo picker.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "base/report.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/logo_select_form.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/paint_box.h"
#include "graphicmaker/tools/select_mark_frame.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "tool_fixture.h"

using namespace gm;

namespace {

// Opaque colours that WriteStamps paints into the stamp files and that the assertions compare
// against after a file has been written and read back.
constexpr uint32_t kRed = 0xFFFF0038u;
constexpr uint32_t kGreen = 0xFF00B800u;
// The colour WriteStamps puts in each stamp's bottom-left pixel, which loading turns into the
// stamp's transparent colour.
constexpr uint32_t kAmber = 0xFFDB9F00u;

}  // namespace

// Each test gets its own temporary directory for stamp files and a record of every reported
// message, stored as "caption: text".
class MarkToolTest : public ToolTest {
protected:
    // A fatal failure here stops gtest from running the test body, so no test writes stamp files
    // without a usable directory.
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The handler captures this, so TearDown must remove it before the fixture is destroyed.
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back(caption + ": " + text);
        });
    }
    // Every hook a test may install is reset before the base fixture tears down, so no later test
    // sees a hook that points into a destroyed test.
    void TearDown() override {
        SetReportHandler(nullptr);
        SetToolOpenFileHook(nullptr);
        SetToolModalHook(nullptr);
        ToolTest::TearDown();
    }
    // A 4-colour file of stamps: a w x h green picture with an amber
    // bottom-left pixel (its transparent colour) and a red centre, for each
    // size.
    std::string WriteStamps(const std::vector<std::pair<int, int>>& sizes) {
        // Each frame is painted all green, then amber at (0, h - 1), then red at (w / 2, h / 2).
        // For a 4 x 3 stamp the red lands at (2, 1) and the amber at (0, 2).
        ZolImageList list;
        for (const auto& s : sizes) {
            auto* frame = new ZolImage(s.first, s.second);
            frame->Bitmap().Clear(kGreen);
            frame->Bitmap().SetPixel(0, s.second - 1, kAmber);
            frame->Bitmap().SetPixel(s.first / 2, s.second / 2, kRed);
            list.Add(frame);
        }
        // The file name is always the same, so each call overwrites the last file, and a loop that
        // calls this again loads only the newest stamps.
        const std::string path = dir.filePath("STAMPS.CX4").toStdString();
        SaveFourColourFile(path, list);
        return path;
    }
    QTemporaryDir dir;
    std::vector<std::string> messages;
    MarkTool tool;
};

// The index and scale are set away from their defaults first, so the test shows that loading
// resets them to 0 and 100.
TEST_F(MarkToolTest, LoadingTakesEveryFrameWithItsBottomLeftColourTransparent) {
    tool.StampIndex = 3;
    tool.StampScale = 50;
    tool.LoadMarkFile(WriteStamps({{4, 3}, {64, 64}}));
    ASSERT_EQ(tool.Stamps.size(), 2u);
    EXPECT_EQ(tool.StampIndex, 0);
    EXPECT_EQ(tool.StampScale, 100);
    const TBitmap32& s = *tool.Stamps[0];
    EXPECT_EQ(s.Width(), 4);
    // Stamp 0 is 4 x 3, so (0, 2) is its amber bottom-left pixel, now with alpha 0; (2, 1) is the
    // red centre.
    EXPECT_EQ(s.Pixel(0, 2) >> 24, 0u);
    EXPECT_EQ(s.Pixel(1, 1), kGreen);
    EXPECT_EQ(s.Pixel(2, 1), kRed);
    // A missing file: the reader's message, no stamps, nothing drawn.
    tool.LoadMarkFile(dir.filePath("NONE.CX4").toStdString());
    // A failed load leaves the stamp list empty rather than keeping the stamps loaded before.
    EXPECT_TRUE(tool.Stamps.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("not exist..."), std::string::npos);
    Attach(tool);
    // With no stamps, a full move, press and release cycle must leave the frame untouched.
    tool.MouseMove(5, 5);
    tool.MouseDown(5, 5);
    tool.MouseUp(5, 5);
    EXPECT_TRUE(FrameLit().empty());
    // With no stamp loaded, a scale request has nothing to measure, and the scale stays at 100.
    tool.SetScale(50);
    EXPECT_EQ(tool.StampScale, 100);
}

TEST_F(MarkToolTest, AnInstalledReaderReplacesTheImageFileReader) {
    // The installed reader stands in for the image-file reader. Its 2 x 2 picture has black at (0,
    // 1), its bottom-left pixel, so that black must come back transparent.
    SetStampFileReader([](const std::string& path, std::vector<TBitmap32>& pictures) {
        EXPECT_EQ(path, "FONT.PTN");
        TBitmap32 p(2, 2);
        p.Clear(kRed);
        p.SetPixel(0, 1, kBlack);
        pictures.push_back(p);
        return true;
    });
    tool.LoadMarkFile("FONT.PTN");
    // The reader is removed right after the load and before any ASSERT, so a failing check cannot
    // leave it installed for other tests.
    SetStampFileReader(nullptr);
    ASSERT_EQ(tool.Stamps.size(), 1u);
    EXPECT_EQ(tool.Stamps[0]->Pixel(0, 1) >> 24, 0u);
    EXPECT_EQ(tool.Stamps[0]->Pixel(1, 1), kRed);
}

// The 64 x 64 stamp's centre pixel (32, 32) goes under the mouse at (10, 10). The stamp then spans
// (-22, -22) to (41, 41), and only the part inside the frame is drawn.
TEST_F(MarkToolTest, AStampIsCentredOnTheMouseAndClipped) {
    UseDocument(kModeFour, 64, 64);
    tool.LoadMarkFile(WriteStamps({{64, 64}}));
    Attach(tool);
    tool.MouseMove(10, 10);
    tool.MouseDown(10, 10);
    tool.MouseUp(10, 10);
    // (-22, -22) to (41, 41): the frame's 0..41 x 0..41 are covered.
    const TBitmap32& f = Frame().Bitmap();
    EXPECT_EQ(f.Pixel(41, 41), kGreen);
    EXPECT_EQ(f.Pixel(42, 41), kBlack);
    EXPECT_EQ(f.Pixel(41, 42), kBlack);
    EXPECT_EQ(f.Pixel(10, 10), kRed);   // the stamp's centre (32, 32)
    // One click gives one undo step and marks the document modified.
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Modified());
    // At 110 % the stamp is 70 x 70; a scale asked for goes to whole pixels
    // of width (70 x 100 / 64 = 109 %).
    tool.StampScale = 110;
    // 64 x 110 / 100 = 70.4, which is cut to 70 pixels.
    EXPECT_EQ(tool.ScaledWidth(), 70);
    EXPECT_EQ(tool.ScaledHeight(), 70);
    // The requested scale is changed so that the width comes out in whole pixels: 70 x 100 / 64 =
    // 109.375, which becomes 109.
    tool.SetScale(110);
    EXPECT_EQ(tool.StampScale, 109);
    // Redrawn at 109 %, 64 x 109 / 100 = 69.76, which is cut to 69, one pixel less than the width
    // the scale was derived from.
    EXPECT_EQ(tool.ScaledWidth(), 69);
}

TEST_F(MarkToolTest, BlendSkipsTheTransparentColour) {
    // A 3 x 3 stamp has its centre at (1, 1), so a click at (12, 5) covers 11..13 x 4..6, with the
    // amber corner at (11, 6).
    tool.LoadMarkFile(WriteStamps({{3, 3}}));
    Attach(tool);
    Frame().Bitmap().Clear(kRed);
    tool.ShowImage();
    tool.MouseMove(12, 5);
    tool.MouseDown(12, 5);
    tool.MouseUp(12, 5);
    const TBitmap32& f = Frame().Bitmap();
    EXPECT_EQ(f.Pixel(11, 6), kAmber);  // opaque: the transparent colour is copied
    EXPECT_EQ(f.Pixel(11, 6) >> 24, 0xFFu);
    // Draw mode 1 leaves the frame showing where the stamp has its transparent colour. Mode 0, the
    // default above, copies that colour as an opaque pixel.
    tool.StampDrawMode = 1;
    tool.MouseMove(5, 5);
    tool.MouseDown(5, 5);
    tool.MouseUp(5, 5);
    // The stamp placed at (5, 5) covers 4..6 x 4..6, so (4, 6) is its bottom-left pixel and keeps
    // the red frame beneath.
    EXPECT_EQ(f.Pixel(4, 6), kRed);  // the stamp's bottom-left pixel
    EXPECT_EQ(f.Pixel(4, 4), kGreen);
    EXPECT_EQ(f.Pixel(5, 5), kRed);
}

TEST_F(MarkToolTest, ThePreviewFollowsTheMouseAndADragLeavesATrail) {
    tool.LoadMarkFile(WriteStamps({{3, 3}}));
    Attach(tool);
    // A press with no move before it shows no preview, because the tool has no position yet.
    tool.MouseDown(5, 5);  // no move yet: no preview
    EXPECT_TRUE(ViewLit().empty());
    tool.MouseUp(5, 5);
    tool.MouseMove(5, 5);
    // Moving the mouse takes the preview off its old place and draws it at the new one, on the
    // view only.
    tool.MouseMove(12, 5);
    EXPECT_EQ(view.Pixel(5, 5), kBlack);  // the preview moved on
    EXPECT_EQ(view.Pixel(12, 5), kRed);
    EXPECT_TRUE(FrameLit().empty());
    // Moves three pixels apart while the button is held each stamp the 3 x 3 picture, so the drag
    // leaves red centres at 12, 15 and 18.
    tool.MouseDown(12, 5);
    tool.MouseMove(15, 5);
    tool.MouseMove(18, 5);
    tool.MouseUp(18, 5);
    EXPECT_EQ(Frame().Bitmap().Pixel(12, 5), kRed);
    EXPECT_EQ(Frame().Bitmap().Pixel(15, 5), kRed);
    EXPECT_EQ(Frame().Bitmap().Pixel(18, 5), kRed);
    // The whole drag counts as one undo step, the same as the single click before it.
    EXPECT_EQ(UndoCount(), 2);  // the first click and the drag
    // Hiding the preview takes it off the view.
    tool.MouseMove(4, 10);
    // Turning the preview off takes effect only through OptionsChanged, which erases the preview
    // drawn at (4, 10).
    tool.StampVisible = false;
    tool.OptionsChanged();
    EXPECT_EQ(view.Pixel(4, 10), kBlack);
}

TEST_F(MarkToolTest, ScaleFollowsWholePixelsOfWidth) {
    // Each case gives the stamp width, the scale set first, the scale then asked for, the scale
    // expected, and the width drawn.
    struct Case {
        int width, from, to, scale, drawn;
    } cases[] = {
        {7, 100, 110, 100, 7},  // 7 x 110 / 100 = 7
        {64, 100, 0, 6, 3},     // at least 4 pixels: 400 / 64 = 6 %
        {64, 100, -20, 6, 3},
        {64, 100, 150, 150, 96},
    };
    for (const Case& c : cases) {
        tool.LoadMarkFile(WriteStamps({{c.width, 8}}));
        // Setting the starting scale first makes each case independent of the scale left by the
        // one before.
        tool.SetScale(c.from);
        tool.SetScale(c.to);
        EXPECT_EQ(tool.StampScale, c.scale) << c.width << " " << c.to;
        EXPECT_EQ(tool.ScaledWidth(), c.drawn);
    }
}

// Holding "+" grows the stamp until it is twice the frame's size (centred
// on any pixel it then covers the whole frame); a stamp already larger
// keeps its own size, and "-" still shrinks it.
TEST_F(MarkToolTest, TheScaleGrowsNoLargerThanTwiceTheFrame) {
    // Each case loads one stamp, asks for a huge scale, and expects the scale to stop where the
    // stamp is twice the frame's width or height, whichever comes first. For example, 16 x 8 on a
    // 20 x 16 frame gives 40 / 16 = 250 % against 32 / 8 = 400 %, so the result is 250.
    struct Case {
        int stampW, stampH, frameW, frameH;  // frame 0: none attached
        int scale, drawnW, drawnH;
    } cases[] = {
        {16, 16, 20, 16, 200, 32, 32},    // 2 x 16 rows
        {16, 8, 20, 16, 250, 40, 20},     // 2 x 20 columns
        {64, 64, 20, 16, 100, 64, 64},    // larger than twice the frame already
        {64, 64, 64, 64, 200, 128, 128},
        {20, 20, 0, 0, 4000, 800, 800},   // the largest frame, 600 x 400
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stampW << "x" << c.stampH << " on " << c.frameW << "x" << c.frameH);
        tool.LoadMarkFile(WriteStamps({{c.stampW, c.stampH}}));
        if (c.frameW) {
            UseDocument(kModeFour, c.frameW, c.frameH);
            Attach(tool);
        } else {
            // With no frame attached, the bound comes from the largest frame, 600 x 400. For a 20
            // x 20 stamp, 800 / 20 = 4000 %, drawn 800 x 800.
            tool.Attach(nullptr, nullptr);
        }
        tool.SetScale(1000000);
        EXPECT_EQ(tool.StampScale, c.scale);
        // Holding "+" (10 % more at each press) ends at the same bound.
        tool.SetScale(100);
        // The loop repeats the "+" key: steps of 10 % must stop at the same bound as the single
        // large request.
        for (int i = 0; i < 1000; ++i) tool.SetScale(tool.StampScale + 10);
        EXPECT_EQ(tool.StampScale, c.scale);
        EXPECT_EQ(tool.ScaledWidth(), c.drawnW);
        EXPECT_EQ(tool.ScaledHeight(), c.drawnH);
        // Shrinking must still work at the bound, including when the bound is the stamp's own 100
        // %.
        tool.SetScale(tool.StampScale - 10);
        EXPECT_LT(tool.StampScale, c.scale);
    }
}

TEST_F(MarkToolTest, OptionPanelLoadsScalesAndSwitchesOpacity) {
    const std::string path = WriteStamps({{64, 64}, {8, 8}});
    // The 64 x 64 frame lets the 64 x 64 stamp grow, so the Increase button can reach 109 %.
    UseDocument(kModeFour, 64, 64);  // the stamp may grow beyond its size
    CurrentTool = &tool;
    Attach(tool);
    TMarkOptionFrame frame;
    frame.show();
    EXPECT_EQ(frame.LoadMarkFileBtn()->text(), "DEFAULT");
    // The bottom label shows the drawn size, then the scale as a percentage.
    EXPECT_EQ(frame.BottomLineLabel()->text(), "64X64    100%");
    QString filter;
    // The hook stands in for the open-file dialog. It records the filter it is given and returns
    // the stamp file's path.
    SetToolOpenFileHook([&](const QString&, const QString& f) {
        filter = f;
        return QString::fromStdString(path);
    });
    int loaded = 0;
    QObject::connect(&frame, &TMarkOptionFrame::StampFileLoaded, [&] { ++loaded; });
    QTest::mouseClick(frame.LoadMarkFileBtn(), Qt::LeftButton);
    EXPECT_EQ(filter.toStdString(), OpenDialogFilter());
    EXPECT_EQ(frame.LoadMarkFileBtn()->text(), "STAMPS.CX4");
    EXPECT_EQ(tool.Stamps.size(), 2u);
    EXPECT_EQ(loaded, 1);
    // Ten presses of "-" reach the lower bound from the earlier case: 400 / 64 gives 6 %, drawn 3
    // x 3.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(frame.ScaleKey('-'));
    EXPECT_EQ(frame.BottomLineLabel()->text(), "3X3   6%");
    // The "*" key restores 100 %.
    EXPECT_TRUE(frame.ScaleKey('*'));
    EXPECT_EQ(frame.BottomLineLabel()->text(), "64X64   100%");
    // The Increase button asks for 110 %, which the whole-pixel rule turns into 109 %, drawn 69 x
    // 69.
    QTest::mouseClick(frame.IncreaseBtn(), Qt::LeftButton);
    EXPECT_EQ(frame.BottomLineLabel()->text(), "69X69   109%");
    // A key that is not a scale key is reported as not handled.
    EXPECT_FALSE(frame.ScaleKey('x'));
    // Each click on the check box toggles the draw mode between 1 and 0.
    QTest::mouseClick(frame.OpaqueCheck(), Qt::LeftButton);
    EXPECT_EQ(tool.StampDrawMode, 1);
    QTest::mouseClick(frame.OpaqueCheck(), Qt::LeftButton);
    EXPECT_EQ(tool.StampDrawMode, 0);
    // Cancel keeps the stamps.
    SetToolOpenFileHook([](const QString&, const QString&) { return QString(); });
    // An empty path from the dialog counts as cancel, and the stamps already loaded stay.
    QTest::mouseClick(frame.LoadMarkFileBtn(), Qt::LeftButton);
    EXPECT_EQ(tool.Stamps.size(), 2u);
}

TEST_F(MarkToolTest, StripChoosesAndScrollsThroughStamps) {
    std::vector<std::pair<int, int>> sizes(6, {8, 8});
    tool.LoadMarkFile(WriteStamps(sizes));
    TSelectMarkFrame strip;
    // Room for three 64-pixel columns plus 44 pixels, so three of the six stamps are visible at
    // once.
    strip.resize(3 * 64 + 44, 64);
    strip.show();
    strip.SetMarkTool(&tool);
    EXPECT_EQ(strip.ColumnCount(), 6);
    EXPECT_EQ(strip.VisibleColumns(), 3);
    // A click at x = 74 falls in column 1 while the left column is 0, which selects stamp 1.
    QTest::mouseClick(strip.MarkGrid(), Qt::LeftButton, {}, QPoint(64 + 10, 30));
    EXPECT_EQ(tool.StampIndex, 1);
    // Scrolling left from column 0 stays at 0.
    strip.LeftBtnClick();
    EXPECT_EQ(strip.LeftColumn(), 0);
    // Scrolling right stops at column 3, six stamps less three visible, so five clicks do not pass
    // it.
    for (int i = 0; i < 5; ++i) strip.RightBtnClick();
    EXPECT_EQ(strip.LeftColumn(), 3);
    // Column 2 on screen plus left column 3 selects stamp 5.
    QTest::mouseClick(strip.MarkGrid(), Qt::LeftButton, {}, QPoint(2 * 64 + 10, 30));
    EXPECT_EQ(tool.StampIndex, 5);
    // A column past the last stamp leaves the selection unchanged.
    strip.MarkGridClick(9);
    EXPECT_EQ(tool.StampIndex, 5);
}

TEST_F(MarkToolTest, LogoPickerChoosesAFrameOfAFile) {
    const std::string path = WriteStamps({{4, 3}, {10, 6}, {5, 5}});
    TLogoSelectForm form;
    EXPECT_EQ(form.DefaultExt(), "CX4");
    EXPECT_EQ(form.Filter(), "CX4 Files(*.CX4)|*.CX4");
    EXPECT_EQ(form.SelectedBitmap(), nullptr);
    // A modal hook that only returns the dialog's result, with nothing chosen, makes Execute fail
    // and leaves no bitmap selected.
    SetToolModalHook([](QDialog& d) { return static_cast<int>(d.result()); });
    EXPECT_FALSE(form.Execute());
    SetToolOpenFileHook([&](const QString&, const QString&) { return QString::fromStdString(path); });
    // The hook stands in for the user: it picks the file, scrolls to the second frame and presses
    // Insert.
    SetToolModalHook([&](QDialog& d) {
        QTest::mouseClick(form.ChooseFileButton(), Qt::LeftButton);
        form.ScrollBar1()->setValue(1);
        QTest::mouseClick(form.InsertButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(form.FrameCount(), 3);
    EXPECT_EQ(form.Position(), 1);
    EXPECT_EQ(form.IndexLabel()->text(), "2 / 3");
    EXPECT_EQ(form.FileLabel()->text(), "STAMPS.CX4");
    // The preview shows the 10 x 6 frame at twice its size, 20 x 12, so the frame's red centre (5,
    // 3) appears at (10, 6).
    EXPECT_EQ(form.Picture().Width(), 20);
    EXPECT_EQ(form.Picture().Height(), 12);
    EXPECT_EQ(form.Picture().Pixel(10, 6), kRed);  // frame pixel (5, 3) at twice the size
    const TBitmap32* chosen = form.SelectedBitmap();
    ASSERT_NE(chosen, nullptr);
    // The chosen bitmap is the frame at its own size, not the enlarged preview.
    EXPECT_EQ(chosen->Width(), 10);
    // A file that cannot be read leaves nothing to choose.
    SetToolOpenFileHook([&](const QString&, const QString&) { return dir.filePath("NONE.CX4"); });
    // Accepting after picking a file that cannot be read still makes Execute fail, and the
    // reader's message is reported.
    SetToolModalHook([&](QDialog&) {
        QTest::mouseClick(form.ChooseFileButton(), Qt::LeftButton);
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_FALSE(form.Execute());
    EXPECT_EQ(form.SelectedBitmap(), nullptr);
    EXPECT_FALSE(messages.empty());
}
