// Every menu and tool bar command that changes the message marks it
// changed, so that closing asks before the change is lost, and records one
// undo step, so that Undo takes back that command and nothing before it.
#include "composer/app/tests/main_form_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "composer/frames/anim_form.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/function_form.h"
#include "composer/settings/query_delete_form.h"
#include "composer/testsupport/composer_fixture.h"

namespace {

class ChangingCommandsTest : public MainFormTest {
protected:
    // A sign of four colours: graphic frames are made on it too.
    void StartFourColourSign() {
        TSignGeometry g = TComposerFixture::DefaultGeometry();
        g.colorMode = 4;
        WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(g, {}));
        Start();
    }
    void SelectFirstCell() {
        EWorkBuffer& grid = EditorState().grid;
        grid.currentLine = 0;
        grid.selection.startLine = grid.selection.endLine = 0;
        grid.selection.startCell = grid.selection.endCell = 0;
    }
    void Click(const char* name) {
        auto* button = form->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
};

// The dialogs the commands open, answered as an operator does: codes for
// Functions, a picture for Animation, a file for Call Frame, Yes to delete,
// Cancel to the save question.
void AnswerDialogs(TComposerFixture& fixture, const std::string& pictures) {
    SetModalHook([&fixture, pictures](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        if (auto* functions = dynamic_cast<TFunctionForm*>(&dialog)) {
            functions->Edit1()->setText("T3");
            dialog.findChild<QPushButton*>("OKBtn")->click();
        } else if (auto* animation = dynamic_cast<TAnimForm*>(&dialog)) {
            animation->InsertFile(pictures);
            animation->OkBtn()->click();
        } else if (auto* call = dynamic_cast<TCallFrameDialog*>(&dialog)) {
            call->Edit1()->setText("SUB1");
            dialog.findChild<QPushButton*>("BitBtn2")->click();
        } else if (dynamic_cast<TQueryDeleteForm*>(&dialog) != nullptr) {
            dialog.findChild<QPushButton*>("Button1")->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
}

TEST_F(ChangingCommandsTest, EveryCommandThatChangesTheMessageAsksAtCloseAndUndoesAlone) {
    holdTimer1 = true;
    StartFourColourSign();
    std::vector<TImagePicture> pictures = {{"P1", 4, 4, std::vector<uint32_t>(16, 1)}};
    TMemoryStream picture;
    WriteImageFile(picture, kImagePlanes2Scrambled, pictures);
    const std::string picturePath = fixture.folder + "RUN.CX4";
    picture.SaveToFile(picturePath);
    AnswerDialogs(fixture, picturePath);

    // The file Merge takes: a message of this sign with one text frame.
    Trigger("AddAFrame1");
    TypeText("MERGED");
    const std::string other = fixture.folder + "OTHER.S8B";
    fixture.fileNames.push_back(other);
    ASSERT_TRUE(form->Save1Click());

    struct Row {
        const char* command;
        std::function<void()> prepare;  // before the message is saved
        std::function<void()> run;
    };
    auto nothing = [] {};
    auto emptyFrame = [this] { Trigger("AddAFrame1"); };
    auto selectCell = [this] { SelectFirstCell(); };
    auto copyCell = [this] {
        SelectFirstCell();
        form->EditTools().MenuItemCopyClick();
        EditorState().grid.selection = EWorkBuffer::TSelection();
    };
    auto trigger = [this](const char* name) { return [this, name] { Trigger(name); }; };
    auto click = [this](const char* name) { return [this, name] { Click(name); }; };
    const std::vector<Row> table = {
        {"File > Merge", nothing,
         [this, &other] {
             fixture.fileNames.push_back(other);
             Trigger("Merge1");
         }},
        {"Edit > Cut", selectCell, trigger("MenuItemCut")},
        {"Cut button", selectCell, click("SpeedButton5")},
        {"Edit > Paste", copyCell, trigger("MenuItemPaste")},
        {"Paste button", copyCell, click("SpeedButton6")},
        {"Frame > Add Frame", nothing, trigger("AddFrame1")},
        {"Add Frame button", nothing, click("SpeedButton10")},
        {"Frame > Insert Frame", nothing, trigger("InsertFrame1")},
        {"Insert Frame button", nothing, click("SpeedButton9")},
        {"Frame > Delete Frame", nothing, trigger("DeleteFrame1")},
        {"Delete Frame button", nothing, click("SpeedButton13")},
        {"Frame > Add AFrame", nothing, trigger("AddAFrame1")},
        {"Frame > Add BFrame", nothing, trigger("AddBFrame1")},
        {"Frame > Make All BFrame Background Transparent",
         [] { MessageDocument().frames[0]->backColor = 0x0000FF; }, trigger("MakeBFramebackgroundtransparent1")},
        {"Frame > Functions", nothing, trigger("Functions1")},
        {"Frame > Animation", emptyFrame, trigger("Animation1")},
        {"Graphic (Ctrl+G)", emptyFrame, trigger("Graphic1")},
        {"Frame > Call Frame", emptyFrame, trigger("CallFrame1")},
        {"Fix button", nothing, click("FixBtn")},
        {"G button", nothing, click("GlobalBtn")},
        {"Bold button", selectCell, click("BoldBtn")},
    };
    int saves = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.command);
        ProgramData().MessageModified = 0;
        form->StartNewMessage();
        // A text frame typed into: undo steps before the command.
        Trigger("AddAFrame1");
        TypeText("AB");
        row.prepare();
        const std::string saved = fixture.folder + "SAVED" + std::to_string(++saves) + ".S8B";
        fixture.fileNames.push_back(saved);
        ASSERT_TRUE(form->Save1Click());
        ASSERT_FALSE(form->MessageChanged());
        const std::vector<uint8_t> before = Snapshot();
        const int undos = form->Undo().count;
        // The edit commands are on as the tools' timer sets them.
        form->EditTools().TimerTimer();

        row.run();
        EXPECT_NE(Snapshot(), before) << "the command changes the message";
        EXPECT_TRUE(form->MessageChanged());
        EXPECT_TRUE(CloseAsks());
        EXPECT_EQ(form->Undo().count, undos + 1) << "one undo step";
        form->Timer1Timer();
        Trigger("MenuItemUndo");
        EXPECT_EQ(Snapshot(), before) << "Undo takes back the command and nothing before it";
        EXPECT_EQ(form->Undo().count, undos);
    }

    // Undo itself changes the message: after Save, Undo brings a deleted
    // frame back and X asks.
    ProgramData().MessageModified = 0;
    form->StartNewMessage();
    Trigger("AddAFrame1");
    TypeText("AB");
    Trigger("DeleteFrame1");
    const std::string saved = fixture.folder + "UNDONE.S8B";
    fixture.fileNames.push_back(saved);
    ASSERT_TRUE(form->Save1Click());
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    Trigger("MenuItemUndo");
    EXPECT_EQ(MessageDocument().frames.size(), 2u);
    EXPECT_TRUE(form->MessageChanged());
    EXPECT_TRUE(CloseAsks());
}

// A message of another sign is not merged: its lines would be cut to this
// sign's. The operator is told why, and the message stays as it was.
TEST_F(ChangingCommandsTest, MergeRefusesAMessageOfAnotherSign) {
    Start();
    const std::string big = fixture.folder + "BIG.S8D";
    form->AdoptSignGeometry(253, 128, 32);
    form->StartNewMessage();
    Trigger("AddAFrame1");
    TypeText("BIG");
    fixture.fileNames.push_back(big);
    ASSERT_TRUE(form->Save1Click());
    ProgramData().MessageModified = 0;
    form->AdoptSignGeometry(253, 80, 16);
    form->StartNewMessage();
    Trigger("AddAFrame1");
    TypeText("AB");
    const size_t frames = MessageDocument().frames.size();
    const int undos = form->Undo().count;
    ProgramData().MessageModified = 0;
    fixture.messages.clear();
    fixture.fileNames.push_back(big);
    Trigger("Merge1");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_NE(fixture.messages[0].text.find("32 X 128"), std::string::npos) << fixture.messages[0].text;
    EXPECT_EQ(MessageDocument().frames.size(), frames);
    EXPECT_EQ(form->Undo().count, undos);
    EXPECT_FALSE(form->MessageChanged());
}

}  // namespace
