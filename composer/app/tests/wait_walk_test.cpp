// Every wait of the composer's window goes through the window's wait, which
// registers itself as it starts. While each runs, the walk tries what could
// give the window a command: every command of the window (none may be
// reachable: the window is disabled), every shortcut, the window's timers,
// a second start of the same command and a close (which must not close:
// the wait takes it and says what it waits for).
#include "main_form_fixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "composer/app/format_commands.h"
#include "composer/frames/frame_commands.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "preview/simulator_form.h"
#include "winkit/window_wait.h"

namespace {

// What the tries during one wait found; empty lists when it took nothing.
struct TWaitWalkFindings {
    bool tried = false;
    QString what;
    std::vector<std::string> reachable;  // commands a user could still choose
    std::vector<std::string> ran;        // commands a shortcut or a timer ran
    int dialogsShown = 0;                // dialogs a timer opened
    int secondWaits = 0;                 // waits started while this one ran
    bool closed = false;
    bool closeTaken = false;
};

// Whether a user can choose the command: it is enabled and shown in a
// menu, tool bar or button that takes input.
bool ChoosableDuringWait(const QAction& action) {
    if (!action.isEnabled() || action.isSeparator()) return false;
    for (QObject* o : action.associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isEnabled() && (w->isVisible() || qobject_cast<QMenu*>(w))) return true;
    }
    return false;
}

class WaitWalk : public MainFormTest {
protected:
    void SetUp() override {
        winkit::TWindowWait::SetStartedHook([this](const winkit::TWindowWait& wait) {
            ++waitsStarted_;
            if (trying_) return;
            // Tried once the wait runs the window's events.
            QPointer<QWidget> window(wait.Window());
            QMetaObject::invokeMethod(
                qApp,
                [this, window] {
                    if (window && !during_.tried) TryTheWindow(*window);
                },
                Qt::QueuedConnection);
        });
    }
    void TearDown() override {
        winkit::TWindowWait::SetStartedHook(nullptr);
        TFormatCommands::SetRunAndWaitHook(nullptr);
        if (form && !form->isVisible()) form.reset();
        MainFormTest::TearDown();
    }

    void TryTheWindow(QWidget& window) {
        const winkit::TWindowWait* wait = winkit::TWindowWait::Running(window);
        if (!wait) return;
        trying_ = true;
        during_.tried = true;
        during_.what = wait->What();
        const int waitsBefore = waitsStarted_;
        std::vector<QMetaObject::Connection> watched;
        const QList<QAction*> actions = window.findChildren<QAction*>();
        for (QAction* action : actions) {
            if (ChoosableDuringWait(*action)) during_.reachable.push_back(action->objectName().toStdString());
            watched.push_back(QObject::connect(action, &QAction::triggered, [this, action] {
                during_.ran.push_back(action->objectName().toStdString());
            }));
        }
        // Every shortcut, on the window and on the window that is active.
        window.activateWindow();
        QApplication::processEvents();
        for (QAction* action : actions)
            for (const QKeySequence& keys : action->shortcuts())
                for (QWidget* target : {&window, QApplication::activeWindow()})
                    if (target) QTest::keySequence(target, keys);
        // Every timer of the window ticks now.
        const size_t dialogsBefore = fixture.dialogs.size();
        for (QTimer* timer : window.findChildren<QTimer*>())
            if (timer->isActive()) QMetaObject::invokeMethod(timer, "timeout");
        QApplication::processEvents();
        during_.dialogsShown = static_cast<int>(fixture.dialogs.size() - dialogsBefore);
        for (const QMetaObject::Connection& c : watched) QObject::disconnect(c);
        // The same command again, as a second request (a timer, another window
        // or the command line) would start it.
        if (secondStart_) secondStart_();
        during_.secondWaits = waitsStarted_ - waitsBefore;
        // A close.
        window.close();
        QApplication::processEvents();
        during_.closed = !window.isVisible();
        during_.closeTaken = winkit::TWindowWait::Running(window) == wait && wait->CloseAsked();
        trying_ = false;
    }

    void ExpectNothingTaken() {
        ASSERT_TRUE(during_.tried) << "no wait ran the window's events";
        EXPECT_TRUE(during_.reachable.empty()) << "a user can choose " << during_.reachable.front();
        EXPECT_TRUE(during_.ran.empty()) << "the wait ran " << during_.ran.front();
        EXPECT_EQ(during_.dialogsShown, 0) << "a timer opened a dialog during the wait";
        EXPECT_EQ(during_.secondWaits, 0) << "a second start began a second wait";
        EXPECT_FALSE(during_.closed);
        EXPECT_TRUE(during_.closeTaken) << "the wait did not take the close";
    }

    TWaitWalkFindings during_;
    std::function<void()> secondStart_;
    int waitsStarted_ = 0;
    bool trying_ = false;
};

// The commands whose waits a test can hold open: each row sets the hook
// that holds its wait and starts it as the user does.
TEST_F(WaitWalk, EveryWaitTakesNoCommandShortcutTimerSecondStartOrClose) {
    struct TRow {
        const char* name;
        // Whether the close asked for during the wait comes after it (else
        // it was refused with the way to end the wait).
        bool closesAfter;
        std::function<void()> start;
    };
    const TRow rows[] = {
        {"Preview All", false,
         [this] {
             Trigger("AddAFrame1");
             TypeText("AB");
             TSimulatorForm& simulator = form->FrameCommands().PreviewAllSimulator();
             auto now = std::make_shared<uint64_t>(0);
             simulator.Engine().Hooks().clock = [now] { return *now; };
             simulator.Engine().Hooks().pump = [now] {
                 *now += 5;
                 QApplication::processEvents();
             };
             secondStart_ = [this] { form->findChild<QAction*>("PreviewAll1")->trigger(); };
             Trigger("PreviewAll1");
         }},
        {"Edit Imported Font", true,
         [this] {
             ImportFontForEditing();
             TFormatCommands::SetRunAndWaitHook(
                 [](const std::string&, const std::string&, const std::function<void()>& idle) {
                     idle();
                     return true;
                 });
             secondStart_ = [this] { form->FormatCommands().EditImportedFont1Click(); };
             form->findChild<QAction*>("EditImportedFont1")->trigger();
             SetModalHook(nullptr);
         }},
        // A sign dialog's reading waits on the dialog: its close waits for
        // the sign's answer.
        {"Retrieve (sign's On/Off times)", false,
         [this] {
             TScheduleOnOffForm dialog(form.get());
             dialog.show();
             const TSignReader savedReader = OnOffReader();
             const TSignSend savedSend = SignListSend();
             SignListSend() = [](int32_t, const std::string&) { return true; };
             OnOffReader() = [](std::vector<uint8_t>& answer) {
                 QApplication::processEvents();
                 answer.assign(4, 0);
                 return 0;
             };
             secondStart_ = [&dialog] { dialog.BtnRetrive->click(); };
             dialog.BtnRetrive->click();
             OnOffReader() = savedReader;
             SignListSend() = savedSend;
             EXPECT_FALSE(dialog.isVisible()) << "the close asked for during the reading did not come";
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        Start();
        during_ = {};
        row.start();
        ExpectNothingTaken();
        secondStart_ = nullptr;
        TFormatCommands::SetRunAndWaitHook(nullptr);
        if (row.closesAfter) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
        }
        ProgramData().MessageModified = 0;
        form.reset();
    }
}

}  // namespace
