// The hotkey dialog, the display-position dialog and the file-transmit
// dialog; the last two send to a sign played by the transfer engine on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "base/ini_file.h"
#include "base/stream.h"
#include "forms_fixture.h"
#include "scheduler/forms/hotkey_edit_form.h"
#include "scheduler/forms/position_change_form.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/token_edit_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/transfer_settings.h"

namespace {

using transfer_test::FastTimings;
using transfer_test::TLoopbackSign;

// The buffer is sized from the stream and ReadBuffer is skipped for an empty file, so an empty
// file gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
    TFileStream s(path, fmOpenRead);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.Size()));
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

TEST(HotkeyEditForm, FileOrTokenListAndPlayCount) {
    TFormsFixture f;
    TTokenEditForm editor;
    SetSharedTokenEditor(&editor);
    THotkeyEditForm form;
    EXPECT_EQ(form.windowTitle(), "Hotkey");
    // Each Execute below is answered by the callback queued with f.Then just before it; the slot
    // pairs a file or token-list text with a play count.
    HotkeyItem slot{"C:\\A.S99", 3};

    // Cancel leaves the slot unchanged.
    f.Then([&](QDialog&) {
        EXPECT_TRUE(form.FileNameRadio->isChecked());
        EXPECT_EQ(form.FileNameEdit->text(), "C:\\A.S99");
        EXPECT_EQ(form.PlayCountEdit->value(), 3);
        form.PlayCountEdit->setValue(9);
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    // Cancel makes Execute return false and leaves slot as it was, even though the play count was
    // changed to 9 inside the dialog.
    EXPECT_FALSE(form.Execute(slot));
    EXPECT_EQ(slot, (HotkeyItem{"C:\\A.S99", 3}));

    // Browse with its filter, preview, then a play count kept within 1..100.
    f.fileNames.push_back("/m/B.S99");
    f.Then([&](QDialog&) {
        QTest::mouseClick(form.BrowseButton, Qt::LeftButton);
        QTest::mouseClick(form.PreviewButton, Qt::LeftButton);
        form.PlayCountEdit->setValue(150);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(slot));
    EXPECT_EQ(slot, (HotkeyItem{"/m/B.S99", 100}));
    EXPECT_EQ(f.filters, std::vector<std::string>{"(*.S99)|*.S99 "});
    EXPECT_EQ(f.previewed, std::vector<std::vector<std::string>>{{"/m/B.S99"}});

    // "Setting": the token editor on the dialog's list; the slot gets its text.
    f.Then([&](QDialog&) {
        // Queued while the hotkey dialog is open, so this answers the token editor that Setting
        // opens: DateButton adds a token and the hint names the list "Date".
        f.Then([&](QDialog&) {
            QTest::mouseClick(editor.DateButton, Qt::LeftButton);
            editor.HintEdit->setText("Date");
            QTest::mouseClick(editor.ApplyButton, Qt::LeftButton);
        });
        QTest::mouseClick(form.SettingButton, Qt::LeftButton);
        EXPECT_TRUE(form.TokenRadio->isChecked());
        EXPECT_TRUE(form.FileNameEdit->text().isEmpty());
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(slot));
    ASSERT_TRUE(IsTokenListData(slot.Name));
    EXPECT_EQ(GetTokenListName(slot.Name), "Date");

    // Reopened on a token list: "Token" is chosen and the file name empty.
    f.Then([&](QDialog&) {
        EXPECT_TRUE(form.TokenRadio->isChecked());
        EXPECT_TRUE(form.FileNameEdit->text().isEmpty());
        EXPECT_EQ(form.TokenList().Count(), 1);
        QTest::mouseClick(form.PreviewButton, Qt::LeftButton);  // nothing: no file chosen
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    // Reopening and pressing OK keeps the token-list text unchanged; Preview with no file adds
    // nothing, so previewed still holds only the earlier entry.
    const std::string text = slot.Name;
    EXPECT_TRUE(form.Execute(slot));
    EXPECT_EQ(slot.Name, text);
    EXPECT_EQ(f.previewed.size(), 1u);
    SetSharedTokenEditor(nullptr);
}

TEST(PositionChangeForm, FieldsAndDragMoveTheDisplay) {
    TFormsFixture f;
    // The display is given as width, height, left, top, as the geometry check QRect(10, 20, 160,
    // 100) shows.
    SchedulerFormContext().Display = {160, 100, 10, 20};
    TPositionChangeForm form;
    f.Then([&](QDialog& d) {
        EXPECT_EQ(form.Shape->geometry(), QRect(10, 20, 160, 100));
        EXPECT_EQ(form.WidthEdit->maximum(), 1024);
        form.WidthEdit->setValue(200);
        EXPECT_EQ(form.Shape->width(), 200);

        // Dragging: the shape follows the mouse and the fields the shape.
        QTest::mousePress(form.Shape, Qt::LeftButton, {}, QPoint(5, 5));
        // Built by hand so the move reports the left button as held; the press at (5, 5) and move
        // to (35, 45) shift the shape by (30, 40), so left 10 + 30 = 40 and top 20 + 40 = 60.
        QMouseEvent move(QEvent::MouseMove, QPointF(35, 45), form.Shape->mapToGlobal(QPointF(35, 45)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.Shape, &move);
        QTest::mouseRelease(form.Shape, Qt::LeftButton, {}, QPoint(35, 45));
        EXPECT_EQ(form.LeftEdit->value(), 40);
        EXPECT_EQ(form.TopEdit->value(), 60);

        // The panel leaves the bottom when the display reaches down to it.
        EXPECT_GT(form.Panel->y(), 0);
        // A top of d.height() - 50 brings the display near the dialog's bottom edge, where the
        // panel moves to y 0; at top 0 it goes back below.
        form.TopEdit->setValue(d.height() - 50);
        EXPECT_EQ(form.Panel->y(), 0);
        form.TopEdit->setValue(0);
        EXPECT_GT(form.Panel->y(), 0);

        QTest::mouseClick(form.DefaultButton, Qt::LeftButton);
        EXPECT_EQ(form.LeftEdit->value(), 128);
        EXPECT_EQ(form.TopEdit->value(), 80);
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    // The width was set to 200 inside the dialog, yet after Cancel the context still holds 160.
    form.Execute();
    // Cancel changes nothing.
    EXPECT_EQ(SchedulerFormContext().Display.Width, 160);
    EXPECT_EQ(SchedulerFormContext().Display.Left, 10);
}

// The dialogs' context of a scheduler that sends (not LOCAL) to the sign
// at port on 127.0.0.1, with the engine made for it.
std::unique_ptr<TDataTransfer> SendingContext(TFormsFixture& f, int port) {
    // Points the ini at the given port on the loopback address and builds the engine from it,
    // returning nullptr when that fails, which callers assert against; the context keeps only the
    // raw pointer, so the returned owner has to live as long as the context uses it.
    transfer_test::WriteLoopbackIni(f.folder, port);
    std::unique_ptr<TDataTransfer> transfer = CreateTransferFromIni(f.folder + "signscheduler.ini");
    if (!transfer) return nullptr;
    transfer->Timings = FastTimings();
    TSchedulerFormContext& context = SchedulerFormContext();
    context.CommandFilePath = f.folder + "Control.cmd";
    context.SettingsIniPath = f.folder + "signscheduler.ini";
    context.Local = false;
    context.Transfer = transfer.get();
    return transfer;
}

TEST(PositionChangeForm, SetPositionWritesSettingsAndCommandFileAndSendsIt) {
    TFormsFixture f;
    TLoopbackSign sign;
    // The test stops if the sign could not listen; ServeFromPump has the sign answer from the pump
    // hook, which SetPumpHook(nullptr) removes at the end.
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    std::unique_ptr<TDataTransfer> transfer = SendingContext(f, sign.Port());
    ASSERT_TRUE(transfer);
    TSchedulerFormContext& context = SchedulerFormContext();

    TPositionChangeForm form;
    f.Then([&](QDialog&) {
        form.WidthEdit->setValue(300);
        form.HeightEdit->setValue(0x102);
        form.LeftEdit->setValue(5);
        form.TopEdit->setValue(7);
        QTest::mouseClick(form.SetButton, Qt::LeftButton);
    });
    form.Execute();
    EXPECT_EQ(context.Display.Width, 300);
    EXPECT_EQ(context.Display.Height, 0x102);
    TIniFile ini(context.SettingsIniPath);
    EXPECT_EQ(ini.ReadInteger("Setup", "DisplayWidth", 0), 300);
    EXPECT_EQ(ini.ReadInteger("Setup", "DisplayHeight", 0), 0x102);
    EXPECT_EQ(ini.ReadInteger("Setup", "DisplayLeft", -1), 5);
    EXPECT_EQ(ini.ReadInteger("Setup", "DisplayTop", -1), 7);
    // The bytes the sign received are compared whole with this vector; the file arrives there
    // under the name CONTROL.CMD.
    const std::vector<uint8_t> command = {3, 0x2C, 1, 2, 1, 5, 0, 7, 0, 4};
    ASSERT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    EXPECT_EQ(ReadAll(sign.folder / "CONTROL.CMD"), command);
    // After a good send the engine is disconnected and the dialog has closed.
    EXPECT_FALSE(transfer->Connected());
    EXPECT_FALSE(form.isVisible());
    // The send took a command file of its own, gone afterwards: the
    // folder's "Control.cmd", which another run may be sending, is not
    // written.
    EXPECT_FALSE(FileExists(context.CommandFilePath));
    // No entry whose name begins with "~cmd" may remain: rfind(prefix, 0) returns 0 only when the
    // name starts with it.
    for (const auto& entry : std::filesystem::directory_iterator(f.folder))
        EXPECT_NE(entry.path().filename().string().rfind("~cmd", 0), 0u) << entry.path();
    SetPumpHook(nullptr);
}

// A send that fails (no sign listens) keeps the dialog open, its failure
// told in the transfer's box, and leaves no command file behind.
TEST(PositionChangeForm, AFailedSendKeepsTheDialogOpen) {
    TFormsFixture f;
    // With nothing listening on port 1, the send that Set starts fails.
    std::unique_ptr<TDataTransfer> transfer = SendingContext(f, 1);  // nothing listens on port 1
    ASSERT_TRUE(transfer);
    TSchedulerFormContext& context = SchedulerFormContext();
    TPositionChangeForm form;
    bool stayed = false;
    f.Then([&](QDialog&) {
        QTest::mouseClick(form.SetButton, Qt::LeftButton);
        // Visibility is read right after the click, while a failed send should leave the dialog
        // open; reject() then ends Execute either way.
        stayed = form.isVisible();
        form.reject();
    });
    form.Execute();
    EXPECT_TRUE(stayed) << "the dialog closed as after a good send";
    EXPECT_FALSE(FileExists(context.CommandFilePath));
    for (const auto& entry : std::filesystem::directory_iterator(f.folder))
        EXPECT_NE(entry.path().filename().string().rfind("~cmd", 0), 0u) << entry.path();
    // Clears the context's raw pointer before transfer is destroyed at the end of the test.
    context.Transfer = nullptr;
}

TEST(PositionChangeForm, LocalModeWritesButSendsNothing) {
    TFormsFixture f;
    TSchedulerFormContext& context = SchedulerFormContext();
    context.CommandFilePath = f.folder + "Control.cmd";
    context.SettingsIniPath = f.folder + "signscheduler.ini";
    // In local mode the command file is kept at CommandFilePath and the ini is written, with no
    // engine in the context; nothing was edited, so the values are those the dialog opened with.
    context.Local = true;
    TPositionChangeForm form;
    f.Then(TFormsFixture::Click("SetButton"));
    form.Execute();
    EXPECT_EQ(ReadAll(context.CommandFilePath), (std::vector<uint8_t>{3, 160, 0, 100, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(TIniFile(context.SettingsIniPath).ReadInteger("Setup", "DisplayHeight", 0), 100);
}

// The list offers the kinds of file the sign's player keeps, and those only.
TEST(FileSelect, SendListTakesEachFileOnceAndKeepsItsOrder) {
    TFormsFixture f;
    // MessageExtension decides which message files are listed: with ".S8B", "A.S8B" is kept and
    // "old.S8D" refused, while with ".Z99" below "A.S8B" drops out and the list starts at "b.avi".
    SchedulerFormContext().MessageExtension = ".S8B";
    const std::vector<QString> kept = {"A.S8B",   "b.avi",   "c.MPG", "clip.mpeg", "Control.cmd", "d.krm",
                                       "FONT.PTN", "L.SEQ", "m.ani", "n.ZAN",     "UpdateSign.tar"};
    for (const QString& name : kept) f.Write(name.toStdString());
    for (const char* refused : {"A.GIF", "notes.txt", "old.S8D", "run.rar", "x.swf", "y.dat", "z.sch", "boardrun.exe"})
        f.Write(refused);
    TFileSelect form;
    EXPECT_EQ(form.windowTitle(), "Select file to transmit");
    form.SetFolder(QString::fromStdString(f.folder));
    std::vector<QString> files;
    for (int i = 0; i < form.FileList->count(); ++i) files.push_back(form.FileList->item(i)->text());
    // kept is written in the order the list must show, which is by name with case ignored, e.g.
    // "clip.mpeg" before "Control.cmd" before "d.krm".
    EXPECT_EQ(files, kept);
    SchedulerFormContext().MessageExtension = ".Z99";
    form.SetFolder(QString::fromStdString(f.folder));
    files.clear();
    for (int i = 0; i < 2; ++i) files.push_back(form.FileList->item(i)->text());
    EXPECT_EQ(files, (std::vector<QString>{"b.avi", "c.MPG"}));

    // Adding c.MPG twice leaves one entry, and b.avi goes after it, so the send list keeps the
    // order of adding, not the folder's, and holds absolute paths.
    form.FileList->item(1)->setSelected(true);
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    form.FileList->clearSelection();
    form.FileList->item(0)->setSelected(true);
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    const QString dir = QDir(QString::fromStdString(f.folder)).absolutePath() + "/";
    EXPECT_EQ(form.SendList(), (QStringList{dir + "c.MPG", dir + "b.avi"}));

    // The Delete key on the send list and DelButton each remove the selected entry.
    form.SendListBox->item(0)->setSelected(true);
    QTest::keyClick(form.SendListBox, Qt::Key_Delete);
    EXPECT_EQ(form.SendList(), QStringList{dir + "b.avi"});
    form.SendListBox->item(0)->setSelected(true);
    QTest::mouseClick(form.DelButton, Qt::LeftButton);
    EXPECT_TRUE(form.SendList().isEmpty());
}

TEST(FileSelect, TransmitSendsEachExistingFileUnderItsName) {
    TFormsFixture f;
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    transfer_test::WriteLoopbackIni(f.folder, sign.Port());
    std::unique_ptr<TDataTransfer> transfer = CreateTransferFromIni(f.folder + "signscheduler.ini");
    ASSERT_TRUE(transfer);
    transfer->Timings = FastTimings();
    SchedulerFormContext().Transfer = transfer.get();
    // f.Write returns the full path of the file it made; "gone.mpg" is deleted after it was added,
    // so the send list still holds three paths when Transmit is clicked.
    const std::string a = f.Write("one.avi", std::string(3000, 'a'));
    const std::string b = f.Write("two.SEQ", "sequence");
    const std::string gone = f.Write("gone.mpg", "m");

    TFileSelect form;
    form.SetFolder(QString::fromStdString(f.folder));
    for (int i = 0; i < form.FileList->count(); ++i) form.FileList->item(i)->setSelected(true);
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    ASSERT_EQ(form.SendList().size(), 3);
    static_cast<void>(DeleteFile(gone));
    QTest::mouseClick(form.TransmitButton, Qt::LeftButton);
    // Only the two files that still exist reach the sign, in list order and under their own names,
    // and the 3000-byte file arrives unchanged.
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"one.avi", "two.SEQ"}));
    EXPECT_EQ(ReadAll(sign.Received("one.avi")), ReadAll(a));
    EXPECT_TRUE(form.TransmitButton->isEnabled());
    // Once Transmit returns, the button is enabled again and the engine's progress callback is
    // cleared.
    EXPECT_FALSE(transfer->OnDisplayProgress);
    // The list stays for the next time.
    EXPECT_EQ(form.SendList().size(), 3);
    SetPumpHook(nullptr);
}

// A file that does not go (the sign falls silent as it starts) ends the
// upload there, and the box names it: the files after it are not tried.
TEST(FileSelect, TheUploadStopsAtAFileThatDidNotGoAndNamesIt) {
    TFormsFixture f;
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    transfer_test::WriteLoopbackIni(f.folder, sign.Port());
    std::unique_ptr<TDataTransfer> transfer = CreateTransferFromIni(f.folder + "signscheduler.ini");
    ASSERT_TRUE(transfer);
    transfer->Timings = FastTimings();
    SchedulerFormContext().Transfer = transfer.get();
    // Three 3000-byte files, listed as a1, a2, a3; only the second's path is kept, for the message
    // check.
    f.Write("a1.avi", std::string(3000, 'a'));
    const std::string second = f.Write("a2.avi", std::string(3000, 'b'));
    f.Write("a3.avi", std::string(3000, 'c'));

    TFileSelect form;
    form.SetFolder(QString::fromStdString(f.folder));
    for (int i = 0; i < form.FileList->count(); ++i) form.FileList->item(i)->setSelected(true);
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    ASSERT_EQ(form.SendList().size(), 3);
    std::vector<std::string> started;
    // ServeFromPump is not used here: this hook services the sign itself, only until two file
    // names have been recorded from the progress form, so the sign falls silent once a2.avi
    // starts.
    SetPumpHook([&] {
        auto* progress = form.findChild<TFileSendProgressForm*>();
        if (progress && progress->isVisible()) {
            const std::string shown = progress->LabelFileNameShort->text().toStdString();
            if (started.empty() || started.back() != shown) started.push_back(shown);
        }
        // Silent from the second file on.
        if (started.size() < 2) sign.sign.ServiceIo(0);
    });
    QTest::mouseClick(form.TransmitButton, Qt::LeftButton);
    SetPumpHook(nullptr);
    // a1.avi was received, a2.avi started but never arrived, and a3.avi never started; the one
    // message begins with a2's full path.
    EXPECT_EQ(started, (std::vector<std::string>{"a1.avi", "a2.avi"}));
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"a1.avi"});
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text.rfind(second + " was not sent to the sign.", 0), 0u) << f.messages[0].text;
}

}  // namespace
