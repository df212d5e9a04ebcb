// Every window of the font editor that stays on top or shows running work,
// met as the commands of its menus show it, against a box of its own work:
// each box shows in front of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>
#include <QUrl>

#include "font_window_fixture.h"
#include "winkit/tests/box_walk.h"

namespace {

const std::vector<winkit_test::TKnownFault> kKnownFaults = {};

TEST(FontBoxStacking, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    TFontWindowFixture f;
    gb::TMainForm& form = f.Open();
    // The boxes as the program installs them.
    gm::InstallMessageBoxes(&form);
    f.ShowAndTick();
    // A modal dialog shows until the boxes over it have been raised, and
    // each of its buttons opens what it opens over it, two dialogs deep.
    winkit_test::TDialogButtonWalk dialogs;
    gm::SetModalHook([&dialogs](QDialog& d) { return dialogs.Run(d); });
    gm::SetOpenUrlHook([](const QUrl&) { return true; });
    // Over each window: the core's boxes, the choosers, and every modal
    // window the commands of the menus open.
    winkit_test::TBoxesOverWindows walk(winkit_test::EveryBoxRoad(&form));
    // A part of the glyph marked, as the commands that work on a mark need.
    QTest::mouseClick(form.ToolButton("EditToolBtn"), Qt::LeftButton);
    winkit_test::TriggerEveryCommand(form);
    QApplication::processEvents();
    gm::SetOpenUrlHook(nullptr);
    winkit_test::ExpectBoxesInFront(walk, kKnownFaults);
    EXPECT_FALSE(dialogs.pressed.isEmpty()) << "no button of a dialog was pressed";
    gm::SetModalHook(nullptr);
}

}  // namespace
