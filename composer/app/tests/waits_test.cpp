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
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "preview/simulator_form.h"
#include "signlink/schedlink_api.h"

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
    Trigger("MenuItemGotoSign");
    ASSERT_TRUE(tried);
    ExpectNothingTaken(result);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
}

}  // namespace
