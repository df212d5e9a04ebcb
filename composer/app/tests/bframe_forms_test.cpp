// The background frame's property window and the back-logo chooser,
// driven as an operator drives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

#include "composer/app/tests/progress_watch.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/frames/bframe_logo_select_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/colour_box.h"
#include "composer/settings/editor_state.h"
#include "composer/testsupport/composer_fixture.h"
#include "preview/media_dialogs.h"
#include "preview/progress_form.h"
#include "model/background_frame.h"
#include "model/back_logo_list.h"
#include "model/frame.h"
#include "composer/frames/frame_control.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "preview/tests/video_samples.h"
#include "preview/video_player.h"

namespace {

// ---------------------------------------------------------------- property window

class BFramePropertyTest : public ::testing::Test {
protected:
    void Start(uint8_t colorMode = 253) {
        TSignGeometry g = TComposerFixture::DefaultGeometry();  // 80 x 16
        g.colorMode = colorMode;
        fixture = std::make_unique<TComposerFixture>(g);
        TMainForm1::TOptions options;
        options.programFolder = fixture->folder;
        form = std::make_unique<TMainForm1>(options);
        form->show();
        QApplication::processEvents();
        frame = MessageDocument().frames.at(0).get();
        ASSERT_EQ(frame->type, kFrameBackground);
        ASSERT_TRUE(frame->background);
        ProgramData().MessageModified = 0;
        property().SetFrame(frame);
        property().show();
        QApplication::processEvents();
    }
    void TearDown() override {
        SetColourDialogHook(nullptr);
        if (form) {
            property().hide();
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
        fixture.reset();
    }
    TBFramePropertyForm& property() { return form->FormatCommands().BFramePropertyForm(); }
    void Type(const char* text) { QTest::keyClicks(property().TextEdit(), text); }
    void Enter() { QTest::keyClick(property().TextEdit(), Qt::Key_Return); }
    std::vector<int32_t>& Colours() { return frame->background->LineColors; }

    std::unique_ptr<TComposerFixture> fixture;
    std::unique_ptr<TMainForm1> form;
    EFrame* frame = nullptr;
};

TEST_F(BFramePropertyTest, ASixteenRowSignTakesTwoLinesAndNewLinesTakeThePanelColour) {
    Start();
    EXPECT_EQ(ProgramData().MessageModified, 0);
    EXPECT_EQ(property().TextColorCombo()->Colour(), 0xFFFFFFu);
    property().TextEdit()->setFocus();
    Type("A");
    EXPECT_EQ(ProgramData().MessageModified, 1);
    ASSERT_EQ(Colours().size(), 1u);
    // The first line's own colour through its marker.
    SetColourDialogHook([](uint32_t& c) {
        c = 0x00FF00;
        return true;
    });
    property().MarkerMouseUp(0);
    EXPECT_EQ(Colours()[0], 0x00FF00);
    EXPECT_EQ(property().TextColorCombo()->Colour(), 0xFFFFFFu);

    Enter();
    Type("B");
    EXPECT_EQ(frame->background->Text, "A\nB");
    ASSERT_EQ(Colours().size(), 2u);
    EXPECT_EQ(Colours()[1], 0xFFFFFF);
    EXPECT_EQ(property().LineMarkers().size(), 2u);
    // A third line would need 3 x 6 rows.
    Enter();
    EXPECT_EQ(frame->background->Text, "A\nB");
    EXPECT_EQ(Colours().size(), 2u);

    // The panel recolours every line.
    SetColourDialogHook([](uint32_t& c) {
        c = 0x0000FF;
        return true;
    });
    property().PanelMouseUp(property().TextColorCombo());
    EXPECT_EQ(Colours(), (std::vector<int32_t>{0x0000FF, 0x0000FF}));
    // Backspace at the start of the second line joins it and drops its colour.
    QTest::keyClick(property().TextEdit(), Qt::Key_Left);
    QTest::keyClick(property().TextEdit(), Qt::Key_Backspace);
    EXPECT_EQ(frame->background->Text, "AB");
    EXPECT_EQ(Colours().size(), 1u);
}

// No click chooses the first frame at start: the main timer brings its
// window up, bound to it and ready for typing, once.
TEST_F(BFramePropertyTest, TheMainTimerBringsUpTheWindowOfTheFirstFrameOnce) {
    fixture = std::make_unique<TComposerFixture>();
    TMainForm1::TOptions options;
    options.programFolder = fixture->folder;
    form = std::make_unique<TMainForm1>(options);
    form->show();
    QApplication::processEvents();
    EFrame* first = MessageDocument().frames.at(0).get();
    form->Timer1Timer();
    EXPECT_EQ(property().Frame(), first);
    EXPECT_TRUE(property().isVisible());
    EXPECT_EQ(property().focusWidget(), property().TextEdit());
    // Closed by the operator, it stays closed while its frame stays current.
    property().hide();
    form->Timer1Timer();
    EXPECT_FALSE(property().isVisible());
    // A text frame has no such window.
    form->findChild<QAction*>("AddAFrame1")->trigger();
    form->Timer1Timer();
    EXPECT_FALSE(property().isVisible());
    // Closing the main window closes it too.
    form->SelectFrame(0);
    ASSERT_TRUE(property().isVisible());
    ProgramData().MessageModified = 0;
    form->close();
    EXPECT_FALSE(property().isVisible());
}

// Undo brings back frames the window may still point at: it shows the
// restored text, bound to the restored frame.
TEST_F(BFramePropertyTest, AfterUndoTheWindowShowsTheRestoredFrame) {
    Start();
    property().TextEdit()->setPlainText("OLD");
    form->findChild<QAction*>("AddFrame1")->trigger();
    form->SelectFrame(0);
    ASSERT_EQ(property().Frame(), MessageDocument().frames.at(0).get());
    property().TextEdit()->setPlainText("NEW");
    // The text, then the added frame.
    form->findChild<QAction*>("MenuItemUndo")->trigger();
    form->findChild<QAction*>("MenuItemUndo")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EFrame* restored = MessageDocument().frames.at(0).get();
    ASSERT_EQ(restored->background->Text, "OLD");
    EXPECT_EQ(property().Frame(), restored);
    EXPECT_EQ(property().TextEdit()->toPlainText(), "OLD");
}

// Loading a frame into the window leaves its text byte for byte as it was:
// the text box's round trip (CR LF and a lone CR made LF, bytes that are no
// UTF-8 made U+FFFD) never goes back into the frame, nor marks the message.
TEST_F(BFramePropertyTest, LoadingAFrameLeavesItsTextAsItWas) {
    Start();
    for (const std::string& text : {std::string("A\r\nB"), std::string("A\rB"), std::string("CAF\xC9\n\xFF"),
                                   std::string("ONE\r\n\r\nTWO\r")}) {
        frame->background->Text = text;
        ProgramData().MessageModified = 0;
        property().SetFrame(nullptr);
        property().SetFrame(frame);
        QApplication::processEvents();
        EXPECT_EQ(frame->background->Text, text);
        EXPECT_EQ(ProgramData().MessageModified, 0);
    }
}

TEST_F(BFramePropertyTest, ThePButtonBringsTheClosedPropertyWindowBack) {
    Start();
    EFrameControl* control = form->FrameControl(0);
    ASSERT_NE(control->PButton(), nullptr);
    EXPECT_EQ(control->PButton()->text(), "P");
    EXPECT_EQ(control->PButton()->toolTip(), "BFrame Property, Click to input text");
    EXPECT_TRUE(control->PButton()->isVisible());
    property().hide();
    property().SetFrame(nullptr);
    control->PButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(property().isVisible());
    EXPECT_EQ(property().Frame(), frame);
}

// A click on the background frame's drawing area, coming from another
// frame, makes it the current frame and brings its property window back,
// bound to it and in front.
TEST_F(BFramePropertyTest, AClickOnTheDrawingAreaBringsThePropertyWindowBack) {
    Start();
    form->findChild<QAction*>("AddAFrame1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(EditorState().CurrentIndex(), 1);
    ProgramData().MessageModified = 0;
    property().hide();
    property().SetFrame(nullptr);
    EFrameControl* control = form->FrameControl(0);
    const QRect area = control->DrawingArea();
    ASSERT_FALSE(area.isEmpty());
    QTest::mouseClick(control, Qt::LeftButton, {}, area.center());
    QApplication::processEvents();
    EXPECT_EQ(EditorState().CurrentIndex(), 0);
    EXPECT_TRUE(property().isVisible());
    EXPECT_EQ(property().Frame(), frame);
    EXPECT_FALSE(ProgramData().MessageModified) << "a click changes nothing";
    // Typing then goes to the background frame's text.
    Type("HI");
    EXPECT_EQ(frame->background->Text, "HI");
}

TEST_F(BFramePropertyTest, SixteenColourModesPickNothingButTheTButtonsAndMarkersStillWork) {
    Start(250);
    int asked = 0;
    SetColourDialogHook([&asked](uint32_t& c) {
        ++asked;
        c = 0x123456;
        return true;
    });
    const uint32_t back = frame->backColor;
    property().PanelMouseUp(property().BackColorCombo());
    property().PanelMouseUp(property().TextColorCombo());
    property().PanelMouseUp(property().StyleColorCombo());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(frame->backColor, back);
    property().findChild<QToolButton*>("SpeedButton1")->click();
    EXPECT_EQ(frame->backColor, kKeyColor);
    EXPECT_EQ(property().BackColorCombo()->text(), "TR");
    property().TextEdit()->setFocus();
    Type("A");
    property().MarkerMouseUp(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Colours()[0], 0x123456);
}

// On a sign whose colours are not chosen in this window (four colours,
// sixteen levels) a click on a colour box says why it chooses nothing and
// how the colour can be made transparent.
TEST_F(BFramePropertyTest, AColourBoxThatChoosesNothingSaysWhy) {
    struct Row {
        uint8_t mode;
        const char* box;
    };
    const Row table[] = {{4, "TextColorCombo"}, {4, "BackColorCombo"}, {4, "StyleColorCombo"},
                         {2, "BackColorCombo"},  {250, "TextColorCombo"}};
    for (const Row& row : table) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + row.box);
        Start(row.mode);
        int asked = 0;
        SetColourDialogHook([&asked](uint32_t&) {
            ++asked;
            return false;
        });
        auto* box = property().findChild<TColourBox*>(row.box);
        ASSERT_NE(box, nullptr);
        const uint32_t shown = box->Colour();
        property().PanelMouseUp(box);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(box->Colour(), shown);
        EXPECT_EQ(ProgramData().MessageModified, 0);
        ASSERT_EQ(fixture->messages.size(), 1u);
        EXPECT_EQ(fixture->messages[0].caption, "Info");
        EXPECT_NE(fixture->messages[0].text.find("T button"), std::string::npos) << fixture->messages[0].text;
        TearDown();
    }
}

// Size Adjust takes only the arrows; each of its steps, like every edit of
// the window, marks the message and is undone alone.
TEST_F(BFramePropertyTest, SizeAdjustTakesOnlyTheArrowsAndEachStepMarksTheMessageAndUndoes) {
    Start();
    QSpinBox* size = property().EditSizeAdjust();
    size->setFocus();
    QTest::keyClicks(size, "5");
    EXPECT_EQ(size->value(), 0);
    EXPECT_EQ(ProgramData().MessageModified, 0);
    QTest::keyClick(size, Qt::Key_Up);
    QTest::keyClick(size, Qt::Key_Up);
    EXPECT_EQ(size->value(), 2);
    EXPECT_EQ(frame->background->SizeAdjust, 2);
    EXPECT_EQ(ProgramData().MessageModified, 1);
    form->findChild<QAction*>("MenuItemUndo")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(MessageDocument().frames.at(0)->background->SizeAdjust, 1);
}

// A tool window of the main window: above it only, so that the dialogs
// opened while it shows (the back-logo chooser, other programs' windows)
// come in front of it.
TEST_F(BFramePropertyTest, TheWindowStaysAboveTheMainWindowOnlyAndTheLogoChooserComesInFront) {
    Start();
    EXPECT_EQ(property().parentWidget(), form.get());
    EXPECT_TRUE(property().windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(property().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(property().windowHandle(), nullptr);
    EXPECT_EQ(property().windowHandle()->transientParent(), form->windowHandle());
    // Picking a colour keeps it so.
    SetColourDialogHook([](uint32_t&) { return false; });
    property().PanelMouseUp(property().TextColorCombo());
    EXPECT_FALSE(property().windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QWindow* chooserParent = nullptr;
    bool onTop = true;
    SetModalHook([&](QDialog& dialog) {
        dialog.show();
        chooserParent = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
        onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog.hide();
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_FALSE(form->FormatCommands().BFrameLogoSelectForm().Execute(frame));
    EXPECT_EQ(chooserParent, form->windowHandle());
    EXPECT_FALSE(onTop);
}

// ---------------------------------------------------------------- back-logo chooser

class BFrameLogoSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture = std::make_unique<TComposerFixture>();
        InstallVideoPlayer();
        Sign(128, 2);
        dialog = std::make_unique<TBFrameLogoSelectForm>();
        frame = std::make_unique<EFrame>();
        MessageDocument().backLogos.Clear();
    }
    void TearDown() override {
        dialog.reset();
        MessageDocument().backLogos.Clear();
        SetVideoPlayerFactory(nullptr);
        TBFrameLogoSelectForm::SetVideoEncoder(nullptr);
        fixture.reset();
    }
    static void Sign(int width, int lines) {
        ProgramData().SignWidth = width;
        ProgramData().SignLines = lines;
        ProgramData().RowHeight = 8;
        ProgramData().SignColorMode = 253;
    }
    std::string WriteCx4(const std::string& name, int pictures) {
        std::vector<TImagePicture> list;
        for (int i = 0; i < pictures; ++i) {
            TImagePicture p;
            p.name = "P" + std::to_string(i);
            p.width = 8;
            p.height = 4;
            p.values.assign(32, static_cast<uint32_t>(i % 4));
            list.push_back(p);
        }
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, list);
        const std::string path = fixture->folder + name;
        s.SaveToFile(path);
        return path;
    }
    // Chooses a file with Browse inside an open dialog, then the button.
    bool Choose(const std::string& path, const char* button = "BitBtn1") {
        fixture->fileNames.push_back(path);
        SetModalHook([this, button](QDialog& d) {
            dialog->BitBtn3Click();
            afterBrowse = dialog->LabelFileName()->text().toStdString();
            counter = dialog->LabelLogoCount()->text().toStdString();
            start = dialog->StartEdit()->value();
            end = dialog->EndEdit()->value();
            d.findChild<QPushButton*>(button)->click();
            return d.result();
        });
        return dialog->Execute(frame.get());
    }

    std::unique_ptr<TComposerFixture> fixture;
    std::unique_ptr<TBFrameLogoSelectForm> dialog;
    std::unique_ptr<EFrame> frame;
    std::string afterBrowse, counter;
    int start = -1, end = -1;
};

TEST_F(BFrameLogoSelectTest, ThePreviewIsTwiceTheSignUpTo256ColumnsElseTheSignsSize) {
    EXPECT_EQ(TBFrameLogoSelectForm::PreviewSize(), QSize(256, 32));
    dialog->LayoutPreview();
    EXPECT_EQ(dialog->Image1()->geometry(), QRect(0, 0, 256, 32));
    EXPECT_EQ(dialog->ScrollBar1()->geometry().left(), 256);
    EXPECT_EQ(dialog->LabelLogoCount()->geometry().top(), 37);
    Sign(320, 2);
    EXPECT_EQ(TBFrameLogoSelectForm::PreviewSize(), QSize(320, 16));
    Sign(256, 2);
    EXPECT_EQ(TBFrameLogoSelectForm::PreviewSize(), QSize(512, 32));
}

TEST_F(BFrameLogoSelectTest, AnImageFileSetsTheRangeAndOkStoresIt) {
    const std::string path = WriteCx4("twelve.CX4", 12);
    ASSERT_TRUE(Choose(path));
    // Browse asks with the media dialog, with its preview.
    EXPECT_EQ(fixture->fileKinds, std::vector<TFileDialogKind>{TFileDialogKind::Media});
    EXPECT_EQ(afterBrowse, path);
    EXPECT_EQ(counter, "1/12");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 12);
    EXPECT_NE(frame->backLogo, kNoBackLogo);
    EXPECT_EQ(frame->firstPicture, 0);
    EXPECT_EQ(frame->lastPicture, 11);
    EXPECT_EQ(dialog->LastFile(), path);
    // The scroll bar walks the pictures.
    dialog->ScrollBar1()->setValue(11);
    EXPECT_EQ(dialog->LabelLogoCount()->text(), "12/12");
    // End never goes below Start.
    dialog->StartEdit()->setValue(5);
    dialog->EndEdit()->setValue(3);
    EXPECT_EQ(dialog->EndEdit()->value(), 5);

    // Clear, then OK: no back logo.
    SetModalHook([this](QDialog& d) {
        dialog->BitBtn4Click();
        EXPECT_EQ(dialog->LabelLogoCount()->text(), "0/0");
        d.findChild<QPushButton*>("BitBtn1")->click();
        return d.result();
    });
    EXPECT_TRUE(dialog->Execute(frame.get()));
    EXPECT_EQ(frame->backLogo, kNoBackLogo);
    // Cancel leaves the frame as it was.
    fixture->fileNames.push_back(path);
    EXPECT_FALSE(Choose(path, "BitBtn2"));
    EXPECT_EQ(frame->backLogo, kNoBackLogo);
}

// Taking a file reads its pictures into the message's back-logo list: the
// progress window says so meanwhile and is gone afterwards.
// The file dialog opens on "All Supported Files", so that pictures and
// videos of every kind show, and at the last folder used.
TEST_F(BFrameLogoSelectTest, BrowseFileOpensOnAllSupportedFiles) {
    ProgramData().LastAniDir = fixture->folder;
    SetFileNameHook(nullptr);
    std::string filter, folder;
    SetModalHook([&](QDialog& d) {
        if (auto* media = qobject_cast<TOpenMediaDialog*>(&d)) {
            filter = media->selectedNameFilter().toStdString();
            folder = media->directory().absolutePath().toStdString();
        }
        d.reject();
        return d.result();
    });
    dialog->BitBtn3Click();
    EXPECT_EQ(filter.substr(0, 20), "All Supported Files ");
    EXPECT_EQ(IncludeTrailingPathDelimiter(folder), fixture->folder);
    EXPECT_EQ(dialog->LabelFileName()->text().toStdString(), "");
}

TEST_F(BFrameLogoSelectTest, ReloadingTheBackLogoShowsTheProgressWindowAndClosesIt) {
    TProgressForm progress;
    SetBackLogoProgressForm(&progress);
    TProgressWatch watch(progress);
    ASSERT_TRUE(Choose(WriteCx4("three.CX4", 3)));
    SetBackLogoProgressForm(nullptr);
    EXPECT_NE(frame->backLogo, kNoBackLogo);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"shown Reload Animations", "hidden at 100"}));
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(BFrameLogoSelectTest, AnImageFileWithoutPicturesStoresNoPictureRange) {
    const std::string path = WriteCx4("empty.CX4", 0);
    ASSERT_TRUE(Choose(path));
    EXPECT_EQ(counter, "0/0");
    EXPECT_NE(frame->backLogo, kNoBackLogo);
    EXPECT_EQ(frame->firstPicture, 0);
    EXPECT_EQ(frame->lastPicture, 0);
}

TEST_F(BFrameLogoSelectTest, VideosOfTheWrongSizeOrFormatAreOfferedForConversion) {
    TVideoSamples& samples = TVideoSamples::Shared();
    const std::string mpeg2 = samples.Make("sign.mpg", 128, 16, 10, 1, "-c:v mpeg2video");
    const std::string h264 = samples.Make("narrow.avi", 40, 16, 10, 1,
                                          "-c:v libx264 -profile:v baseline -pix_fmt yuv420p");
    const std::string mjpeg = samples.Make("other.avi", 128, 16, 10, 1, "-c:v mjpeg -pix_fmt yuvj420p");
    ASSERT_FALSE(mpeg2.empty());
    ASSERT_FALSE(h264.empty());
    ASSERT_FALSE(mjpeg.empty());
    std::vector<std::string> converted;
    TBFrameLogoSelectForm::SetVideoEncoder([&converted](const std::string& file, int, int) {
        converted.push_back(file);
        return std::string();
    });

    // MPEG-2 of the sign's size: no question.
    ASSERT_TRUE(Choose(mpeg2));
    EXPECT_TRUE(fixture->questions.empty());
    EXPECT_EQ(afterBrowse, mpeg2);
    EXPECT_EQ(end, dialog->VideoPlayer().GetFrameCount());
    EXPECT_GT(end, 0);

    // One pixel off: asked; No keeps the video as it is.
    Sign(127, 2);
    fixture->answers.push_back(TReportAnswer::No);
    ASSERT_TRUE(Choose(mpeg2));
    ASSERT_EQ(fixture->questions.size(), 1u);
    EXPECT_EQ(fixture->questions[0].text, "This is MPEG2 file...\n\n Do you want to resize?");
    EXPECT_EQ(fixture->questions[0].caption, "SYSTEM");
    EXPECT_EQ(afterBrowse, mpeg2);
    EXPECT_TRUE(converted.empty());

    // Constrained-baseline H.264 of the sign's size, but only 40 wide.
    Sign(40, 2);
    fixture->questions.clear();
    fixture->answers.push_back(TReportAnswer::Yes);
    ASSERT_TRUE(Choose(h264));
    ASSERT_EQ(fixture->questions.size(), 1u);
    EXPECT_EQ(fixture->questions[0].text, "This is H264 file...\n\n Do you want to resize?");
    ASSERT_EQ(converted.size(), 1u);
    // The converter gave nothing: the previous choice stays.
    EXPECT_EQ(afterBrowse, mpeg2);

    // Another format: No leaves the previous choice.
    Sign(128, 2);
    fixture->questions.clear();
    fixture->answers.push_back(TReportAnswer::No);
    ASSERT_TRUE(Choose(mjpeg));
    ASSERT_EQ(fixture->questions.size(), 1u);
    EXPECT_EQ(fixture->questions[0].text, "This Video Format is not supported...\n\n Do you want to convert it?");
    EXPECT_EQ(afterBrowse, mpeg2);
}

TEST_F(BFrameLogoSelectTest, AFileThatIsNoVideoIsReported) {
    const std::string path = fixture->folder + "junk.avi";
    {
        TMemoryStream s;
        s.WriteBuffer("not a video", 11);
        s.SaveToFile(path);
    }
    Choose(path);
    ASSERT_EQ(fixture->messages.size(), 1u);
    EXPECT_EQ(fixture->messages[0].text, path + " Unknown file format...");
    EXPECT_EQ(fixture->messages[0].caption, "ERROR");
    EXPECT_EQ(afterBrowse, "");
}

TEST(BFrameLogoFiles, SignImageExtensions) {
    EXPECT_TRUE(IsLogoFileExt("/a/b.cx4"));
    EXPECT_TRUE(IsLogoFileExt("x.CXRG"));
    EXPECT_FALSE(IsLogoFileExt("x.AVI"));
    EXPECT_FALSE(IsLogoFileExt("x.JPG"));
}

}  // namespace
