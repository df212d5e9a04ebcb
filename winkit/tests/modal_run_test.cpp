/*
 * Tests that winkit::ExecModal hands the dialog to a hook set with SetModalHook and returns the
 * hook's value, and that with no hook the dialog runs its own loop. TearDown clears the hook so
 * one test's hook never reaches the next.
 */
#include "winkit/modal_run.h"

#include <QDialog>
#include <gtest/gtest.h>

#include "winkit/tests/kit_application.h"

namespace {

class ModalRun : public ::testing::Test {
protected:
    void SetUp() override { EnsureKitApplication(); }
    void TearDown() override { winkit::SetModalHook(nullptr); }
};

TEST_F(ModalRun, TheHookGetsTheDialogAndGivesItsResult) {
    QDialog dialog;
    dialog.setObjectName("Asked");
    QString seen;
    winkit::SetModalHook([&](QDialog& d) {
        seen = d.objectName();
        return 42;
    });
    EXPECT_EQ(winkit::ExecModal(dialog), 42);
    EXPECT_EQ(seen, "Asked");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModalRun, WithoutAHookTheDialogRunsItsOwnLoop) {
    // Setting and then clearing a hook checks that nullptr really removes it.
    winkit::SetModalHook([](QDialog&) { return 42; });
    winkit::SetModalHook(nullptr);
    QDialog dialog;
    QWidget* shown = nullptr;
    OnNextModal([&](QWidget* modal) {
        shown = modal;
        // done(7) ends the dialog's own loop, so 7 becomes ExecModal's result.
        dialog.done(7);
    });
    EXPECT_EQ(winkit::ExecModal(dialog), 7);
    EXPECT_EQ(shown, &dialog);
}

}  // namespace
