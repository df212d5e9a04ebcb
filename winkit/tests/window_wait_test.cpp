// The window's wait: each registers itself as it starts (a test's hook
// sees it), the window is found waiting for the innermost, and it takes
// commands again only when the outermost has ended.
#include <gtest/gtest.h>

#include <QTest>

#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <memory>
#include <string>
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

// A dialog over a window: the window greyed by hand or by a wait of its
// own, then a wait on the dialog (a library's send over the dialog that
// asked for it), the waits ending in either order. Once the window takes
// input again, so does the dialog; a dialog disabled on its own before
// stays so.
TEST(WindowWait, AWindowIsGivenBackAsItWasBeforeItsFirstWait) {
    EnsureKitApplication();
    enum class TOwner { ByHand, Waits };
    for (const TOwner owner : {TOwner::ByHand, TOwner::Waits}) {
        for (const bool innerFirst : {true, false}) {
            for (const bool disabledBefore : {false, true}) {
                SCOPED_TRACE(std::string(owner == TOwner::ByHand ? "owner greyed by hand" : "owner waits") +
                             (innerFirst ? ", dialog's wait ends first" : ", owner's wait ends first") +
                             (disabledBefore ? ", dialog disabled before" : ""));
                QWidget window;
                auto* dialog = new QWidget(&window, Qt::Dialog);
                if (disabledBefore) dialog->setEnabled(false);
                std::unique_ptr<winkit::TWindowWait> ownerWait;
                if (owner == TOwner::ByHand) window.setEnabled(false);
                else ownerWait = std::make_unique<winkit::TWindowWait>(window, "send");
                auto first = std::make_unique<winkit::TWindowWait>(*dialog, "library");
                auto second = std::make_unique<winkit::TWindowWait>(*dialog, "library again");
                (innerFirst ? second : first).reset();
                (innerFirst ? first : second).reset();
                if (owner == TOwner::ByHand) window.setEnabled(true);
                else ownerWait.reset();
                EXPECT_TRUE(window.isEnabled());
                EXPECT_EQ(dialog->isEnabled(), !disabledBefore);
            }
        }
    }
}

// Each wait says when it has ended, and whether any still runs.
TEST(WindowWait, TheEndedHookSeesEachWaitEnd) {
    EnsureKitApplication();
    QWidget window;
    std::vector<bool> running;
    winkit::TWindowWait::SetEndedHook([&](QWidget* ended) {
        EXPECT_EQ(ended, &window);
        running.push_back(winkit::TWindowWait::AnyRunning());
    });
    {
        const winkit::TWindowWait outer(window, "outer");
        { const winkit::TWindowWait inner(window, "inner"); }
    }
    winkit::TWindowWait::SetEndedHook(nullptr);
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    EXPECT_FALSE(winkit::TWindowWait::AnyRunning());
}

}  // namespace
