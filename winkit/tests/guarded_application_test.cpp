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
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/report.h"
#include "winkit/guarded_application.h"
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

// A window whose closing writes a file that cannot be written.
class TFailingClose : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { throw EWriteError("Cannot write \"settings.ini\""); }
};

void FailWrite() { throw EWriteError("Cannot create a temporary file for \"x/settings.ini\""); }

TEST_F(GuardedApplication, EveryEventSourceShowsTheErrorAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<winkit::TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    int runs = 0;
    auto failing = [&runs] {
        ++runs;
        FailWrite();
    };
    const struct {
        const char* source;
        std::function<void()> dispatch;
    } cases[] = {
        {"button",
         [&] {
             QPushButton button("Save");
             QObject::connect(&button, &QPushButton::clicked, failing);
             button.show();
             QTest::mouseClick(&button, Qt::LeftButton);
             QTest::mouseClick(&button, Qt::LeftButton);
         }},
        {"menu command",
         [&] {
             QWidget window;
             auto* action = new QAction("Save", &window);
             action->setShortcut(QKeySequence("Ctrl+S"));
             window.addAction(action);
             QObject::connect(action, &QAction::triggered, failing);
             window.show();
             window.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
             QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
             QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
        {"timer",
         [&] {
             QTimer timer;
             timer.setInterval(0);
             QObject::connect(&timer, &QTimer::timeout, [&] {
                 if (runs == 1) timer.stop();
                 failing();
             });
             timer.start();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, 60000));
         }},
        {"hand-over",
         [&] {
             QObject receiver;
             QMetaObject::invokeMethod(&receiver, failing, Qt::QueuedConnection);
             QMetaObject::invokeMethod(&receiver, failing, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& c : cases) {
        runs = 0;
        shown.clear();
        c.dispatch();
        EXPECT_EQ(runs, 2) << c.source;
        ASSERT_EQ(shown.size(), 2u) << c.source;
        EXPECT_EQ(shown[0].text, "Cannot create a temporary file for \"x/settings.ini\"") << c.source;
        EXPECT_EQ(shown[0].caption, "Kit Program") << c.source;
        EXPECT_EQ(shown[0].icon, TReportIcon::Error) << c.source;
    }
}

TEST_F(GuardedApplication, AWindowWhoseClosingFailsStillCloses) {
    TFailingClose window;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Cannot write \"settings.ini\"");
}

TEST_F(GuardedApplication, AnErrorWhileOneIsShownGoesToStandardErrorNotIntoASecondBox) {
    // A timer that fails at every tick while the operator reads the box of
    // an earlier error.
    QTimer ticking;
    ticking.setInterval(0);
    int ticks = 0;
    QObject::connect(&ticking, &QTimer::timeout, [&ticks] {
        ++ticks;
        FailWrite();
    });
    std::vector<std::string> displayed;
    winkit::SetExceptionDisplay([&](const std::string& text) {
        displayed.push_back(text);
        ticking.start();
        EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 5000));
        ticking.stop();
    });
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, [] { throw EWriteError("first"); }, Qt::QueuedConnection);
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
