// The scheduler's message box in front of the scheduler's window: a box
// shown without waiting (a send's "...send success.") stays above that
// window only, so that a dialog opened after it comes in front of it; a box
// the operator must answer stays in front of every window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include "forms_fixture.h"
#include "scheduler/forms/my_message_box.h"
#include "winkit/window_wait.h"

namespace {

// The scheduler's window, shown, with its message box installed.
struct TWindowWithBox {
    TWindowWithBox() {
        main.resize(400, 300);
        main.show();
        QApplication::processEvents();
        box.Install();
    }
    QMainWindow main;
    TMyMessageBox box{&main};
};

TEST(MyMessageBoxStacking, OnlyTheBoxesThatWaitStayInFrontOfEveryWindow) {
    TFormsFixture f;
    TWindowWithBox w;
    QMainWindow& main = w.main;
    TMyMessageBox& box = w.box;
    struct Case {
        const char* caption;
        bool waits;
    } cases[] = {{"INFO", false}, {"ERROR", true}, {"INFO", false}, {"WARNING", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        bool onTopWhileShown = false;
        f.Then([&](QDialog& d) {
            onTopWhileShown = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            d.reject();
        });
        box.ShowMessage("12:00:00  schedule files send success.", c.caption);
        if (c.waits) {
            EXPECT_TRUE(onTopWhileShown);
            EXPECT_TRUE(ShownBoxes().empty());
            continue;
        }
        f.scripts.clear();
        QApplication::processEvents();
        ASSERT_EQ(ShownBoxes().size(), 1u);
        TMyMessageBox& shown = *ShownBoxes()[0];
        EXPECT_FALSE(shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ASSERT_NE(shown.windowHandle(), nullptr);
        EXPECT_FALSE(shown.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(shown.windowHandle()->transientParent(), main.windowHandle());
        // Still where it was placed: centred on the screen.
        const QRect area = shown.screen()->availableGeometry();
        EXPECT_LE(std::abs(shown.frameGeometry().center().x() - area.center().x()), 2);
        shown.close();
        QApplication::processEvents();
    }
}

// A box shown without waiting stays readable and takes its OK while the
// window behind it waits (a wait disables that window with the windows it
// owns): when the box came before the wait and when it comes during it.
TEST(MyMessageBoxStacking, ABoxShownWithoutWaitingTakesItsOKWhileTheWindowWaits) {
    TFormsFixture f;
    for (const bool beforeTheWait : {true, false}) {
        SCOPED_TRACE(beforeTheWait ? "shown before the wait" : "shown during the wait");
        TWindowWithBox w;
        QMainWindow& main = w.main;
        TMyMessageBox& box = w.box;
        if (beforeTheWait) box.ShowMessage("12:00:00  schedule files send success.", "INFO");
        {
            const winkit::TWindowWait wait(main, "Sending to the sign...");
            if (!beforeTheWait) box.ShowMessage("12:00:00  schedule files send success.", "INFO");
            QApplication::processEvents();
            ASSERT_EQ(ShownBoxes().size(), 1u);
            TMyMessageBox& shown = *ShownBoxes()[0];
            EXPECT_FALSE(main.isEnabled());
            EXPECT_TRUE(shown.isEnabled());
            EXPECT_TRUE(shown.OkButton->isEnabled());
            QTest::mouseClick(shown.OkButton, Qt::LeftButton);
            EXPECT_TRUE(ShownBoxes().empty());
        }
        EXPECT_TRUE(main.isEnabled());
    }
}

}  // namespace
