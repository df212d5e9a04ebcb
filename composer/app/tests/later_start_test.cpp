// A later start of the composer on the program folder of a running one:
// whatever the operator is in when it comes (a box, a dialog, a preview, a
// send), the running composer answers it at once, lives on, lets the
// window's work finish and only then does what was asked. A start on
// another folder runs on its own. And every open shows the link the
// message brought.
#include "main_form_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <csignal>

#include "base/file_util.h"
#include "composer/app/format_commands.h"
#include "composer/app/main_form_send.h"
#include "composer/frames/anim_form.h"
#include "composer/frames/bframe_logo_select_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/frame_commands.h"
#include "composer/app/command_line.h"
#include "composer/settings/single_instance.h"
#include "composer/settings/ui_hooks.h"
#include "composer/signdialogs/information_form.h"
#include "later_start.h"
#include "model/program_data.h"
#include "preview/simulator_form.h"
#include "signlink/legacy_link.h"
#include "signlink/schedlink_api.h"
#include "signlink/sign_utils.h"
#include "winkit/close_signals.h"

namespace {

class LaterStartTest : public MainFormTest {
protected:
    // The composer under test holds its folder as main() makes it hold it,
    // with its timer held: the test runs its ticks.
    void StartHolding(const std::string& commandLineFile = "") {
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            ini.WriteBool("SIGN", "USEINTERNET", true);
            ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
        }
        holdTimer1 = true;
        Start(commandLineFile);
        first = std::make_unique<TSingleInstance>(QString::fromStdString(fixture.folder));
        ASSERT_EQ(first->Acquire(), TSingleInstance::TRole::First);
        first->onRequest = [this](const QStringList& request) { return form->TakeHandOver(request); };
        // Dialogs, questions and file choosers: the window named in
        // `under` gets the later start while it is open; then each is
        // answered as the fixture answers it.
        SetModalHook([this](QDialog& dialog) {
            const std::string name = dialog.objectName().toStdString();
            fixture.dialogs.push_back(name);
            Shown();
            Under(name);
            if (inDialog) {
                auto answer = inDialog;
                if (answer(dialog)) return dialog.result();
            }
            if (fixture.dialogButtons.empty()) {
                dialog.reject();
            } else {
                const std::string button = fixture.dialogButtons.front();
                fixture.dialogButtons.pop_front();
                if (auto* b = dialog.findChild<QPushButton*>(QString::fromStdString(button))) b->click();
            }
            return dialog.result();
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons) {
            fixture.questions.push_back({text, caption, TReportIcon::Question});
            Shown();
            Under("question");
            if (fixture.answers.empty()) return TReportAnswer::No;
            const TReportAnswer a = fixture.answers.front();
            fixture.answers.pop_front();
            return a;
        });
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
            fixture.messages.push_back({text, caption, icon});
            Shown();
            Under("message");
        });
        SetFileRequestHook([this](TFileDialogKind kind, const QString&, const QString&, const QString&) {
            fixture.fileKinds.push_back(kind);
            Shown();
            Under("file");
            if (fixture.fileNames.empty()) return QString();
            const std::string name = fixture.fileNames.front();
            fixture.fileNames.pop_front();
            return QString::fromStdString(name);
        });
    }
    void TearDown() override {
        SetSendQelFileHandler(nullptr);
        SetSendQelFileWithCommandHandler(nullptr);
        g_test = nullptr;
        MainFormTest::TearDown();
        first.reset();
    }

    // A later start on the folder now, with these arguments: it waits for
    // its answer, which comes while the test's window stays open.
    void LaterStart(const QStringList& arguments) {
        TLaterStartThread later(fixture.folder, arguments);
        laterWaiting = true;
        const bool answered = QTest::qWaitFor([&later] { return later.done.load(); }, 60000);
        laterWaiting = false;
        ASSERT_TRUE(answered);
        laterResult = later.result;
        laterRole = later.role;
    }
    // Nothing shows while a later start waits for its answer.
    void Shown() {
        if (laterWaiting) ++shownWhileWaiting;
    }
    // The later start hands the file over.
    void HandOver() {
        handedOver = true;
        LaterStart({QString::fromStdString(handedFile)});
    }
    // In the window named `under`, once: the later start hands the file
    // over and is answered; ticks of the main timer under the window open
    // nothing.
    void Under(const std::string& window) {
        if (window != under || handedOver) return;
        HandOver();
        for (int i = 0; i < 3; ++i) form->Timer1Timer();
        EXPECT_NE(form->CurrentFileName(), handedFile) << "opened under " << window;
    }
    // Ticks of the main timer, as the idle composer runs them.
    void Ticks(int n = 4) {
        for (int i = 0; i < n; ++i) {
            form->Timer1Timer();
            QApplication::processEvents();
        }
    }
    // A message file of the sign with one frame of text, in the folder.
    std::string WriteMessage(const std::string& name, const char* text) {
        Trigger("AddAFrame1");
        TypeText(text);
        const std::string path = fixture.folder + name;
        fixture.fileNames.push_back(path);
        Trigger("SaveAs1");
        EXPECT_EQ(form->CurrentFileName(), path);
        fixture.dialogButtons.push_back("BitBtn2");  // Don't save
        Trigger("MenuItemNewFile");
        return path;
    }
    // Each way a message file is opened: the menu, the start's command
    // line (the composer starts again with it), a later start's hand-over.
    std::vector<std::pair<const char*, std::function<void(const std::string& path)>>> OpenPaths() {
        return {
            {"the menu",
             [&](const std::string& path) {
                 fixture.fileNames.push_back(path);
                 Trigger("Open1");
             }},
            {"the start's command line",
             [&](const std::string& path) {
                 ProgramData().MessageModified = 0;
                 first.reset();
                 form->close();
                 form.reset();
                 StartHolding(path);
                 Ticks();
             }},
            {"a later start",
             [&](const std::string& path) {
                 LaterStart({QString::fromStdString(path)});
                 Ticks();
             }},
        };
    }
    static uint8_t SendUnder(int32_t, const char*) {
        g_test->sends++;
        g_test->Under("send");
        return 1;
    }

    std::unique_ptr<TSingleInstance> first;
    std::string under;
    std::string handedFile;
    bool handedOver = false;
    bool laterWaiting = false;
    int shownWhileWaiting = 0;
    std::function<bool(QDialog&)> inDialog;
    TLaterStart laterResult;
    TSingleInstance::TRole laterRole = TSingleInstance::TRole::Unlocked;
    int sends = 0;
    static inline LaterStartTest* g_test = nullptr;
};

TEST_F(LaterStartTest, AHandOverUnderAnyWindowWaitsUntilTheWindowsWorkIsDone) {
    StartHolding();
    g_test = this;
    SetSendQelFileHandler(&LaterStartTest::SendUnder);
    // A message goes with the command file of its send.
    SetSendQelFileWithCommandHandler([](const char* path, const char*) { return LaterStartTest::SendUnder(0, path); });
    const std::string handed = WriteMessage("HANDED.S8B", "HANDED");
    const std::string other = WriteMessage("OTHER.S8B", "OTHER");
    const std::string picture = WriteBlockPicture();
    // A message of another sign: its geometry is asked about.
    const std::string wide = fixture.folder + "WIDE.S8D";
    {
        TLinkSettings link;
        ProgramData().SignLines = 4;
        SaveMessageFile(wide, link);
        ProgramData().SignLines = 2;
    }
    const std::string broken = fixture.folder + "BROKEN.S8B";
    WriteFileAtomic(broken, std::vector<uint8_t>(40, 7));

    struct Row {
        const char* window;
        // The file handed over.
        std::string file;
        // The name Under() waits for.
        std::string under;
        // Opens the window (the later start comes under it) and answers it.
        std::function<void()> run;
        // The later start was taken (a closing composer takes nothing).
        bool taken;
        // The handed-over file is open after the ticks that follow.
        bool opens;
    };
    auto typed = [&] {
        Trigger("AddAFrame1");
        TypeText("TYPED");
    };
    // The typed message stays, on screen and unsaved.
    auto keptTyped = [&] {
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->MessageChanged());
        EXPECT_EQ(LineText(EditorState().CurrentIndex(), 0), "TYPED");
        ProgramData().MessageModified = 0;
    };
    const std::vector<Row> table = {
        {"Confirm Save File of New",
         handed,
         "QuerySaveForm",
         [&] {
             typed();
             fixture.dialogButtons.push_back("BitBtn2");  // Don't save
             Trigger("MenuItemNewFile");
         },
         true, true},
        {"Confirm Save File of Exit, Cancel",
         handed,
         "QuerySaveForm",
         [&] {
             typed();
             fixture.dialogButtons.push_back("BitBtn3");  // Cancel
             Trigger("Exit1");
             keptTyped();
         },
         false, false},
        {"Overwrite query of Save As",
         handed,
         "OverwriteQueryForm",
         [&] {
             typed();
             fixture.fileNames.push_back(other);
             fixture.dialogButtons.push_back("BitBtn1");  // Yes
             Trigger("SaveAs1");
             EXPECT_EQ(form->CurrentFileName(), other);
             EXPECT_FALSE(form->MessageChanged());
         },
         true, true},
        {"Confirm Delete Frame",
         handed,
         "QueryDeleteForm",
         [&] {
             Trigger("AddAFrame1");
             Trigger("AddAFrame1");
             fixture.dialogButtons.push_back("Button1");  // Yes
             Trigger("DeleteFrame1");
             EXPECT_EQ(MessageDocument().frames.size(), 2u);
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"The geometry question of Open",
         handed,
         "question",
         [&] {
             fixture.fileNames.push_back(wide);
             fixture.answers.push_back(TReportAnswer::Yes);
             Trigger("Open1");
             EXPECT_EQ(form->CurrentFileName(), wide);
         },
         true, true},
        {"The error box of Open",
         handed,
         "message",
         [&] {
             fixture.fileNames.push_back(broken);
             Trigger("Open1");
         },
         true, true},
        {"Line Presentation Functions",
         handed,
         "FunctionForm",
         [&] {
             Trigger("AddAFrame1");
             inDialog = [](QDialog& dialog) {
                 dialog.findChild<QLineEdit*>("Edit1")->setText("Dw");
                 dialog.findChild<QPushButton*>("OKBtn")->click();
                 return true;
             };
             Trigger("Functions1");
             EXPECT_TRUE(form->MessageChanged());
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"Animation",
         handed,
         "AnimForm",
         [&] {
             Trigger("AddAFrame1");
             inDialog = [&](QDialog& dialog) {
                 static_cast<TAnimForm&>(dialog).InsertFile(picture);
                 dialog.findChild<QPushButton*>("BitBtn1")->click();
                 return true;
             };
             Trigger("Animation1");
             EXPECT_EQ(EditorState().CurrentFrame()->type, kFrameAnimation);
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"The picture chooser",
         handed,
         "",
         [&] {
             Trigger("AddAFrame1");
             Trigger("MenuItemLogoFileInspector");
             TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
             ASSERT_TRUE(chooser.isVisible());
             chooser.ChooseFile(picture);
             under = "chooser";
             Under("chooser");
             chooser.BitBtn1Click();
             EXPECT_EQ(EditorState().grid.cells[0][0].code, kCellLogo);
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"The background chooser",
         handed,
         "BFrameLogoSelectForm",
         [&] {
             Trigger("AddAFrame1");
             fixture.fileNames.push_back(picture);
             inDialog = [&](QDialog& dialog) {
                 form->FormatCommands().BFrameLogoSelectForm().BitBtn3Click();
                 dialog.findChild<QPushButton*>("BitBtn1")->click();
                 return true;
             };
             Current()->findChild<QToolButton*>("BKButton")->click();
             EXPECT_NE(EditorState().CurrentFrame()->backLogo, kFrameNoBackLogo);
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"Save As",
         handed,
         "file",
         [&] {
             typed();
             fixture.fileNames.push_back(fixture.folder + "SAVED.S8B");
             Trigger("SaveAs1");
             EXPECT_EQ(form->CurrentFileName(), fixture.folder + "SAVED.S8B");
         },
         true, true},
        {"Preferences",
         handed,
         "PrefForm",
         [&] {
             // A message folder that exists (one that does not is refused).
             const std::string messages = fixture.folder + "prefs";
             ASSERT_TRUE(ForceDirectories(messages));
             inDialog = [messages](QDialog& dialog) {
                 dialog.findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(messages));
                 dialog.findChild<QPushButton*>("Button1")->click();
                 return true;
             };
             Trigger("Preference1");
             EXPECT_EQ(form->Data().prefs.lastMsgDir, messages);
         },
         true, true},
        {"Preview All",
         handed,
         "",
         [&] {
             typed();
             TSimulatorForm& simulator = form->FrameCommands().PreviewAllSimulator();
             uint64_t now = 0;
             simulator.Engine().Hooks().clock = [&now] { return now; };
             simulator.Engine().Hooks().pump = [&] {
                 now += 5;
                 QApplication::processEvents();
                 if (simulator.Playing()) Under("preview");
             };
             under = "preview";
             form->FrameCommands().PreviewAll1Click();
             simulator.Engine().Hooks().pump = nullptr;
             simulator.Engine().Hooks().clock = nullptr;
             EXPECT_FALSE(form->FrameCommands().Playing());
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"A send",
         handed,
         "send",
         [&] {
             typed();
             sends = 0;
             Trigger("MenuItemGotoSign");
             EXPECT_EQ(sends, 1);
             ProgramData().MessageModified = 0;
         },
         true, true},
        {"The handed-over file's own save question, Cancel",
         handed,
         "",
         [&] {
             typed();
             HandOver();
             fixture.dialogButtons.push_back("BitBtn3");  // Cancel
             Ticks();
             // The file is dropped.
             keptTyped();
         },
         true, false},
        {"The handed-over file's own geometry question",
         wide,
         "",
         [&] {
             HandOver();
             fixture.answers.push_back(TReportAnswer::Yes);
             const size_t asked = fixture.questions.size();
             Ticks();
             EXPECT_EQ(fixture.questions.size(), asked + 1);
             EXPECT_EQ(ProgramData().SignLines, 4);
         },
         true, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.window);
        handedFile = row.file;
        under = row.under;
        handedOver = false;
        inDialog = nullptr;
        laterResult = TLaterStart{};
        shownWhileWaiting = 0;
        fixture.dialogButtons.clear();
        fixture.answers.clear();
        fixture.fileNames.clear();
        // Back to a new message of the two-line sign.
        if (ProgramData().SignLines != 2) {
            fixture.answers.push_back(TReportAnswer::Yes);
            fixture.fileNames.push_back(handed);
            Trigger("Open1");
            fixture.answers.clear();
        }
        fixture.dialogButtons.push_back("BitBtn2");
        Trigger("MenuItemNewFile");
        fixture.dialogButtons.clear();

        row.run();
        EXPECT_TRUE(handedOver);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(laterResult.exitCode, row.taken ? 0 : 3) << laterResult.text.toStdString();
        inDialog = nullptr;
        // The open that follows: Don't save, and Yes to another sign.
        fixture.dialogButtons.push_back("BitBtn2");
        fixture.answers.push_back(TReportAnswer::Yes);
        Ticks();
        EXPECT_EQ(form->CurrentFileName() == handedFile, row.opens) << form->CurrentFileName();
        EXPECT_FALSE(form->Busy());
        // The later start had its answer before anything showed.
        EXPECT_EQ(shownWhileWaiting, 0);
    }
}

// Each option of a later start: on the running composer's folder it is
// taken and done there; while that composer is closing it is refused and
// named, with a non-zero exit; on another folder the start runs on its own.
TEST_F(LaterStartTest, ALaterStartHandsOverEachOptionOrSaysWhichItCouldNotApply) {
    StartHolding();
    const std::string message = fixture.folder + "MESSAGE.S8B";
    {
        TLinkSettings link;
        SaveMessageFile(message, link);
    }
    QTemporaryDir otherFolder;
    ASSERT_TRUE(otherFolder.isValid());
    struct Row {
        const char* option;
        QStringList arguments;
        // What the running composer did once it took the option.
        std::function<bool()> done;
    };
    const std::vector<Row> table = {
        {"file", {QString::fromStdString(message)}, [&] { return form->CurrentFileName() == message; }},
        {"--sign",
         {"--sign", "127.0.0.2"},
         [&] {
             TIniFile ini(fixture.folder + "signcomposer.ini");
             return form->Data().sendLink->GetInternetIP() == "127.0.0.2" && form->Data().sendLink->useInternet &&
                    ini.ReadString("SIGN", "InternetIP", "") == "127.0.0.2" &&
                    form->Sending().internetItem->text().contains("127.0.0.2");
         }},
        {"--schedules=3",
         {"--schedules=3"},
         [&] { return std::count(fixture.dialogs.begin(), fixture.dialogs.end(), "ScheduleEditForm") == 1; }},
        {"--schedule-file",
         {"--schedule-file"},
         [&] { return fixture.fileKinds == std::vector<TFileDialogKind>{TFileDialogKind::Open}; }},
        {"--clear-schedules",
         {"--clear-schedules"},
         [&] {
             return fixture.questions.size() == 1 &&
                    fixture.questions[0].text == "Do you really want to clear all schedules?";
         }},
    };
    auto clear = [&] {
        fixture.dialogs.clear();
        fixture.fileKinds.clear();
        fixture.questions.clear();
        fixture.answers.clear();
        fixture.dialogButtons.clear();
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.option);
        // Back to the start's state: a new message, the first sign.
        form->UseSignAddress("127.0.0.1");
        fixture.dialogButtons.push_back("BitBtn2");
        Trigger("MenuItemNewFile");

        // The same folder: taken at once, done when the composer is free.
        clear();
        LaterStart(row.arguments);
        EXPECT_EQ(laterRole, TSingleInstance::TRole::Running);
        EXPECT_EQ(laterResult.exitCode, 0) << laterResult.text.toStdString();
        EXPECT_TRUE(laterResult.text.isEmpty());
        Ticks();
        EXPECT_TRUE(row.done());

        // The same folder while its composer asks whether to close: refused
        // and named.
        form->UseSignAddress("127.0.0.1");
        fixture.dialogButtons.push_back("BitBtn2");
        Trigger("MenuItemNewFile");
        Trigger("AddAFrame1");
        TypeText("KEEP");
        clear();
        inDialog = [&](QDialog& dialog) {
            if (dialog.objectName() != "QuerySaveForm") return false;
            LaterStart(row.arguments);
            dialog.findChild<QPushButton*>("BitBtn3")->click();  // Cancel
            return true;
        };
        Trigger("Exit1");
        inDialog = nullptr;
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(laterRole, TSingleInstance::TRole::Running);
        EXPECT_NE(laterResult.exitCode, 0);
        const QString option = row.arguments.join(row.arguments.size() == 2 ? "=" : " ");
        EXPECT_TRUE(laterResult.text.contains(option)) << laterResult.text.toStdString();
        clear();
        Ticks();
        EXPECT_FALSE(row.done());
        ProgramData().MessageModified = 0;

        // Another folder: the start runs on its own, the running composer
        // is not asked.
        {
            TLaterStartThread other(otherFolder.path().toStdString(), row.arguments);
            EXPECT_TRUE(QTest::qWaitFor([&other] { return other.done.load(); }, 60000));
            EXPECT_EQ(other.role, TSingleInstance::TRole::First);
        }
        clear();
        Ticks();
        EXPECT_FALSE(row.done());
    }
}

// A later start while the running composer waits for its login is not
// taken (a refused login would end the composer with it): it says why and
// ends with a failure code; the file is not opened after the login.
TEST_F(LaterStartTest, ALaterStartDuringTheLoginSaysWhyItWasNotTaken) {
    TIniFile(fixture.folder + "signcomposer.ini").WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
    StartHolding();
    const std::string message = fixture.folder + "MESSAGE.S8B";
    {
        TLinkSettings link;
        SaveMessageFile(message, link);
    }
    LaterStart({QString::fromStdString(message)});
    EXPECT_EQ(laterRole, TSingleInstance::TRole::Running);
    EXPECT_EQ(laterResult.exitCode, 3);
    EXPECT_TRUE(laterResult.text.contains("waits for its login")) << laterResult.text.toStdString();
    EXPECT_TRUE(laterResult.text.contains(QString::fromStdString(message))) << laterResult.text.toStdString();
    SetModalHook([](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>("PasswordEdit")) edit->setText("secret");
        return static_cast<int>(QDialog::Accepted);
    });
    Ticks();
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->CurrentFileName(), message);
}

// A later start taken while the start's update check runs, then a close
// signal: the file handed over is opened before the close comes, as the
// later start was told.
TEST_F(LaterStartTest, AHandOverTakenDuringTheStartUpdateIsOpenedBeforeACloseThatFollows) {
    QTcpServer silent;  // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteBool("PREFERENCE", "AUTO_UPDATE", true);
        ini.WriteString("PREFERENCE", "UPDATE_SOURCE",
                        "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/manifest.ini");
    }
    StartHolding();
    const std::string message = fixture.folder + "MESSAGE.S8B";
    {
        TLinkSettings link;
        SaveMessageFile(message, link);
    }
    std::vector<std::string> opened;
    QObject::connect(form.get(), &TMainForm1::Closed, [&] { opened.push_back(form->CurrentFileName()); });
    TInformationForm& info = form->InformationForm();
    bool handed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (handed || !info.isVisible()) return;
        handed = true;
        LaterStart({QString::fromStdString(message)});
        form->AskToClose();
        info.CancelButton->click();
    });
    watch.start(10);
    for (int i = 0; i < 8 && form->isVisible(); ++i) {
        form->Timer1Timer();
        QApplication::processEvents();
    }
    watch.stop();
    ASSERT_TRUE(handed);
    EXPECT_EQ(laterResult.exitCode, 0) << laterResult.text.toStdString();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], message);
}

// A later start that shows what it could not hand over holds no work: a
// close signal while its box shows ends it at once, and one that came
// before leaves the box out; the exit code stays the hand-over's.
TEST(LaterStartEnd, ACloseSignalEndsTheLaterStartsBox) {
    InstallMessageBoxes(nullptr);
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "signalled before" : "signalled under the box");
        bool closeAsked = before;
        const winkit::TCloseSignals signals([&closeAsked] {
            closeAsked = true;
            EndLaterStartBox();
        });
        int shown = 0;
        bool stayed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr) return;
            if (shown == 0) {
                ++shown;
                ::raise(SIGTERM);
            } else if (closeAsked && !stayed) {
                // The signal came and the box stays: it is answered here so
                // that the test ends.
                stayed = true;
                if (auto* b = qobject_cast<QMessageBox*>(box)) b->button(QMessageBox::Ok)->click();
            }
        });
        watch.start(5);
        const int code = EndLaterStart({3, "The composer running on this program folder is closing"}, closeAsked);
        watch.stop();
        EXPECT_EQ(code, 3);
        EXPECT_EQ(shown, before ? 0 : 1);
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(closeAsked);
    }
    SetReportHandler(nullptr);
}

// Two starts on one program folder keep one undo ring: the later start's
// file goes to the running composer, whose Undo brings back its own text.
TEST_F(LaterStartTest, TwoStartsOnOneFolderShareNoUndoFiles) {
    StartHolding();
    const std::string message = fixture.folder + "OTHER.S8B";
    {
        TLinkSettings link;
        SaveMessageFile(message, link);
    }
    Trigger("AddAFrame1");
    TypeText("MINE");
    Trigger("AddAFrame1");
    const QStringList before = QDir(QString::fromStdString(form->Undo().UndoFolder())).entryList(QDir::Files);
    LaterStart({QString::fromStdString(message)});
    EXPECT_EQ(laterRole, TSingleInstance::TRole::Running);
    EXPECT_EQ(QDir(QString::fromStdString(form->Undo().UndoFolder())).entryList(QDir::Files), before);
    Trigger("MenuItemUndo");
    EXPECT_EQ(MessageDocument().frames.size(), 2u);
    EXPECT_EQ(LineText(1, 0), "MINE");
    // A start with another runtime folder finds the folder held all the
    // same: it does not run a second composer there.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir otherRuntime;
    ASSERT_TRUE(otherRuntime.isValid());
    qputenv("XDG_RUNTIME_DIR", otherRuntime.path().toLocal8Bit());
    LaterStart({QString::fromStdString(message)});
    if (savedRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", savedRuntime);
    EXPECT_EQ(laterRole, TSingleInstance::TRole::Running);
    EXPECT_NE(laterResult.exitCode, 0);
    EXPECT_EQ(laterResult.text.toStdString(), "Nuvix Composer is already running!");
    ProgramData().MessageModified = 0;
}

// Every way a message opens (the menu, the start's command line, a later
// start) shows in the Setup menu the link the message brought, with
// "USE_CONNECT_FROM_FILE" on.
TEST_F(LaterStartTest, EveryOpenShowsTheLinkTheMessageBroughtInTheSetupMenu) {
    TIniFile(fixture.folder + "signcomposer.ini").WriteBool("PREFERENCE", "USE_CONNECT_FROM_FILE", true);
    StartHolding();
    int n = 0;
    for (const auto& [open, run] : OpenPaths()) {
        SCOPED_TRACE(open);
        const std::string address = "10.0.0." + std::to_string(++n);
        TLinkSettings link = form->Data().sendLink->GetLinkSettings();
        link.internetIP = address;
        link.internetPort = 9000 + n;
        const std::string path = fixture.folder + "LINK" + std::to_string(n) + ".S8B";
        SaveMessageFile(path, link);
        run(path);
        ASSERT_EQ(form->CurrentFileName(), path);
        EXPECT_EQ(form->Data().sendLink->GetInternetIP(), address);
        EXPECT_EQ(form->Sending().internetItem->text().toStdString(),
                  "Interne&t : " + address + " : " + std::to_string(9000 + n));
    }
}

// Every open of a message whose first frame is a background frame shows
// that frame's text in its property window, bound to the frame read, so
// that what is typed there goes into the opened text.
TEST_F(LaterStartTest, EveryOpenShowsTheOpenedBackgroundFrameInItsPropertyWindow) {
    StartHolding();
    int n = 0;
    for (const auto& [open, run] : OpenPaths()) {
        SCOPED_TRACE(open);
        const std::string text = "BACK" + std::to_string(++n);
        const std::string path = fixture.folder + text + ".S8B";
        ASSERT_TRUE(MessageDocument().frames.at(0)->background);
        MessageDocument().frames.at(0)->background->Text = text;
        SaveMessageFile(path, form->Data().sendLink->GetLinkSettings());
        // A new message of one empty background frame is open when the file
        // is opened.
        ProgramData().MessageModified = 0;
        Trigger("MenuItemNewFile");
        Ticks();
        run(path);
        ASSERT_EQ(form->CurrentFileName(), path);
        TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
        EFrame* opened = MessageDocument().frames.at(0).get();
        ASSERT_TRUE(opened->background);
        EXPECT_EQ(opened->background->Text, text);
        EXPECT_EQ(property.Frame(), opened);
        EXPECT_EQ(property.TextEdit()->toPlainText().toStdString(), text);
    }
}

}  // namespace
