// Pictures and sub-files that no frame uses any more are dropped from the
// message's tables before it is written by Save or a send; a message saved
// under a new name keeps them.
#include "sending_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include "composer/frames/frame_pickers.h"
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
    // A call frame of "SUBX", deleted again: the sub-file list still names
    // it, called by no frame.
    void AddAndDeleteACall() {
        Trigger("AddAFrame1");
        SetModalHook([this](QDialog& d) {
            if (auto* call = dynamic_cast<TCallFrameDialog*>(&d)) {
                call->Edit1()->setText("SUBX");
                d.findChild<QPushButton*>("BitBtn2")->click();
            } else if (auto* yes = d.findChild<QPushButton*>("Button1")) {
                yes->click();
            }
            return d.result();
        });
        Trigger("CallFrame1");
        ASSERT_EQ(MessageDocument().subFiles.Count(), 1);
        Trigger("DeleteFrame1");
        SetModalHook([](QDialog& d) {
            d.reject();
            return d.result();
        });
        ASSERT_EQ(MessageDocument().subFiles.Count(), 1);
    }
    // The numbers of logo files and sub-files the written message names.
    struct TTables {
        int logoFiles = 0, subFiles = 0;
    };
    static TTables TablesIn(const std::string& path) {
        EMessageDocument read;
        TLinkSettings link;
        EXPECT_TRUE(LoadMessageFile(path, link, read)) << path;
        return {read.logos.SlotCount(), read.subFiles.SlotCount()};
    }
};

TEST_F(UnusedPicturesTest, SaveAndSendWriteNoPictureOrSubFileThatNoFrameUsesANewNameKeepsThem) {
    struct Row {
        const char* command;
        // Writes the message and returns the file written.
        std::function<std::string()> write;
        // Saved under a new name: the unused picture and sub-file stay.
        int kept = 0;
    };
    const std::vector<Row> table = {
        {"Save of a new message",
         [this] {
             const std::string path = fixture.folder + "first.S8B";
             fixture.fileNames.push_back(path);
             Trigger("Save1");
             return path;
         },
         1},
        {"Save As",
         [this] {
             const std::string path = fixture.folder + "other.S8B";
             fixture.fileNames.push_back(path);
             Trigger("SaveAs1");
             return path;
         },
         1},
        {"Save",
         [this] {
             // The message has a name: Save writes it without asking.
             EXPECT_TRUE(fixture.fileNames.empty());
             Trigger("Save1");
             return form->CurrentFileName();
         }},
        {"Send as Default Message", [this] {
             Trigger("SendtoSignasDefaultMessage1");
             // The file the sign was sent, kept for reading.
             const std::string path = fixture.folder + "sent.S8B";
             if (!recorder.calls.empty()) WriteFileAtomic(path, recorder.calls.back().sent);
             return path;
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
        AddAndDeleteACall();
        const std::string written = row.write();
        ASSERT_TRUE(FileExists(written)) << written << "\n" << ShownTexts();
        const TTables tables = TablesIn(written);
        // The file names no picture of no use either way: its writer
        // leaves out what no character uses.
        EXPECT_EQ(tables.logoFiles, 0);
        EXPECT_EQ(MessageDocument().logos.SlotCount(), row.kept);
        EXPECT_EQ(tables.subFiles, row.kept);
        EXPECT_EQ(MessageDocument().subFiles.SlotCount(), row.kept);
        // Undo brings the deleted call frame back with the name it calls.
        Trigger("MenuItemUndo");
        const EFrame* call = nullptr;
        for (const auto& frame : MessageDocument().frames)
            if (frame->type == kFrameCall) call = frame.get();
        ASSERT_NE(call, nullptr);
        const ESubFile* called = MessageDocument().subFiles.Items(call->message.SignCode()[1]);
        ASSERT_NE(called, nullptr);
        EXPECT_EQ(called->name, "SUBX");
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
        SetSendQelFileHandler(nullptr);
    }
}

}  // namespace
