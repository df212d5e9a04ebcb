// The main window's parts working together: the token button and its
// picker, Logo > Browse, the frame list's width after Sign Setup, the
// frames' BK button with the media converter behind it, and the media
// browser's bounds and texts across a change of language.
#include <gtest/gtest.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "composer/frames/bframe_logo_select_form.h"
#include "composer/settings/change_size_form.h"
#include "composer/app/composer_wiring.h"
#include "composer/frames/edit_tools.h"
#include "composer/settings/editor_state.h"
#include "composer/app/format_commands.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/settings/language.h"
#include "composer/frames/logo_select_form.h"
#include "composer/app/main_form.h"
#include "composer/app/media_menu.h"
#include "composer/text/tool_panel.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/back_logo_list.h"
#include "model/frame.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "preview/video_encode_form.h"

namespace {

// Each test gets a fresh main window built over the fixture's program folder, sized 1000 x 700 and
// shown. One event pass runs before the test, so pending show and layout events are handled before
// it clicks or reads geometry. TearDown puts back the program-wide state that one test can change
// for the next: the message's mark, the window itself and the language.
class ComposerWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The message's mark is cleared before the close, as every close in these tests does, so
        // the close meets an unmarked message.
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
        // One test switches to French. Without this, the next test's window would start in that
        // language; the install is checked to succeed.
        EXPECT_TRUE(InstallLanguage("ENGLISH"));
    }
    // Looks the action up by object name and returns null when none has that name, so callers
    // assert on it or use it at once.
    QAction* Action(const char* name) { return form->findChild<QAction*>(name); }
    // Writes a solid red RGB32 picture into the fixture folder, with its format taken from the
    // name's suffix, and returns the full path. A failed save is reported, but the path is
    // returned anyway.
    std::string Picture(const char* name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = fixture.folder + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};

}  // namespace

TEST_F(ComposerWiringTest, TheTokenButtonTogglesThePickerAndClosingItReleasesTheButton) {
    auto* button = form->FormatCommands().ToolPanel().findChild<QToolButton*>("TokenBtn");
    ASSERT_NE(button, nullptr);
    TTokenSelectForm& picker = form->EditTools().TokenSelectForm();
    EXPECT_FALSE(picker.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(picker.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    // The third click reopens the picker, so the next step can close it from the picker's side
    // rather than with the button.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(picker.isVisible());
    picker.close();
    // Closing the picker by its own close must also uncheck the button; otherwise the next click
    // would read as a second press and hide it.
    EXPECT_FALSE(button->isChecked());
    // Pressed again it opens the picker again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(ComposerWiringTest, LogoBrowseShowsThePictureChooser) {
    QAction* browse = Action("MenuItemLogoBrowse");
    ASSERT_NE(browse, nullptr);
    EXPECT_FALSE(form->EditTools().LogoSelectForm().isVisible());
    browse->trigger();
    EXPECT_TRUE(form->EditTools().LogoSelectForm().isVisible());
}

TEST_F(ComposerWiringTest, SignSetupGivesTheFrameListTheSignsWidthPlus35) {
    // The hook answers the size dialog with 160 x 16 and presses Button1; any other dialog is
    // rejected. The hook returns the dialog's result, which the caller takes as the modal answer.
    SetModalHook([](QDialog& dialog) {
        if (auto* size = qobject_cast<TChangeSizeForm*>(&dialog)) {
            size->sWidth()->setText("160");
            size->sHeight()->setText("16");
            size->findChild<QPushButton*>("Button1")->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    // Queues one Yes for the next question the fixture is asked during the setup.
    fixture.answers.push_back(TReportAnswer::Yes);
    Action("ChangeSize1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ProgramData().SignWidth, 160);
    // The frame list takes the sign's width plus 35: 160 + 35 = 195.
    EXPECT_EQ(form->EditTools().FrameSelectForm().width(), 195);
}

// BK runs the chooser for its frame; a JPEG chosen there is converted by
// the media converter to a picture sequence, and OK marks the message.
TEST_F(ComposerWiringTest, BkChoosesABackLogoThroughTheConverterAndMarksTheMessage) {
    const std::string jpeg = Picture("red.jpg", 40, 8);
    EFrameControl* control = form->FrameControl(0);
    ASSERT_NE(control, nullptr);
    QToolButton* bk = control->BKButton();
    ASSERT_TRUE(bk->isVisible());
    EXPECT_EQ(bk->text(), "BK");
    EXPECT_EQ(bk->toolTip(), "Select Background Logos");
    // Cleared so that MessageChanged below reflects only the BK run.
    ProgramData().MessageModified = 0;

    std::string chosen;
    // The fixture's next file answer is the JPEG, which BitBtn3Click takes as the browsed file.
    fixture.fileNames.push_back(jpeg);
    SetModalHook([&chosen](QDialog& dialog) {
        if (auto* logo = qobject_cast<TBFrameLogoSelectForm*>(&dialog)) {
            logo->BitBtn3Click();
            // The label is read after the conversion, so it holds the converter's output path
            // rather than the JPEG's.
            chosen = logo->LabelFileName()->text().toStdString();
            logo->findChild<QPushButton*>("BitBtn1")->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    QTest::mouseClick(bk, Qt::LeftButton);
    EXPECT_EQ(chosen, form->MediaMenu().VideoEncodeForm().OutputPath());
    EXPECT_EQ(ExtractFilePath(chosen), fixture.folder + "Convert/");
    EXPECT_EQ(UpperCase(ExtractFileExt(chosen)), ".CXT");
    EXPECT_TRUE(FileExists(chosen));
    EFrame* frame = control->Frame();
    // kNoBackLogo marks a frame with no background, so any other value shows that the choice
    // reached the frame.
    ASSERT_NE(frame->backLogo, kNoBackLogo);
    EXPECT_EQ(MessageDocument().backLogos.ResolveEntryPath(frame->backLogo), chosen);
    EXPECT_TRUE(form->MessageChanged());

    // Cancel changes nothing.
    ProgramData().MessageModified = 0;
    // Every dialog is now rejected, so BK ends at Cancel.
    SetModalHook([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
    QTest::mouseClick(bk, Qt::LeftButton);
    EXPECT_FALSE(form->MessageChanged());
}

// (A video goes to the converter's own window, which runs its own modal
// loop; its answers are the media window tests'.)
TEST_F(ComposerWiringTest, TheConverterTurnsPicturesIntoSequencesWithoutAWindow) {
    TVideoEncodeForm& encoder = form->MediaMenu().VideoEncodeForm();
    const std::string bmp = Picture("blue.bmp", 16, 8);
    // Converted at 16 x 8. The file comes back as a .CXT under Convert/, and the encoder window
    // stays hidden throughout.
    const std::string made = ConvertForBackLogo(encoder, bmp, 16, 8);
    EXPECT_EQ(ExtractFilePath(made), fixture.folder + "Convert/");
    EXPECT_EQ(UpperCase(ExtractFileExt(made)), ".CXT");
    EXPECT_TRUE(FileExists(made));
    EXPECT_FALSE(encoder.isVisible());
}

TEST_F(ComposerWiringTest, TheMediaBrowserKeepsItsBoundsAndSpeaksFrenchAcrossALanguageChange) {
    TMediaBrowseForm& browser = form->MediaMenu().MediaBrowseForm();
    // The bounds are set before the language change. The change must write them under MediaBrowser
    // in signcomposer.ini and leave the window where it was.
    browser.setGeometry(200, 210, 300, 320);
    const QRect before = browser.geometry();
    Action("French1")->trigger();
    QApplication::processEvents();
    const TIniFile ini(fixture.folder + "signcomposer.ini");
    EXPECT_EQ(ini.ReadInteger("MediaBrowser", "Left", 0), before.left());
    EXPECT_EQ(ini.ReadInteger("MediaBrowser", "Top", 0), before.top());
    EXPECT_EQ(ini.ReadInteger("MediaBrowser", "Width", 0), 300);
    EXPECT_EQ(ini.ReadInteger("MediaBrowser", "Height", 0), 320);
    EXPECT_EQ(browser.geometry(), before);
    // The menu entry and the window title both take the French text; switching back to English
    // restores the menu text.
    EXPECT_EQ(Action("MenuItemMediaBrowser")->text().toStdString(), "Navigateur de médias");
    EXPECT_EQ(browser.windowTitle().toStdString(), "Navigateur de médias");
    Action("English1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Action("MenuItemMediaBrowser")->text().toStdString(), "Media Browser");
}

TEST_F(ComposerWiringTest, AFileDroppedFromTheMediaBrowserBecomesTheFramesBackLogo) {
    TVideoEncodeForm& encoder = form->MediaMenu().VideoEncodeForm();
    EFrame* frame = MessageDocument().frames.at(0).get();
    // A picture larger than the 80 x 16 sign is converted to a sequence.
    ASSERT_TRUE(DropBackLogo(encoder, *frame, Picture("big.jpg", 200, 50)));
    ASSERT_NE(frame->backLogo, kNoBackLogo);
    const std::string made = MessageDocument().backLogos.ResolveEntryPath(frame->backLogo);
    EXPECT_EQ(UpperCase(ExtractFileExt(made)), ".CXT");
    EXPECT_EQ(frame->firstPicture, 0);
    // The frame plays the whole sequence: from picture 0 to the last index, which is the count
    // minus 1.
    EXPECT_EQ(frame->lastPicture, MessageDocument().backLogos.FrameCount(frame->backLogo) - 1);
    // A sign sequence is taken as it is.
    EFrame other;
    // A fresh frame given the .CXT made above resolves to that same file, so no second conversion
    // takes place.
    ASSERT_TRUE(DropBackLogo(encoder, other, made));
    EXPECT_EQ(MessageDocument().backLogos.ResolveEntryPath(other.backLogo), made);

    // Files that cannot be read leave the frame as it was.
    struct Case {
        const char* name;
        const char* message;
    };
    // One picture name and one video name, each holding the 13 bytes "not a picture". Each must
    // give exactly one box with caption ERROR and text of the form path + space + message, in that
    // kind's own wording.
    for (const Case& c : {Case{"broken.jpg", "Unknown File Format!"}, Case{"broken.avi", "Unknown file format..."}}) {
        const std::string path = fixture.folder + c.name;
        const std::string junk = "not a picture";
        WriteFileAtomic(path, junk.data(), junk.size());
        EFrame untouched;
        // Taken from a default frame, so any change to the frame's background would show.
        const uint16_t before = untouched.backLogo;
        fixture.messages.clear();
        EXPECT_FALSE(DropBackLogo(encoder, untouched, path)) << c.name;
        EXPECT_EQ(untouched.backLogo, before) << c.name;
        ASSERT_EQ(fixture.messages.size(), 1u) << c.name;
        EXPECT_EQ(fixture.messages[0].text, path + " " + c.message);
        EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    }
}

TEST_F(ComposerWiringTest, FramesRefuseDragsThatDoNotComeFromTheMediaBrowser) {
    EFrameControl* control = form->FrameControl(0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Picture("red.jpg", 8, 8)))});
    QDragEnterEvent enter(QPoint(40, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted in Qt, so the flag is cleared first; it ends accepted only if the
    // control itself accepts the drag.
    enter.ignore();
    QApplication::sendEvent(control, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Drops stay enabled: a file URL from outside is refused by where it comes from, not because
    // the frame takes no drops.
    EXPECT_TRUE(control->acceptDrops());
}

TEST_F(ComposerWiringTest, AfterTheFunctionBoxTheShownPropertyWindowTakesTheKeys) {
    TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
    // The property window is shown for the first frame before a frame is added; the new frame's
    // control, at index 1, holds the function box that is clicked.
    property.SetFrame(MessageDocument().frames.at(0).get());
    property.show();
    form->AddAFrame1Click();
    QApplication::processEvents();
    EFrameControl* control = form->FrameControl(1);
    auto* box = control->findChild<EFunBox*>();
    ASSERT_NE(box, nullptr);
    // The property window shown is the active one before the click: the
    // test waits for that event rather than for a time, which a busy
    // machine may outlast.
    property.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&property));
    // The click at (10, 5) lands inside the box. A recorded dialog shows that the function editor
    // was asked for.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    ASSERT_FALSE(fixture.dialogs.empty()) << "the function editor was asked";
    EXPECT_EQ(property.focusWidget(), static_cast<QWidget*>(property.TextEdit()));
    // The property window's own focus must be its text edit at once. Application focus may arrive
    // later, so it is waited for, up to 60 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(property.TextEdit()); }, 60000))
        << QApplication::focusWidget();
    property.hide();
}
