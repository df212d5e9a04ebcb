// Pictures that no frame uses any more are dropped from the message's logo
// table before it is written, whichever command writes it.
#include "sending_fixture.h"

#include "composer/frames/edit_tools.h"
#include "composer/frames/logo_select_form.h"
#include "model/image_format.h"
#include "model/logo_manager.h"

namespace {

class UnusedPicturesTest : public SendingTest {
protected:
    // A text frame that showed a picture of "BLOCK.CX4", deleted again: the
    // logo table still holds the file, used by no frame.
    void AddAndDeleteAPicture() {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"BLOCK", 8, 8, std::vector<uint32_t>(64, 3)}});
        const std::string path = fixture.folder + "BLOCK.CX4";
        s.SaveToFile(path);
        Trigger("AddAFrame1");
        TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
        chooser.ShowLogos();
        chooser.ChooseFile(path);
        chooser.BitBtn1Click();
        chooser.hide();
        ASSERT_EQ(EditorState().grid.count[0], 1);
        EFrameControl* control = form->FrameControl(EditorState().CurrentIndex());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Home);
        QTest::keyClick(control, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(control, Qt::Key_Delete);
        ASSERT_EQ(EditorState().grid.count[0], 0);
        ASSERT_EQ(MessageDocument().logos.SlotCount(), 1);
    }
    // The number of logo files the written message names.
    static int LogoFilesIn(const std::string& path) {
        EMessageDocument read;
        TLinkSettings link;
        EXPECT_TRUE(LoadMessageFile(path, link, read)) << path;
        return read.logos.SlotCount();
    }
};

TEST_F(UnusedPicturesTest, SaveSaveAsTheFirstSaveAndSendWriteNoPictureThatNoFrameUses) {
    struct Row {
        const char* command;
        // Writes the message and returns the file written.
        std::function<std::string()> write;
    };
    const std::vector<Row> table = {
        {"Save of a new message",
         [this] {
             const std::string path = fixture.folder + "first.S8B";
             fixture.fileNames.push_back(path);
             Trigger("Save1");
             return path;
         }},
        {"Save As",
         [this] {
             const std::string path = fixture.folder + "other.S8B";
             fixture.fileNames.push_back(path);
             Trigger("SaveAs1");
             return path;
         }},
        {"Save",
         [this] {
             // The message has a name: Save writes it without asking.
             EXPECT_TRUE(fixture.fileNames.empty());
             Trigger("Save1");
             return form->CurrentFileName();
         }},
        {"Send as Default Message", [this] {
             Trigger("SendtoSignasDefaultMessage1");
             return fixture.folder + "__DEF__.S8B";
         }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.command);
        Start();
        if (std::string(row.command) == "Save") {
            const std::string path = fixture.folder + "named.S8B";
            fixture.fileNames.push_back(path);
            Trigger("SaveAs1");
            ASSERT_EQ(form->CurrentFileName(), path);
        }
        AddAndDeleteAPicture();
        const std::string written = row.write();
        ASSERT_TRUE(FileExists(written)) << written << "\n" << ShownTexts();
        EXPECT_EQ(LogoFilesIn(written), 0);
        EXPECT_EQ(MessageDocument().logos.SlotCount(), 0);
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
        SetSendQelFileHandler(nullptr);
    }
}

}  // namespace
