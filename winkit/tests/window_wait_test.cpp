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

// The pump of the program's waits takes user input only while a wait runs:
// a modal dialog open without one (its work forgot its TWindowWait) gets
// its input when the pump's caller is back in the dialog's own loop, never
// inside the work; under a wait, at once.
TEST(WindowWait, PumpTakesUserInputOnlyUnderAWait) {
    EnsureKitApplication();
    QMainWindow main;
    main.show();
    QDialog dialog(&main);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_FALSE(winkit::PumpTakesUserInput()) << "a modal dialog without a wait lets user input into the work";
    {
        const winkit::TWindowWait wait(main, "work", {&dialog});
        EXPECT_TRUE(winkit::PumpTakesUserInput());
    }
    dialog.hide();
    EXPECT_FALSE(winkit::PumpTakesUserInput());
    main.hide();
    EXPECT_TRUE(winkit::PumpTakesUserInput()) << "with no main window the work's windows take input";
}

}  // namespace
