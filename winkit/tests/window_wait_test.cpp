// The window's wait: each registers itself as it starts (a test's hook
// sees it), the window is found waiting for the innermost, and it takes
// commands again only when the outermost has ended.
#include <gtest/gtest.h>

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

}  // namespace
