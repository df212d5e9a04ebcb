// The text animation window driven through its controls: escaped text,
// effect choice, preview play, and frames inserted into the document with
// one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <functional>
#include <set>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>

#include "base/report.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/textanim/colour_choice.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/textanim/text_effects.h"
#include "graphicmaker/tools/logo_select_form.h"
#include "graphicmaker/tools/tool_hooks.h"

namespace {

using namespace gm;

// One message caught by the report handler, kept in order so a test can check both how many
// messages were shown and each one's text and caption.
struct TReported {
    std::string text, caption;
};

// Each test starts in the four-colour mode on frame 0 of an unmodified document, with messages
// collected in reported instead of shown. TearDown clears every hook and the palettes, so no test
// sees state left over from another.
class TextAnimateFormTest : public ::testing::Test {
protected:
    // Sets the colour mode, rebuilds its palettes and appends the given number of 100 x 64 frames.
    // It then makes frame 0 current and marks the document unmodified, so a test can tell whether
    // the dialog changed it.
    void UseMode(int32_t mode, int frames = 1) {
        GraphicData().ColorMode = mode;
        BuildPalettes();
        for (int i = 0; i < frames; ++i) GraphicData().Images->AddNew(100, 64);
        GraphicData().CurrentFrameIndex = 0;
        GraphicData().ImageModified = false;
    }
    void SetUp() override {
        UseMode(kModeFour);
        // Messages go to reported rather than to a message box, so a test can check them without a
        // window blocking it.
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            reported.push_back({text, caption});
        });
    }
    void TearDown() override {
        // Hooks set inside a test are cleared here as well, since an assertion may have left the
        // test before its own cleanup ran.
        SetReportHandler(nullptr);
        SetToolModalHook(nullptr);
        SetToolColourHook(nullptr);
        ReleasePalettes();
        GraphicData().CurrentFrameIndex = 0;
        // Restores the picture height that the true colour test lowers to 12.
        GraphicData().DefaultHeight = 64;
    }
    // Types the text into the dialog's edit, replacing what is there, and
    // colours all of it with a palette entry.
    static void TypeText(TTextAnimateForm& form, const QString& text, int paletteIndex) {
        form.TextEdit()->selectAll();
        // Select all followed by Delete empties the edit, so the typed text is its only content.
        QTest::keyClick(form.TextEdit(), Qt::Key_Delete);
        QTest::keyClicks(form.TextEdit(), text);
        form.TextEdit()->selectAll();
        // The activated signal is emitted directly, because setCurrentIndex alone does not emit it
        // and the dialog colours the selection in response to it.
        Q_EMIT form.TextColorCombo()->activated(paletteIndex);
    }
    static void ChooseEffect(TTextAnimateForm& form, const char* caption) {
        QTabWidget* pages = form.PageControl();
        // Pages are matched by object name; the assertion below fails the test when no page
        // matched, which would otherwise leave the previous effect in use.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == caption) pages->setCurrentIndex(i);
        ASSERT_EQ(pages->currentWidget()->objectName(), caption);
    }
    // A copy of the current frame's picture, which is what PrepareForFrame is given.
    static TBitmap32 CurrentPicture() { return GraphicData().CurrentFrame()->Bitmap(); }
    // The main window's road of a change: the list taken before, recorded
    // and marked when the change says it changed something.
    static std::function<bool(const std::function<bool()>&)> RecordingRoad(int& changes) {
        // The lambda keeps a reference to changes, so the counter must outlive the form it is
        // given to. Every call is counted, even one that changes nothing, so changes == 0 means
        // the dialog never asked to change the document.
        return [&changes](const std::function<bool()>& change) {
            ++changes;
            TGraphicData& data = GraphicData();
            ZolImageList before;
            // The frame list is copied before the change runs, so the undo step can bring back the
            // frames as they were.
            before.Assign(*data.Images);
            const int32_t index = data.CurrentFrameIndex;
            const bool changed = change();
            // Only a change that reports success leaves an undo step and marks the document; a
            // refused change leaves both as they were.
            if (changed) {
                data.Undo->PushList(before, index);
                data.ImageModified = true;
            }
            return changed;
        };
    }

    std::vector<TReported> reported;
};

TEST_F(TextAnimateFormTest, EscapedTextFromTheColouredEdit) {
    TTextAnimateForm form;
    // A fresh dialog starts with TEXT in palette entry 1. An escape is & followed by nine digits,
    // here the index 000000001.
    EXPECT_EQ(form.BuildEscapedText(), "&000000001TEXT1");

    TypeText(form, "A&B", 3);
    const QString escaped = form.BuildEscapedText();
    // The escape for entry 3 comes first, and the & in the text is doubled so it is not read as
    // the start of an escape.
    EXPECT_EQ(escaped, "&000000003A&&B");
    TypingTextAnim anim;
    anim.SetText(escaped);
    EXPECT_EQ(anim.PlainText(), "A&B");
    // Parsing the escaped text back gives each of the three characters the colour of palette entry
    // 3.
    EXPECT_EQ(anim.CharColors, std::vector<uint32_t>(3, GraphicData().Palette32[3]));

    // Two lines, the second in another colour; a colour outside the
    // palette gives no escape.
    TypeText(form, "X", 2);
    QTest::keyClick(form.TextEdit(), Qt::Key_End);
    QTest::keyClick(form.TextEdit(), Qt::Key_Return);
    QTest::keyClicks(form.TextEdit(), "Y");
    // The line break is written as \r\n, and Y gets no escape of its own, so it reads in colour 2
    // of the escape before it.
    EXPECT_EQ(form.BuildEscapedText(), "&000000002X\r\nY");
    form.ColourSelectedText(0x123456);
    QTest::keyClicks(form.TextEdit(), "Z");
    // Z is appended with no escape before it, so on parsing it also takes colour 2 from the escape
    // at the start.
    EXPECT_EQ(form.BuildEscapedText(), "&000000002X\r\nYZ");
}

TEST_F(TextAnimateFormTest, TrueColourEscapesAndSwatches) {
    ReleasePalettes();
    UseMode(kModeTrueColour);
    TTextAnimateForm form;
    // In true colour the palette list is hidden and the swatch is shown in its place.
    EXPECT_TRUE(form.TextColorCombo()->isHidden());
    EXPECT_FALSE(form.TextColorShape()->isHidden());
    form.TextEdit()->selectAll();
    QTest::keyClick(form.TextEdit(), Qt::Key_Delete);
    form.ColourSelectedText(0x0000FF);
    QTest::keyClicks(form.TextEdit(), "R");
    // 0x0000FF holds red in its low byte. The true colour escape lists blue, green and red as
    // three-digit numbers: 000, 000, 255.
    EXPECT_EQ(form.BuildEscapedText(), "&000000255R");

    // The swatch's colour dialog colours the selected text.
    SetToolColourHook([](TColor& colour) {
        // The hook stands in for the colour dialog and answers as if pure green had been picked.
        colour = 0x00FF00;
        return true;
    });
    form.TextEdit()->selectAll();
    ASSERT_TRUE(form.TextColorShape()->Choose());
    EXPECT_EQ(form.TextColorShape()->Colour(), 0x00FF00u);
    // Green 255 is written in the middle three digits of the escape.
    EXPECT_EQ(form.BuildEscapedText(), "&000255000R");

    // Wave colours: one ramp colour per row of the default picture height.
    GraphicData().DefaultHeight = 12;
    ChooseEffect(form, "Wave");
    form.PrepareForFrame(CurrentPicture());
    form.BuildAnimator();
    auto* wave = dynamic_cast<WaveTextAnim*>(form.Animator());
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->WaveColors.size(), 12u);
    // Entry 5 of the 12 is the ramp colour for row 5 of 12, passed through Color32.
    EXPECT_EQ(wave->WaveColors[5], Color32(RampColour(5, 12)));
}

TEST_F(TextAnimateFormTest, TheStartTextShowsOnItsBackgroundAndInTheFrames) {
    // In true colour and with a palette: the start text is not the
    // background's colour, the edit shows it on that background, and the
    // frames made of it hold lit pixels.
    for (const int32_t mode : {kModeTrueColour, kModeFour}) {
        ReleasePalettes();
        UseMode(mode);
        TTextAnimateForm form;
        const QColor base = form.TextEdit()->palette().color(QPalette::Base);
        // The edit's background is black in both modes.
        EXPECT_EQ(base, QColor(Qt::black)) << mode;
        form.TextEdit()->selectAll();
        EXPECT_NE(form.TextEdit()->textColor(), base) << mode;
        EXPECT_NE(form.TextEdit()->currentCharFormat().foreground().color(), base) << mode;
        ChooseEffect(form, "Laser");
        form.PrepareForFrame(CurrentPicture());
        form.BuildAnimator();
        ASSERT_FALSE(form.Animator()->Frames.empty()) << mode;
        const TBitmap32& last = form.Animator()->Frames.back();
        bool lit = false;
        for (int y = 0; y < last.Height() && !lit; ++y)
            for (int x = 0; x < last.Width() && !lit; ++x) lit = (last.Pixel(x, y) & 0xFFFFFFu) != 0;
        EXPECT_TRUE(lit) << mode;
    }
    // Another background colour shows in the edit.
    TTextAnimateForm form;
    form.BackColorCombo()->setCurrentIndex(2);
    // Both the index and the activated signal are set, as a user's choice would set them.
    Q_EMIT form.BackColorCombo()->activated(2);
    // QColor::rgb() always returns an opaque value, so the palette entry is compared with its
    // alpha forced to 255.
    EXPECT_EQ(form.TextEdit()->palette().color(QPalette::Base).rgb(), GraphicData().Palette32[2] | 0xFF000000u);
}

TEST_F(TextAnimateFormTest, WaveColoursLeaveOutTheTextBackground) {
    TTextAnimateForm form;
    // Entry 2 is set as the text background without emitting activated, yet it is still used when
    // the animator is built.
    form.BackColorCombo()->setCurrentIndex(2);
    ChooseEffect(form, "Wave");
    form.PrepareForFrame(CurrentPicture());
    form.BuildAnimator();
    auto* wave = dynamic_cast<WaveTextAnim*>(form.Animator());
    ASSERT_NE(wave, nullptr);
    const auto& p = GraphicData().Palette32;
    // The wave colours are the four palette entries without entry 2, in their palette order.
    EXPECT_EQ(wave->WaveColors, (std::vector<uint32_t>{p[0], p[1], p[3]}));
    // BackColor keeps only the 24 colour bits of entry 2.
    EXPECT_EQ(wave->BackColor, p[2] & 0x00FFFFFFu);
}

// Create frames with nothing to animate (the logo page without a logo,
// the text page with its text deleted or made of blanks only) says so and
// keeps the dialog open; nothing reaches the document.
TEST_F(TextAnimateFormTest, CreateFramesWithNothingToAnimateSaysSoAndStaysOpen) {
    // Page 1 is the Logo page and page 0 the Text page; said holds the exact message expected.
    struct Case {
        int page;
        const char* text;
        const char* said;
    };
    const Case cases[] = {{1, "", "Choose the logo to animate first."},
                          {0, "", "Type the text to animate first."},
                          {0, "   ", "Type the text to animate first."},
                          {0, " \n\t \n", "Type the text to animate first."}};
    for (const auto& [page, text, said] : cases) {
        SCOPED_TRACE(std::to_string(page) + " '" + text + "'");
        reported.clear();
        // The frame count taken before the click, so the test can show that no frame was added.
        const int frames = GraphicData().Images->Count();
        int changes = 0;
        TTextAnimateForm form;
        form.changeDocument = RecordingRoad(changes);
        form.PrepareForFrame(CurrentPicture());
        form.show();
        form.PageItems()->setCurrentIndex(page);
        form.TextEdit()->selectAll();
        QTest::keyClick(form.TextEdit(), Qt::Key_Delete);
        // Text made only of blanks, tabs and line breaks is set in one go; the empty case keeps
        // the edit as Delete left it.
        if (*text) form.TextEdit()->setPlainText(QString::fromLatin1(text));
        QTest::mouseClick(form.CreateFramesButton(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        // With the recording road, even a refused change would be counted, so zero shows that the
        // dialog stopped before asking.
        EXPECT_EQ(changes, 0);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].text, said);
        EXPECT_EQ(GraphicData().Images->Count(), frames);
        EXPECT_EQ(GraphicData().Undo->Count(), 0);
        EXPECT_FALSE(GraphicData().ImageModified);
        // Hidden so that the next case's form is the only one shown.
        form.hide();
    }
}

TEST_F(TextAnimateFormTest, CreateFramesInsertsAfterTheCurrentFrameWithOneUndoStep) {
    ReleasePalettes();
    UseMode(kModeFour, 2);
    // A marked pixel on the second frame shows where that frame ends up after the insertion.
    GraphicData().Images->Item(1)->Bitmap().SetPixel(0, 0, 0xFF00B800u);
    int changes = 0, refreshes = 0;
    TTextAnimateForm form;
    form.changeDocument = RecordingRoad(changes);
    form.framesInserted = [&] { ++refreshes; };
    form.PrepareForFrame(CurrentPicture());
    form.show();
    TypeText(form, "HI", 1);
    ChooseEffect(form, "Scanner");
    form.FrameEdit()->setValue(4);
    QTest::mouseClick(form.CreateFramesButton(), Qt::LeftButton);

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(refreshes, 1);
    ZolImageList& images = *GraphicData().Images;
    // Two frames plus the four inserted after frame 0 makes six. The new frames sit at 1 to 4, and
    // the marked frame moves from index 1 to index 5.
    ASSERT_EQ(images.Count(), 6);
    // The current frame becomes the last inserted one, index 4.
    EXPECT_EQ(GraphicData().CurrentFrameIndex, 4);
    EXPECT_TRUE(GraphicData().ImageModified);
    EXPECT_EQ(images.Item(5)->Bitmap().Pixel(0, 0), 0xFF00B800u);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(images.Item(i)->Width(), 100);
        EXPECT_EQ(images.Item(i)->Height(), 64);
        EXPECT_FALSE(images.Item(i)->IsEmpty()) << i;
        // The composed frame as the dialog built it.
        EXPECT_EQ(images.Item(i)->Bitmap().Pixel(50, 32), form.PreviewFrames()[static_cast<size_t>(i - 1)].Pixel(50, 32));
    }
    std::set<std::string> names;
    for (int i = 0; i < images.Count(); ++i) names.insert(images.Item(i)->Name());
    // Six distinct names for six frames: each frame has a name of its own.
    EXPECT_EQ(names.size(), 6u);

    ASSERT_EQ(GraphicData().Undo->Count(), 1);
    auto item = GraphicData().Undo->Pop();
    int32_t current = GraphicData().CurrentFrameIndex;
    // Restoring the single undo item brings back both old frames and frame 0 as current, so the
    // whole insertion is one undo step.
    EXPECT_TRUE(item->Restore(images, current));
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(current, 0);
}

TEST_F(TextAnimateFormTest, CloseAddsNothing) {
    TTextAnimateForm form;
    bool refreshed = false;
    form.framesInserted = [&] { refreshed = true; };
    // The modal hook stands in for running the dialog. It shows the form, clicks Close and returns
    // the form's result, so ShowForFrame completes without waiting for a user.
    SetToolModalHook([](QDialog& dialog) {
        auto* form = dynamic_cast<TTextAnimateForm*>(&dialog);
        // Any other dialog is refused.
        if (form == nullptr) return int(QDialog::Rejected);
        form->show();
        QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
        return form->result();
    });
    form.ShowForFrame(CurrentPicture());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(GraphicData().Images->Count(), 1);
    EXPECT_EQ(GraphicData().Undo->Count(), 0);
    EXPECT_FALSE(GraphicData().ImageModified);
    EXPECT_FALSE(refreshed);
}

TEST_F(TextAnimateFormTest, FrameLimitStopsTheInsertionWithAMessage) {
    ReleasePalettes();
    // With 250 frames, only 5 of the 10 requested frames fit under the 255 the count stops at.
    // They go in at indexes 1 to 5, the current frame becomes 5, and the rest are refused with a
    // single message.
    UseMode(kModeFour, 250);
    int changes = 0;
    TTextAnimateForm form;
    form.changeDocument = RecordingRoad(changes);
    form.PrepareForFrame(CurrentPicture());
    ChooseEffect(form, "Laser");
    form.FrameEdit()->setValue(10);
    // The handler is called directly, so the form need not be shown.
    form.BitBtn1Click();
    EXPECT_EQ(GraphicData().Images->Count(), 255);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].text, "Too many Logos...");
    EXPECT_EQ(reported[0].caption, "ERROR");
    EXPECT_EQ(GraphicData().CurrentFrameIndex, 5);
    // The partial insertion still leaves one undo step.
    EXPECT_EQ(GraphicData().Undo->Count(), 1);
}

TEST_F(TextAnimateFormTest, TypingLowersTheFrameCountShown) {
    TTextAnimateForm form;
    form.PrepareForFrame(CurrentPicture());
    TypeText(form, "ABC", 1);
    ChooseEffect(form, "Typing");
    form.BuildAnimator();
    // Typing gives one frame here for each character, so ABC lowers the frame count shown to 3.
    EXPECT_EQ(form.FrameEdit()->value(), 3);
    EXPECT_EQ(form.PreviewFrames().size(), 3u);
}

TEST_F(TextAnimateFormTest, PlayStopsAfterTheLastFrameUnlessLooping) {
    TTextAnimateForm form;
    form.PrepareForFrame(CurrentPicture());
    form.show();
    // An empty text plays nothing.
    TypeText(form, "", 1);
    // Play with an empty text does not start playing.
    form.SpeedButton1Click();
    EXPECT_FALSE(form.Playing());

    TypeText(form, "AB", 1);
    ChooseEffect(form, "Typing");
    QTest::mouseClick(form.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(form.Playing());
    ASSERT_EQ(form.PreviewFrames().size(), 2u);
    // The size label reads the height of the 100 x 64 picture before its width.
    EXPECT_EQ(form.LabelSize()->text(), "64X100");
    form.TimerTimer();
    form.TimerTimer();
    EXPECT_EQ(form.PlayPosition(), 2);
    form.TimerTimer();
    // Each tick advances the position. After two ticks over two frames the position is 2, past the
    // last frame, and the third tick stops play.
    EXPECT_FALSE(form.Playing());
    const TBitmap32& shown = form.PreviewPicture();
    const TBitmap32& last = form.PreviewFrames()[1];
    ASSERT_EQ(shown.Width(), last.Width());
    // The picture left shown is the last frame, compared over all 100 x 64 pixels.
    EXPECT_TRUE(std::equal(shown.Bits(), shown.Bits() + 100 * 64, last.Bits()));

    form.LoopCheck()->setChecked(true);
    form.SpeedButton1Click();
    // With looping, the third tick wraps back to the start, leaving the position at 1 with play
    // still running.
    for (int i = 0; i < 3; ++i) form.TimerTimer();
    EXPECT_TRUE(form.Playing());
    EXPECT_EQ(form.PlayPosition(), 1);
    QTest::mouseClick(form.StopButton(), Qt::LeftButton);
    EXPECT_FALSE(form.Playing());
}

// The dialog opened on the current picture, its Logo page's File button
// clicked, and in the picker the file chosen and its frame at index picked;
// look, when given, sees the picker before it closes with Insert.
void ChooseLogo(TTextAnimateForm& form, const std::string& path, int index,
                const std::function<void(TLogoSelectForm&)>& look = {}) {
    // Both hooks capture by reference, so they are cleared before this function returns and its
    // arguments go out of scope.
    SetToolOpenFileHook([&](const QString&, const QString&) { return QString::fromStdString(path); });
    SetToolModalHook([&](QDialog& dialog) {
        auto* picker = dynamic_cast<TLogoSelectForm*>(&dialog);
        if (picker == nullptr) return int(QDialog::Rejected);
        // As a user meets it: the dialog is up when the file is chosen.
        picker->show();
        // Events are processed so the picker is laid out before the file is loaded, and again so
        // the scroll to index takes effect.
        QApplication::processEvents();
        // Chooses the file; the open-file hook above answers with path.
        picker->BitBtn3Click();
        // The scroll bar position picks the frame at index.
        picker->ScrollBar1()->setValue(index);
        QApplication::processEvents();
        if (look) look(*picker);
        picker->hide();
        // Returned as Accepted, so the form takes the picked frame as its logo.
        return int(QDialog::Accepted);
    });
    form.PrepareForFrame(GraphicData().CurrentFrame()->Bitmap());
    form.show();
    // Page 1 is the Logo page, whose File button opens the picker.
    form.PageItems()->setCurrentIndex(1);
    QTest::mouseClick(form.LogoFileButton(), Qt::LeftButton);
    SetToolModalHook(nullptr);
    SetToolOpenFileHook(nullptr);
}

// The widget and its window lie between the top and the bottom of the
// work area of the screen the window is on, where a user can reach them.
bool OnScreen(const QWidget& widget) {
    // Only the vertical extent is checked: both the window's frame and the widget's global
    // rectangle must lie within the work area.
    const QRect area = widget.window()->screen()->availableGeometry();
    const QRect window = widget.window()->frameGeometry();
    const QRect rect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return window.top() >= area.top() && window.bottom() <= area.bottom() && rect.top() >= area.top() &&
           rect.bottom() <= area.bottom();
}

TEST_F(TextAnimateFormTest, ATallLogoLeavesThePickerAndTheDialogOnTheScreen) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("TALL.CX4").toStdString();
    {
        ZolImageList file;
        file.AddNew(120, 540);
        // A 120 x 540 logo with its last ten rows filled.
        file.Item(0)->Bitmap().FillRect(TRect{0, 530, 120, 540}, 0xFF00B800u);
        SaveFourColourFile(path, file);
    }
    bool pickerOnScreen = false;
    TTextAnimateForm form;
    ChooseLogo(form, path, 0, [&pickerOnScreen](TLogoSelectForm& picker) {
        pickerOnScreen = OnScreen(*picker.InsertButton()) && OnScreen(*picker.ChooseFileButton());
    });
    EXPECT_TRUE(pickerOnScreen) << "the picker's buttons";
    // The form kept all 540 rows of the logo.
    ASSERT_EQ(form.Logo().Height(), 540);
    // Lets the dialog lay itself out again around the tall logo before its buttons are checked.
    QApplication::processEvents();
    EXPECT_TRUE(OnScreen(*form.CreateFramesButton()));
    EXPECT_TRUE(OnScreen(*form.CloseButton()));
}

TEST_F(TextAnimateFormTest, LogoPageAnimatesTheChosenPicture) {
    // An image file of two frames; the second is chosen in the picker.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("LOGOS.CX4").toStdString();
    {
        ZolImageList file;
        file.AddNew(8, 8);
        auto* second = new ZolImage(20, 8);
        second->Bitmap().Clear(0xFF00B800u);
        // Add returns the index of the new frame, 1, which is the index ChooseLogo picks below.
        ASSERT_EQ(file.Add(second), 1);
        SaveFourColourFile(path, file);
    }
    TTextAnimateForm form;
    ChooseLogo(form, path, 1);
    ASSERT_EQ(form.Logo().Width(), 20);
    // Compared with alpha forced to 255, so only the colour bits of the loaded pixel matter.
    EXPECT_EQ(form.Logo().Pixel(19, 7) | 0xFF000000u, 0xFF00B800u);
    ChooseEffect(form, "Laser");
    form.FrameEdit()->setValue(5);
    form.BuildAnimator();
    ASSERT_EQ(form.PreviewFrames().size(), 5u);
    // The 20 x 12 animation centred on the 100 x 64 frame: the last frame
    // shows the whole logo at (40, 26).
    const TBitmap32& last = form.PreviewFrames()[4];
    EXPECT_EQ(last.Pixel(40, 26), 0xFF00B800u);
    EXPECT_EQ(last.Pixel(59, 33), 0xFF00B800u);
    EXPECT_EQ(last.Pixel(39, 26), 0xFF000000u);
    // Columns 40 to 59 and rows 26 to 33 hold the 20 x 8 logo. Column 39 and column 60 lie just
    // outside it and show black.
    EXPECT_EQ(last.Pixel(60, 33), 0xFF000000u);

    // No logo chosen: nothing to insert.
    TTextAnimateForm empty;
    empty.PrepareForFrame(CurrentPicture());
    empty.PageItems()->setCurrentIndex(1);
    empty.BuildAnimator();
    // With no logo there are no preview frames, which is the case where Create frames reports that
    // a logo must be chosen.
    EXPECT_TRUE(empty.PreviewFrames().empty());

    // A chooser set by the main window takes the place of the picker.
    empty.chooseLogo = [](TBitmap32& picture) {
        picture.SetSize(3, 2);
        return true;
    };
    // SpeedButton4Click calls the chooser instead of opening the picker.
    empty.SpeedButton4Click();
    EXPECT_EQ(empty.Logo().Width(), 3);
}

TEST(ComposeOverBackground, FitScalesToTheWidthAndCentresVertically) {
    TBitmap32 background(100, 64);
    background.Clear(0xFF000000u);
    TBitmap32 frame(200, 20);
    frame.Clear(0xFFFF0000u);
    for (int offset : {0, 3}) {
        // Fit scales the 200 x 20 frame to a width of 100, which halves its height to 10. It is
        // centred at (64 - 10) / 2 = 27, so rows 27 to 36 plus the offset are red. The 7 passed
        // sideways leaves both edge columns red.
        const auto composed = ComposeOverBackground(background, {frame}, true, 7, offset);
        ASSERT_EQ(composed.size(), 1u);
        const TBitmap32& c = composed[0];
        ASSERT_EQ(c.Width(), 100);
        for (int y = 0; y < 64; ++y) {
            const bool inside = y >= 27 + offset && y <= 36 + offset;
            EXPECT_EQ(c.Pixel(0, y), inside ? 0xFFFF0000u : 0xFF000000u) << offset << " " << y;
            EXPECT_EQ(c.Pixel(99, y), inside ? 0xFFFF0000u : 0xFF000000u) << offset << " " << y;
        }
    }
}

TEST(ComposeOverBackground, CentredMovedAndBlackTransparent) {
    TBitmap32 background(100, 64);
    background.Clear(0xFF0000FFu);
    TBitmap32 frame(20, 10);
    frame.Clear(0xFFFF0000u);
    // A black pixel in the frame lets the background show through.
    frame.SetPixel(0, 0, 0xFF000000u);
    const auto composed = ComposeOverBackground(background, {frame}, false, -5, 2);
    ASSERT_EQ(composed.size(), 1u);
    const TBitmap32& c = composed[0];
    // Left (100 - 20) / 2 - 5 = 35, top (64 - 10) / 2 + 2 = 29.
    EXPECT_EQ(c.Pixel(35, 29), 0xFF0000FFu);
    EXPECT_EQ(c.Pixel(36, 29), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(54, 38), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(55, 38), 0xFF0000FFu);
    // Row 39 is just below the ten rows that start at 29.
    EXPECT_EQ(c.Pixel(54, 39), 0xFF0000FFu);
    // No frames in gives no frames out.
    EXPECT_TRUE(ComposeOverBackground(background, {}, false, 0, 0).empty());
}

// Saves a grab of the shown widget as name.png under the screenshot folder, creating the folder
// first.
void Shoot(QWidget& widget, const char* name) {
    widget.show();
    QApplication::processEvents();
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

TEST_F(TextAnimateFormTest, ScreenshotsInEnglishAndFrench) {
    TTextAnimateForm form;
    TBitmap32 picture(100, 64);
    picture.Clear(0xFF000000u);
    form.PrepareForFrame(picture);
    TypeText(form, "HELLO", 2);
    ChooseEffect(form, "Wave");
    form.show();
    form.SpeedButton1Click();
    // Two ticks into the Wave preview, so the shot shows a frame past the first.
    form.TimerTimer();
    form.TimerTimer();
    Shoot(form, "text_animate_form");

    // The logo page with a chosen logo, its spin-zoom preview playing.
    TBitmap32 logo(24, 16);
    logo.Clear(0xFF000000u);
    logo.FillRect(TRect{2, 2, 22, 14}, GraphicData().Palette32[3]);
    logo.FillRect(TRect{6, 5, 18, 11}, GraphicData().Palette32[1]);
    form.SetLogo(logo);
    form.PageItems()->setCurrentIndex(1);
    ChooseEffect(form, "SpinZoom");
    form.SpeedButton1Click();
    for (int i = 0; i < 4; ++i) form.TimerTimer();
    Shoot(form, "text_animate_form_logo");
    form.PageItems()->setCurrentIndex(0);

    QTranslator french;
    ASSERT_TRUE(french.load(QString(SIGN_RESOURCE_DIR) + "translations/graphicmaker_textanim_fr.qm"));
    // The installed translator takes effect in the dialog once events are processed.
    QCoreApplication::installTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Animation de texte"));
    EXPECT_EQ(form.CreateFramesButton()->text(), QString::fromUtf8("Créer les images"));
    EXPECT_EQ(form.PageItems()->tabText(0), QString::fromUtf8("Texte"));
    ChooseEffect(form, "SpinZoom");
    Shoot(form, "text_animate_form_fr");
    QCoreApplication::removeTranslator(&french);
    QApplication::processEvents();
    // Removing the translator brings back the English text.
    EXPECT_EQ(form.CreateFramesButton()->text(), QString("Create frames"));
}

}  // namespace
