// While the composer waits inside a command (Preview All, the font editor,
// a sign's answer, a send), its window takes no command: what a user tries
// then (every shortcut of the window's actions, its menus, its close) does
// nothing, and a close either waits for the end, saying so, or is refused
// with the reason.
#include "main_form_fixture.h"

#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "composer/frames/bframe_property_form.h"
#include "composer/frames/frame_commands.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "preview/simulator_form.h"
#include "signlink/schedlink_api.h"
#include "signlink/sign_utils.h"
#include "winkit/tests/window_system_close.h"

#include <QLineEdit>
#include <QTcpServer>

namespace {

// What the user's tries did.
struct TTried {
    std::vector<std::string> fired;  // actions a shortcut ran
    bool menusUsable = false;
    bool closed = false;
};

// Every shortcut of the window's actions, pressed on the window and on the
// window that is active; the menus; the window's close.
TTried TryTheWindow(TMainForm1& form) {
    TTried tried;
    std::vector<QAction*> keyed;
    std::vector<QMetaObject::Connection> watched;
    for (QAction* action : form.findChildren<QAction*>())
        if (!action->shortcut().isEmpty()) {
            keyed.push_back(action);
            watched.push_back(QObject::connect(action, &QAction::triggered, [&tried, action] {
                tried.fired.push_back(action->objectName().toStdString());
            }));
        }
    form.activateWindow();
    QApplication::processEvents();
    for (QAction* action : keyed)
        for (QWidget* target : {static_cast<QWidget*>(&form), QApplication::activeWindow()})
            if (target) QTest::keySequence(target, action->shortcut());
    for (const QMetaObject::Connection& c : watched) QObject::disconnect(c);
    for (QAction* menu : form.menuBar()->actions())
        tried.menusUsable = tried.menusUsable || (form.menuBar()->isEnabled() && menu->isEnabled() && menu->isVisible());
    form.close();
    QApplication::processEvents();
    tried.closed = !form.isVisible();
    return tried;
}

// Every button of the window's tool bars, the send button among them, is
// out of reach.
void ExpectNoToolButtonUsable(TMainForm1& form) {
    ASSERT_NE(form.findChild<QToolButton*>("GotoSignBtn"), nullptr);
    for (QToolButton* button : form.findChildren<QToolButton*>()) {
        if (!button->isVisible()) continue;
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString() << " " << button->text().toStdString();
    }
}

void ExpectNothingTaken(const TTried& tried) {
    EXPECT_TRUE(tried.fired.empty()) << "a shortcut ran " << tried.fired.front();
    EXPECT_FALSE(tried.menusUsable);
    EXPECT_FALSE(tried.closed);
}

bool Shown(const TComposerFixture& fixture, const std::string& text) {
    for (const auto& m : fixture.messages)
        if (m.text.find(text) != std::string::npos) return true;
    return false;
}

class WaitsTest : public MainFormTest {
protected:
    void TearDown() override {
        TFormatCommands::SetRunAndWaitHook(nullptr);
        SetSendQelFileHandler(nullptr);
        SetSendQelFileWithCommandHandler(nullptr);
        g_duringSend = nullptr;
        if (form && !form->isVisible()) form.reset();
        MainFormTest::TearDown();
    }
    static uint8_t DuringSend(int32_t, const char*) {
        if (g_duringSend) g_duringSend();
        return 1;
    }
    static inline std::function<void()> g_duringSend;
};

TEST_F(WaitsTest, PreviewAllTakesNoCommandAndRefusesACloseWithTheWayToStopIt) {
    Start();
    Trigger("AddAFrame1");
    TypeText("AB");
    TSimulatorForm& simulator = form->FrameCommands().PreviewAllSimulator();
    uint64_t now = 0;
    bool tried = false;
    TTried result;
    bool propertyWindowUsable = true;
    TSimulatorHooks& hooks = simulator.Engine().Hooks();
    hooks.clock = [&now] { return now; };
    hooks.pump = [&] {
        now += 5;
        QApplication::processEvents();
        if (tried || !simulator.Playing()) return;
        tried = true;
        propertyWindowUsable = form->FormatCommands().BFramePropertyForm().isEnabled();
        result = TryTheWindow(*form);
        // The preview window itself stays usable: Escape ends the preview.
        EXPECT_TRUE(simulator.isEnabled());
    };
    Trigger("PreviewAll1");
    ASSERT_TRUE(tried);
    ExpectNothingTaken(result);
    EXPECT_FALSE(propertyWindowUsable) << "the background-frame window takes edits over the preview";
    EXPECT_TRUE(Shown(fixture, LoadResStd(sStopPreviewEsc)));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WaitsTest, TheFontEditorsWaitTakesNoCommandAndTheCloseComesWhenTheEditorHasEnded) {
    Start();
    const std::string font = ImportFontForEditing();
    int runs = 0;
    TTried result;
    QString status;
    TFormatCommands::SetRunAndWaitHook([&](const std::string&, const std::string&, const std::function<void()>& idle) {
        if (++runs > 1) return true;
        idle();
        result = TryTheWindow(*form);
        status = form->statusBar()->currentMessage();
        // A second request while the editor runs starts no second editor.
        form->FormatCommands().EditImportedFont1Click();
        return true;
    });
    form->FormatCommands().EditImportedFont1Click();
    EXPECT_EQ(runs, 1);
    ExpectNothingTaken(result);
    EXPECT_EQ(status.toStdString(), "The composer closes when the font editor has ended.");
    EXPECT_TRUE(Shown(fixture, "The font editor is already open on " + font));
    // The close asked for during the wait comes now.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
}

TEST_F(WaitsTest, ASignQueryKeepsItsDialogUntilTheSignHasAnswered) {
    Start();
    TScheduleOnOffForm dialog(form.get());
    dialog.show();
    const TSignReader savedReader = OnOffReader();
    const TSignSend savedSend = SignListSend();
    int sends = 0;
    SignListSend() = [&sends](int32_t, const std::string&) { return ++sends > 0; };
    bool enabled = true, stayed = false;
    QString title;
    OnOffReader() = [&](std::vector<uint8_t>& answer) {
        enabled = dialog.isEnabled();
        // Send Command, Close, Escape and the title bar's close.
        for (QPushButton* button : {dialog.Button1, dialog.Button2})
            if (button->isEnabled()) button->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        QApplication::processEvents();
        stayed = dialog.isVisible();
        title = dialog.windowTitle();
        answer.assign(4, 0);
        return 0;
    };
    dialog.BtnRetrive->click();
    OnOffReader() = savedReader;
    SignListSend() = savedSend;
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(stayed) << "the dialog closed while the sign was asked";
    EXPECT_EQ(sends, 0);
    EXPECT_TRUE(title.contains("closes when the sign has answered")) << title.toStdString();
    // It closes once the answer is in, and shows no read-back.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.ReadBackWindow() == nullptr || !dialog.ReadBackWindow()->isVisible());
}

TEST_F(WaitsTest, ASendTakesNoCommandAndTheCloseComesWhenTheSendHasEnded) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteBool("SIGN", "USEINTERNET", true);
        ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
    }
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    // The close that comes after the send: Don't save.
    fixture.dialogButtons.push_back("BitBtn2");
    TTried result;
    bool tried = false;
    g_duringSend = [&] {
        if (tried) return;
        tried = true;
        result = TryTheWindow(*form);
    };
    SetSendQelFileHandler(&WaitsTest::DuringSend);
    // A message goes with the command file of its send.
    SetSendQelFileWithCommandHandler([](const char* path, const char*) { return WaitsTest::DuringSend(0, path); });
    Trigger("MenuItemGotoSign");
    ASSERT_TRUE(tried);
    ExpectNothingTaken(result);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
}

// The title bar's close during a command on the older sign's link (Get Sign
// Information, the sign silent): it reaches the window, which the link's
// windows do not block; the window keeps it, its title saying so, and closes
// once the link has ended, with its save question.
TEST_F(WaitsTest, ATitleBarCloseDuringTheOlderSignLinkComesWhenTheLinkHasEnded) {
    QTcpServer silent;  // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteBool("SIGN", "USEINTERNET", true);
        ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
        ini.WriteInteger("SIGN", "InternetPort", silent.serverPort());
    }
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    // The close that comes after the link: Don't save.
    fixture.dialogButtons.push_back("BitBtn2");
    const QString title = form->windowTitle();
    bool tried = false, stayed = false;
    QString titleDuring;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (tried) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* info = qobject_cast<TInformationForm*>(w);
            if (!info || !info->isVisible() || !info->LabelStatus->text().startsWith("Waking up")) continue;
            tried = true;
            CloseFromWindowSystem(*form);
            QApplication::processEvents();
            stayed = form->isVisible();
            titleDuring = form->windowTitle();
            info->CancelButton->click();
            return;
        }
    });
    watch.start(10);
    Trigger("LegacySignInfo1");
    watch.stop();
    ASSERT_TRUE(tried);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(titleDuring.toStdString(), (title + " - closes when the link has ended").toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
    EXPECT_TRUE(std::find(fixture.dialogs.begin(), fixture.dialogs.end(), "QuerySaveForm") != fixture.dialogs.end());
}

// With a password, the window takes nothing but the login until it is
// answered, and the update check at start comes only after it, itself a
// wait of the window: its INFORMATION window's Cancel ends it, and a close
// asked for meanwhile comes once it has ended.
TEST_F(WaitsTest, NothingButTheLoginIsTakenBeforeItIsAnsweredAndTheStartUpdateComesAfterIt) {
    QTcpServer silent;  // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
        ini.WriteBool("PREFERENCE", "AUTO_UPDATE", true);
        ini.WriteString("PREFERENCE", "UPDATE_SOURCE",
                        "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/manifest.ini");
    }
    holdTimer1 = true;
    Start();
    ExpectNoToolButtonUsable(*form);
    ExpectNothingTaken(TryTheWindow(*form));
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(),
              "The composer closes when the login has been answered.");

    TInformationForm& info = form->InformationForm();
    bool updateBeforeLogin = true, loginUsable = false;
    SetModalHook([&](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        auto* edit = dialog.findChild<QLineEdit*>("PasswordEdit");
        if (!edit) return dialog.result();
        QApplication::processEvents();
        updateBeforeLogin = info.isVisible() || silent.hasPendingConnections();
        loginUsable = dialog.isEnabled();
        edit->setText("secret");
        return static_cast<int>(QDialog::Accepted);
    });
    TTried duringUpdate;
    bool tried = false, informationUsable = false;
    QString status, statusOfASignal;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (tried || !info.isVisible()) return;
        tried = true;
        informationUsable = info.isEnabled() && info.CancelButton->isEnabled();
        ExpectNoToolButtonUsable(*form);
        // A close signal (Ctrl+C, a kill) names the update as the close
        // button does.
        form->AskToClose();
        statusOfASignal = form->statusBar()->currentMessage();
        form->statusBar()->clearMessage();
        duringUpdate = TryTheWindow(*form);
        status = form->statusBar()->currentMessage();
        info.CancelButton->click();
    });
    watch.start(10);
    form->Timer1Timer();
    watch.stop();
    EXPECT_TRUE(loginUsable);
    EXPECT_FALSE(updateBeforeLogin) << "the update was looked for before the login";
    ASSERT_TRUE(tried);
    EXPECT_TRUE(informationUsable);
    ExpectNothingTaken(duringUpdate);
    EXPECT_EQ(status.toStdString(), "The composer closes when the update has ended.");
    EXPECT_EQ(statusOfASignal.toStdString(), "The composer closes when the update has ended.");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "The update was cancelled.");
    // The close asked for during the waits comes now: nothing changed, so
    // without a question.
    for (int i = 0; i < 3 && form->isVisible(); ++i) {
        form->Timer1Timer();
        QApplication::processEvents();
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::find(fixture.dialogs.begin(), fixture.dialogs.end(), "QuerySaveForm") == fixture.dialogs.end());
}

// A refused login ends the program, without a question, and says so in the
// exit code; nothing is taken on the way.
TEST_F(WaitsTest, ARefusedLoginEndsTheProgram) {
    TIniFile(fixture.folder + "signcomposer.ini").WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
    SetModalHook([this](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    holdTimer1 = true;
    Start();
    bool closed = false;
    QObject::connect(form.get(), &TMainForm1::Closed, [&closed] { closed = true; });
    form->Timer1Timer();
    ExpectNoToolButtonUsable(*form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(form->LoginRefused());
    EXPECT_TRUE(std::find(fixture.dialogs.begin(), fixture.dialogs.end(), "QuerySaveForm") == fixture.dialogs.end());
}

// Help > Update is a wait of the window: no command is taken while the
// update is looked for, the close waits for its end, and a close question
// cancelled then leaves no word of a close to come.
TEST_F(WaitsTest, TheUpdateTakesNoCommandAndTheCloseComesWhenItHasEnded) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    TIniFile(fixture.folder + "signcomposer.ini")
        .WriteString("PREFERENCE", "UPDATE_SOURCE",
                     "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/manifest.ini");
    holdTimer1 = true;
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    TInformationForm& info = form->InformationForm();
    TTried result;
    bool tried = false;
    QString status;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (tried || !info.isVisible()) return;
        tried = true;
        result = TryTheWindow(*form);
        status = form->statusBar()->currentMessage();
        QTest::keyClick(&info, Qt::Key_Escape);
    });
    watch.start(10);
    Trigger("Update1");
    watch.stop();
    ASSERT_TRUE(tried);
    ExpectNothingTaken(result);
    EXPECT_EQ(status.toStdString(), "The composer closes when the update has ended.");
    EXPECT_TRUE(info.Cancelled());
    // The close comes with its question; Cancel keeps the window, and the
    // status line no longer says that it closes.
    fixture.dialogButtons.push_back("BitBtn3");
    form->Timer1Timer();
    QApplication::processEvents();
    EXPECT_TRUE(std::find(fixture.dialogs.begin(), fixture.dialogs.end(), "QuerySaveForm") != fixture.dialogs.end());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "");
}

}  // namespace
