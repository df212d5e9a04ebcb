// What the composer tells the operator rather than going on silently:
// missing sign fonts, a damaged file given to Merge, a program folder it
// cannot write, graphic frames on signs that would not show them, and a
// picture a graphic frame's item cannot take.
#include "main_form_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include "base/exceptions.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "model/palettes.h"

namespace {

// Adds to the main-window fixture three helpers: one counts the operator messages that name a
// text, one rewrites the sign set-up before Start, and one writes small picture files into the
// program folder.
class OperatorNoticesTest : public MainFormTest {
protected:
    // The base teardown runs first. The resource folder is then pointed back at the shipped files,
    // because the font test points it at an empty temporary folder and later tests would otherwise
    // start without fonts.
    void TearDown() override {
        MainFormTest::TearDown();
        SetResourceFolder(SIGN_RESOURCE_DIR);
    }
    // Each recorded message counts at most once, however often part appears in it. For example,
    // two messages that each name FONT1.PTN give 2.
    int Shown(const std::string& part) const {
        int n = 0;
        for (const TShownMessage& m : fixture.messages) n += m.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The sign of the fixture in another colour mode.
    void UseColourMode(uint8_t mode) {
        // Keeps the fixture's default geometry and changes only the colour mode. The size list is
        // left empty. It must be called before Start, so the form reads the new SIGNCOMPOSER.DAT
        // when it is built.
        TSignGeometry g = TComposerFixture::DefaultGeometry();
        g.colorMode = mode;
        WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(g, {}));
    }
    // Writes one 8 by 8 image of the given kind, with all 64 pixels set to 1, and returns the full
    // path under the program folder.
    std::string WritePicture(const std::string& name, uint16_t kind) {
        TMemoryStream s;
        WriteImageFile(s, kind, {{"P", 8, 8, std::vector<uint32_t>(64, 1)}});
        const std::string path = fixture.folder + name;
        s.SaveToFile(path);
        return path;
    }
};

TEST_F(OperatorNoticesTest, MissingSignFontsAreToldOnceAtTheStart) {
    // Neither the program folder nor the folder of the shipped files holds
    // FONT1.PTN.
    QTemporaryDir empty;
    // The temporary folder is deleted when empty leaves scope at the end of the test. TearDown has
    // already restored the shipped folder by then.
    SetResourceFolder(empty.path());
    Start();
    EXPECT_EQ(Shown("FONT1.PTN"), 1);
    // Adding frames and typing text later must not repeat the warning: the count stays at 1.
    Trigger("AddAFrame1");
    TypeText("AB");
    Trigger("AddFrame1");
    EXPECT_EQ(Shown("FONT1.PTN"), 1);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages[0].caption, "Warning");
}

TEST_F(OperatorNoticesTest, ADamagedFileGivenToMergeIsShownAndTheFramesReadStay) {
    Start();
    Trigger("AddAFrame1");
    TypeText("ONE");
    Trigger("AddAFrame1");
    TypeText("TWO");
    const std::string path = fixture.folder + "whole.S8B";
    // fileNames queues the path that the next file dialog returns. Here it is the Save As target.
    fixture.fileNames.push_back(path);
    Trigger("SaveAs1");
    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 200u);
    // The file is cut to two thirds of its length, so Merge reads a valid start and then runs out.
    // For example, 300 bytes become 200.
    bytes.resize(bytes.size() * 2 / 3);
    const std::string damaged = fixture.folder + "damaged.S8B";
    WriteFileAtomic(damaged, bytes);
    // Only the messages from Merge are counted from here on.
    fixture.messages.clear();
    fixture.fileNames.push_back(damaged);
    Trigger("Merge1");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, damaged + " read error...\n");
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    // The damaged file is reported through the message box, not added to the message-file error
    // list.
    EXPECT_TRUE(ProgramData().MessageFileErrors.empty());
}

TEST_F(OperatorNoticesTest, AProgramFolderThatCannotBeWrittenSaysHowToStartOnAnother) {
    // A folder inside a file: nothing can be made there, whoever runs.
    const std::string file = fixture.folder + "plain.txt";
    WriteFileAtomic(file, std::vector<uint8_t>{'x'});
    TMainForm1::TOptions options;
    // The program folder lies under a regular file, so Create is expected to throw and form to
    // stay null.
    options.programFolder = file + "/";
    std::string text;
    try {
        form = TMainForm1::Create(options);
    } catch (const Exception& e) {
        text = e.Message();
    }
    EXPECT_EQ(form, nullptr);
    EXPECT_NE(text.find("Cannot create a temporary file for"), std::string::npos) << text;
    EXPECT_NE(text.find("signcomposer --program-folder"), std::string::npos) << text;
}

TEST_F(OperatorNoticesTest, GraphicFramesAreMadeOnlyOnSignsOfUpToFourColours) {
    // Each colour mode is paired with whether Ctrl+G is expected to make a graphic frame.
    struct Row {
        uint8_t mode;
        bool made;
    } table[] = {{cmMonochrome, true}, {cmFourColour, true}, {cmYellow256, false}, {cmRed256, false},
                 {cmRgb332, false}};
    for (const Row& row : table) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        UseColourMode(row.mode);
        // Each row starts a new window because the colour mode is read only at start. The window
        // is closed and reset at the end of the row.
        Start();
        ASSERT_EQ(ProgramData().SignColorMode, row.mode);
        Trigger("AddAFrame1");
        fixture.messages.clear();
        // The changed flag is cleared here, so the check in the refusal branch shows that a
        // refused graphic frame leaves the message unmarked.
        form->SetMessageChanged(false);
        form->activateWindow();
        // The key click goes to the focused widget, so the current frame's editor is given focus
        // first.
        Current()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(Current(), Qt::Key_G, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(EditorState().CurrentFrame()->type, row.made ? kFrameGraphic : kFrameText);
        if (row.made) {
            EXPECT_TRUE(fixture.messages.empty());
        } else {
            ASSERT_EQ(fixture.messages.size(), 1u);
            EXPECT_EQ(fixture.messages[0].text,
                      "Graphic frames show only on signs of two or four colours. Choose such a sign in the Sign Size "
                      "menu, which offers the sizes that SIGNCOMPOSER.DAT of the program folder lists.");
            EXPECT_FALSE(form->MessageChanged());
        }
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }
    // Once a message file has set the sign, the Sign Size menu is gone: the
    // refusal says what is left to do.
    TSignGeometry g = TComposerFixture::DefaultGeometry();
    g.colorMode = cmRed256;
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT",
                    BuildSignSetupFile(g, {{g.width, g.lines, cmRed256, 0, 0, 0}, {g.width, g.lines, cmFourColour, 0, 0, 0}}));
    Start();
    ASSERT_TRUE(form->findChild<QMenu*>("SignSize1")->menuAction()->isVisible());
    Trigger("AddAFrame1");
    TypeText("A");
    fixture.fileNames.push_back(fixture.folder + "red.S8B");
    Trigger("Save1");
    fixture.fileNames.push_back(fixture.folder + "red.S8B");
    // The message is reopened from the file just saved. The sign now follows that file, and the
    // Sign Size menu is hidden.
    Trigger("Open1");
    ASSERT_FALSE(form->findChild<QMenu*>("SignSize1")->menuAction()->isVisible());
    fixture.messages.clear();
    Trigger("Graphic1");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text,
              "Graphic frames show only on signs of two or four colours. The sign now follows the message file that "
              "was opened: open a message made for such a sign, or start the composer again and choose one in its "
              "Sign Size menu.");
}

TEST_F(OperatorNoticesTest, APictureTheItemRefusesAddsNoItem) {
    UseColourMode(cmFourColour);
    Start();
    Trigger("AddAFrame1");
    Trigger("Graphic1");
    EFrame* frame = EditorState().CurrentFrame();
    ASSERT_EQ(frame->type, kFrameGraphic);
    ASSERT_NE(frame->items, nullptr);
    const std::string trueColour = WritePicture("colour.CXT", kImageTrueColour);
    // The true-colour picture should be refused and the plane picture accepted, so both paths are
    // exercised in one frame.
    const std::string planes = WritePicture("planes.CX4", kImagePlanes2Scrambled);
    std::string chosen;
    // Answers the logo chooser by picking whatever chosen holds when the dialog opens and pressing
    // its OK button. Every other dialog is rejected. Because chosen is captured by reference,
    // setting it before each click selects the next picture.
    SetModalHook([&chosen](QDialog& dialog) {
        auto* chooser = qobject_cast<TLogoSelectForm*>(&dialog);
        if (chooser == nullptr) return static_cast<int>(QDialog::Rejected);
        chooser->ChooseFile(chosen);
        chooser->BitBtn1Click();
        return dialog.result();
    });
    TGraphicFrameItemEditForm& items = form->EditTools().GraphicItemEditForm();
    // The first picture the process opens also says once whether the error
    // picture is installed: that note is not what this test is about.
    const auto logoMessages = [this] {
        std::vector<std::string> texts;
        for (const auto& m : fixture.messages)
            if (m.text.find("ErrorLogo9.nsg") == std::string::npos) texts.push_back(m.text);
        return texts;
    };
    chosen = trueColour;
    fixture.messages.clear();
    items.NewLogoBtnClick();
    // The refused picture leaves the item count at 0.
    EXPECT_EQ(frame->items->Count(), 0);
    EXPECT_EQ(logoMessages(), std::vector<std::string>{trueColour + " Wrong LOGO file format !"});
    chosen = planes;
    fixture.messages.clear();
    items.NewLogoBtnClick();
    // The accepted picture adds exactly one item, with no message.
    EXPECT_EQ(frame->items->Count(), 1);
    EXPECT_TRUE(logoMessages().empty());
}

}  // namespace
