// Closing never loses what could not be saved: every command that closes
// the window or replaces the message keeps both when its save fails, and
// leaves the window free for the next command; a close during a send waits
// for the send's end, and the program ends with its window.
#include "main_form_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "composer/settings/change_size_form.h"
#include "composer/settings/sign_setup.h"
#include "signlink/schedlink_api.h"
#include "winkit/close_signals.h"

#include <signal.h>

namespace {

class ClosingTest : public MainFormTest {
protected:
    void TearDown() override {
        SetSendQelFileHandler(nullptr);
        SetSendQelFileWithCommandHandler(nullptr);
        g_close = nullptr;
        MainFormTest::TearDown();
    }
    static uint8_t CloseDuringTheSend(int32_t, const char*) {
        if (g_close) g_close();
        return 1;
    }
    static inline std::function<void()> g_close;
};

TEST_F(ClosingTest, ASaveThatFailsKeepsTheWindowAndTheMessageAndASendFinishesBeforeTheClose) {
    // Two sizes in the Sign Size menu; a sign the send can reach.
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT",
                    BuildSignSetupFile(TComposerFixture::DefaultGeometry(),
                                       {{80, 2, 253, 0, 0, 0}, {128, 4, 253, 0, 0, 0}}));
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteBool("SIGN", "USEINTERNET", true);
        ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
    }
    Start();
    QSignalSpy closed(form.get(), &TMainForm1::Closed);
    SetSendQelFileHandler(&ClosingTest::CloseDuringTheSend);
    // A message goes with the command file of its send.
    SetSendQelFileWithCommandHandler([](const char* path, const char*) { return ClosingTest::CloseDuringTheSend(0, path); });
    // The Sign Setup dialog chooses 32 x 128.
    SetModalHook([this](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        if (auto* size = qobject_cast<TChangeSizeForm*>(&dialog)) {
            size->sWidth()->setText("128");
            size->sHeight()->setText("32");
            size->findChild<QPushButton*>("Button1")->click();
        } else if (!fixture.dialogButtons.empty()) {
            const std::string button = fixture.dialogButtons.front();
            fixture.dialogButtons.pop_front();
            dialog.findChild<QPushButton*>(QString::fromStdString(button))->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    struct Row {
        const char* command;
        std::function<void()> run;
    };
    const std::vector<Row> table = {
        {"Exit", [&] { Trigger("Exit1"); }},
        {"X", [&] { form->close(); }},
        {"Sign Size",
         [&] {
             fixture.answers.push_back(TReportAnswer::Yes);
             form->findChild<QMenu*>("SignSize1")->actions()[1]->trigger();
         }},
        {"Sign Setup",
         [&] {
             fixture.answers.push_back(TReportAnswer::Yes);
             Trigger("ChangeSize1");
         }},
        {"New", [&] { Trigger("MenuItemNewFile"); }},
        {"Open",
         [&] {
             fixture.fileNames.push_back(fixture.folder + "ANY.S8B");
             Trigger("Open1");
         }},
    };
    const std::string gone = fixture.folder + "gone/";
    for (const Row& row : table) {
        SCOPED_TRACE(row.command);
        fixture.messages.clear();
        // A message saved in a folder that has gone since, edited again.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(gone)));
        Trigger("AddAFrame1");
        TypeText("KEEP");
        fixture.fileNames.push_back(gone + "MSG.S8B");
        Trigger("SaveAs1");
        ASSERT_EQ(form->CurrentFileName(), gone + "MSG.S8B");
        ASSERT_TRUE(QDir(QString::fromStdString(gone)).removeRecursively());
        const int frame = EditorState().CurrentIndex();
        TypeText("!");

        fixture.dialogButtons.push_back("BitBtn1");  // Save
        row.run();
        QApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_EQ(ProgramData().SignWidth, 80);
        EXPECT_EQ(form->CurrentFileName(), gone + "MSG.S8B");
        EXPECT_TRUE(form->MessageChanged());
        EXPECT_EQ(LineText(frame, 0), "KEEP!");
        EXPECT_FALSE(form->Busy());
        // The failed save was shown.
        EXPECT_FALSE(fixture.messages.empty());
        fixture.dialogButtons.clear();
        fixture.answers.clear();
        fixture.fileNames.clear();
    }

    // X while the library serves the sign: the window stays until the send
    // has ended, then closes, and the program ends with it.
    SCOPED_TRACE("X during a send");
    bool stayed = false;
    g_close = [&] {
        form->close();
        QApplication::processEvents();
        stayed = form->isVisible();
    };
    fixture.dialogButtons.push_back("BitBtn2");  // Don't save, once the send is over
    Trigger("MenuItemGotoSign");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
    EXPECT_EQ(closed.count(), 1);
    form.reset();
}

// Ctrl+C in the terminal (SIGINT) and a kill (SIGTERM) close the window as
// its close button does: the save question comes, its Cancel keeps the
// window and the message, and Don't Save closes it.
TEST_F(ClosingTest, ACloseSignalAsksTheSaveQuestionFirst) {
    Start();
    QSignalSpy closed(form.get(), &TMainForm1::Closed);
    winkit::TCloseSignals signals([this] { form->AskToClose(); });
    Trigger("AddAFrame1");
    TypeText("KEEP");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fixture.dialogs.clear();
        fixture.dialogButtons.push_back("BitBtn3");  // Cancel
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.dialogs.empty(); }, 60000));
        EXPECT_EQ(fixture.dialogs, std::vector<std::string>{"QuerySaveForm"});
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->MessageChanged());
        EXPECT_EQ(closed.count(), 0);
    }
    fixture.dialogButtons.push_back("BitBtn2");  // Don't save
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 60000));
    form.reset();
}

// A close signal while the picture chooser stands open beside the editor
// does not wait for the chooser: the chooser steps aside for the save
// question, comes back with its choice when Cancel keeps the window, and
// Don't Save closes the window.
TEST_F(ClosingTest, ACloseSignalWithThePictureChooserOpenAsksTheSaveQuestion) {
    Start();
    QSignalSpy closed(form.get(), &TMainForm1::Closed);
    winkit::TCloseSignals signals([this] { form->AskToClose(); });
    const std::string path = WriteBlockPicture();
    Trigger("AddAFrame1");
    TypeText("KEEP");
    Trigger("MenuItemLogoFileInspector");
    TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
    ASSERT_TRUE(chooser.isVisible());
    chooser.ChooseFile(path);
    std::vector<bool> chooserShownAtTheQuestion;
    SetModalHook([&](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        chooserShownAtTheQuestion.push_back(chooser.isVisible());
        const std::string button = fixture.dialogButtons.empty() ? "BitBtn3" : fixture.dialogButtons.front();
        if (!fixture.dialogButtons.empty()) fixture.dialogButtons.pop_front();
        dialog.findChild<QPushButton*>(QString::fromStdString(button))->click();
        return dialog.result();
    });
    fixture.dialogButtons.push_back("BitBtn3");  // Cancel
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.dialogs.empty(); }, 60000));
    EXPECT_EQ(fixture.dialogs, std::vector<std::string>{"QuerySaveForm"});
    EXPECT_EQ(chooserShownAtTheQuestion, std::vector<bool>{false});
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser.isVisible(); }, 60000));
    EXPECT_EQ(chooser.PictureCount(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->MessageChanged());
    EXPECT_EQ(closed.count(), 0);
    fixture.dialogButtons.push_back("BitBtn2");  // Don't save
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 60000));
    form.reset();
}

// A close signal while a dialog is open waits for the dialog, and the
// status line says what it waits for; the question follows the dialog.
TEST_F(ClosingTest, ACloseSignalDuringADialogSaysWhatItWaitsFor) {
    Start();
    QSignalSpy closed(form.get(), &TMainForm1::Closed);
    winkit::TCloseSignals signals([this] { form->AskToClose(); });
    QString statusDuringTheDialog;
    SetModalHook([&](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        if (fixture.dialogs.size() == 1) {
            EXPECT_EQ(::raise(SIGTERM), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form->statusBar()->currentMessage().isEmpty(); }, 60000));
            statusDuringTheDialog = form->statusBar()->currentMessage();
        }
        dialog.reject();
        return dialog.result();
    });
    Trigger("About2");
    EXPECT_EQ(statusDuringTheDialog, TMainForm1::tr("The composer closes when the open dialog or the preview has ended."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 60000));
    form.reset();
}

// A close signal while the library's Remote File Manager (or Remote
// Schedule Manager) stands open and idle closes that window as its title
// bar's X does, and the composer closes once the call has returned.
TEST_F(ClosingTest, ACloseSignalClosesAnIdleRemoteManagerWindowAndThenTheComposer) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteBool("SIGN", "USEINTERNET", true);
        ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
    }
    for (const char* command : {"RemoteFileManager1", "RemoteScheduleManager1"}) {
        SCOPED_TRACE(command);
        Start();
        QSignalSpy closed(form.get(), &TMainForm1::Closed);
        winkit::TCloseSignals signals([this] { form->AskToClose(); });
        bool ran = false, stillOpen = true;
        g_close = [&] {
            ran = true;
            // The library's window: a dialog of its own, with no parent.
            QDialog window;
            QTimer::singleShot(0, &window, [&] {
                EXPECT_EQ(::raise(SIGTERM), 0);
                const QString waiting = TMainForm1::tr("The composer closes when the send has ended.");
                EXPECT_TRUE(QTest::qWaitFor([&] { return form->statusBar()->currentMessage() == waiting; }, 60000));
                stillOpen = window.isVisible();
                if (stillOpen) window.reject();
            });
            window.exec();
        };
        SetSendQelFileHandler(&ClosingTest::CloseDuringTheSend);
        Trigger(command);
        ASSERT_TRUE(ran);
        EXPECT_FALSE(stillOpen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 60000));
        form.reset();
    }
}

}  // namespace
