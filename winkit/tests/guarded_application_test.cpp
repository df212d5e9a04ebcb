// The guard where events are dispatched: an exception that leaves an event
// handler is shown and the program goes on.
#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/exceptions.h"
#include "base/report.h"
#include "winkit/guarded_application.h"
#include "winkit/guarded_connect.h"
#include "winkit/tests/kit_application.h"

namespace {

struct TShown {
    std::string text;
    std::string caption;
    TReportIcon icon;
};

class GuardedApplication : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureKitApplication();
        QCoreApplication::setApplicationName("Kit Program");
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
            shown.push_back({text, caption, icon});
        });
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        winkit::SetExceptionDisplay(nullptr);
    }
    std::vector<TShown> shown;
};

// A window whose closing writes a file that cannot be written, its
// closeEvent left unguarded: only the application's last resort catches.
class TFailingClose : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { throw EWriteError("Cannot write \"settings.ini\""); }
};

void FailWrite() { throw EWriteError("Cannot create a temporary file for \"x/settings.ini\""); }

// A window whose closing runs a handler, guarded as the programs' windows
// guard their own event functions.
class TGuardedClose : public QWidget {
public:
    explicit TGuardedClose(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent*) override { winkit::RunShowingException(onClose_); }

private:
    std::function<void()> onClose_;
};

struct TEventSource {
    const char* source;
    // Makes the handler run twice from the event loop.
    std::function<void(const std::function<void()>& handler)> dispatch;
};

// Every way Qt enters a program's handler, wired the programs' way.
std::vector<TEventSource> EventSources() {
    return {
        {"button",
         [](const std::function<void()>& handler) {
             QPushButton button("Save");
             winkit::Connect(&button, &QPushButton::clicked, &button, handler);
             button.show();
             QTest::mouseClick(&button, Qt::LeftButton);
             QTest::mouseClick(&button, Qt::LeftButton);
         }},
        {"menu command",
         [](const std::function<void()>& handler) {
             QWidget window;
             auto* action = new QAction("Save", &window);
             window.addAction(action);
             winkit::Connect(action, &QAction::triggered, &window, handler);
             QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
             QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
        {"shortcut",
         [](const std::function<void()>& handler) {
             QWidget window;
             auto* action = new QAction("Save", &window);
             action->setShortcut(QKeySequence("Ctrl+S"));
             window.addAction(action);
             winkit::Connect(action, &QAction::triggered, handler);
             window.show();
             window.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
             QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
             QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
         }},
        {"timer",
         [](const std::function<void()>& handler) {
             QTimer timer;
             timer.setInterval(0);
             int ticks = 0;
             winkit::Connect(&timer, &QTimer::timeout, &timer, [&] {
                 if (++ticks == 2) timer.stop();
                 handler();
             });
             timer.start();
             EXPECT_TRUE(QTest::qWaitFor([&timer] { return !timer.isActive(); }, 60000));
         }},
        {"queued call",
         [](const std::function<void()>& handler) {
             QObject receiver;
             int calls = 0;
             auto counted = [&] {
                 ++calls;
                 handler();
             };
             QMetaObject::invokeMethod(&receiver, winkit::Guarded(counted), Qt::QueuedConnection);
             QTimer::singleShot(0, &receiver, winkit::Guarded(counted));
             EXPECT_TRUE(QTest::qWaitFor([&calls] { return calls == 2; }, 60000));
         }},
        {"close event",
         [](const std::function<void()>& handler) {
             TGuardedClose window(handler);
             for (int i = 0; i < 2; ++i) {
                 window.show();
                 EXPECT_TRUE(window.close());
                 EXPECT_FALSE(window.isVisible());
             }
         }},
    };
}

TEST_F(GuardedApplication, EveryEventSourceShowsTheErrorAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<winkit::TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    int runs = 0;
    auto failing = [&runs] {
        ++runs;
        FailWrite();
    };
    for (const TEventSource& s : EventSources()) {
        runs = 0;
        shown.clear();
        s.dispatch(failing);
        EXPECT_EQ(runs, 2) << s.source;
        ASSERT_EQ(shown.size(), 2u) << s.source;
        EXPECT_EQ(shown[0].text, "Cannot create a temporary file for \"x/settings.ini\"") << s.source;
        EXPECT_EQ(shown[0].caption, "Kit Program") << s.source;
        EXPECT_EQ(shown[0].icon, TReportIcon::Error) << s.source;
    }
}

// Qt's frames between the event loop and a handler (the application's
// dispatch, the widget's event, the action, the signal) do not let an
// exception through them: it is caught where Qt enters the handler and
// never reaches the application's last resort.
TEST_F(GuardedApplication, AnErrorLeavingAHandlerIsCaughtBeforeQtsFrames) {
    for (const TEventSource& s : EventSources()) {
        shown.clear();
        const int unguarded = winkit::TGuardedApplication::UnguardedExceptions();
        s.dispatch([] { throw std::runtime_error("Out of memory"); });
        EXPECT_EQ(winkit::TGuardedApplication::UnguardedExceptions(), unguarded) << s.source;
        EXPECT_EQ(shown.size(), 2u) << s.source;
    }
}

// The last resort: an exception that a handler let out is still shown.
TEST_F(GuardedApplication, AWindowWhoseClosingFailsStillCloses) {
    TFailingClose window;
    window.show();
    const int unguarded = winkit::TGuardedApplication::UnguardedExceptions();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(winkit::TGuardedApplication::UnguardedExceptions(), unguarded + 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Cannot write \"settings.ini\"");
}

TEST_F(GuardedApplication, AnErrorWhileOneIsShownGoesToStandardErrorNotIntoASecondBox) {
    // A timer that fails at every tick while the operator reads the box of
    // an earlier error.
    QTimer ticking;
    ticking.setInterval(0);
    int ticks = 0;
    winkit::Connect(&ticking, &QTimer::timeout, [&ticks] {
        ++ticks;
        FailWrite();
    });
    std::vector<std::string> displayed;
    winkit::SetExceptionDisplay([&](const std::string& text) {
        displayed.push_back(text);
        ticking.start();
        EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 60000));
        ticking.stop();
    });
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, winkit::Guarded([] { throw EWriteError("first"); }), Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(displayed, std::vector<std::string>{"first"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(GuardedApplication, TheStartAndTheEndShowWhatNoEventLoopCaught) {
    EXPECT_TRUE(winkit::RunShowingException([] {}));
    EXPECT_FALSE(winkit::RunShowingException([] { throw std::runtime_error("Out of memory"); }));
    EXPECT_FALSE(winkit::RunShowingException([] { throw 7; }));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Out of memory");
    EXPECT_EQ(shown[0].caption, "Kit Program");
    EXPECT_EQ(shown[1].text, "Unknown error");
}

}  // namespace
