// The window's wait: each registers itself as it starts (a test's hook
// sees it), the window is found waiting for the innermost, and it takes
// commands again only when the outermost has ended.
#include <gtest/gtest.h>

#include <QTest>

#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <memory>
#include <vector>

#include "winkit/tests/kit_application.h"
#include "winkit/tests/window_system_close.h"
#include "winkit/window_wait.h"

namespace {

TEST(WindowWait, NestedWaitsRegisterAndEndInnermostFirst) {
    EnsureKitApplication();
    QWidget window, other;
    std::vector<const winkit::TWindowWait*> started;
    winkit::TWindowWait::SetStartedHook([&started](const winkit::TWindowWait& wait) {
        EXPECT_FALSE(wait.Window()->isEnabled()) << "the hook came before the window was disabled";
        started.push_back(&wait);
    });
    auto outer = std::make_unique<winkit::TWindowWait>(window, "outer");
    auto inner = std::make_unique<winkit::TWindowWait>(window, "inner");
    const winkit::TWindowWait elsewhere(other, "other");
    winkit::TWindowWait::SetStartedHook(nullptr);
    EXPECT_EQ(started, (std::vector<const winkit::TWindowWait*>{outer.get(), inner.get(), &elsewhere}));
    EXPECT_EQ(winkit::TWindowWait::Running(window), inner.get());
    EXPECT_EQ(winkit::TWindowWait::Running(other), &elsewhere);
    inner.reset();
    EXPECT_EQ(winkit::TWindowWait::Running(window), outer.get());
    EXPECT_FALSE(window.isEnabled());
    outer.reset();
    EXPECT_EQ(winkit::TWindowWait::Running(window), nullptr);
    EXPECT_TRUE(window.isEnabled());
}

// Counts the key presses a widget is given.
class TKeyCount : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// The pump of the program's waits takes user input only while a wait runs:
// a modal dialog open without one (its work forgot its TWindowWait) gets
// its keys when the pump's caller is back in the dialog's own loop, never
// inside the work; under a wait, the keys come at once.
TEST(WindowWait, PumpTakesUserInputOnlyUnderAWait) {
    EnsureKitApplication();
    QMainWindow main;
    main.show();
    QDialog dialog(&main);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    TKeyCount keys;
    dialog.installEventFilter(&keys);
    dialog.setFocus();

    QueueKeyFromWindowSystem(dialog, Qt::Key_A);
    winkit::PumpWaitEvents();
    EXPECT_EQ(keys.presses, 0) << "a key ran inside work that holds no wait";
    QApplication::processEvents();
    EXPECT_EQ(keys.presses, 1) << "the key held back was lost";

    {
        const winkit::TWindowWait wait(main, "work", {&dialog});
        QueueKeyFromWindowSystem(dialog, Qt::Key_B);
        winkit::PumpWaitEvents();
        EXPECT_EQ(keys.presses, 2) << "a key of the wait's own window did not come";
    }
    dialog.removeEventFilter(&keys);
}

}  // namespace
