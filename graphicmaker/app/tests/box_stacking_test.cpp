// Every window of the graphic creator that stays on top or shows running
// work, met as the commands of its menus show it, against every box of the
// program (its core's, the desktop's choosers, and every modal window a
// command of its menus opens): each box shows in front of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QUrl>

#include "graphic_fixture.h"
#include "winkit/tests/box_walk.h"

namespace {

const std::vector<winkit_test::TKnownFault> kKnownFaults = {};

TEST(GraphicBoxStacking, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    TGraphicFixture f;
    TMainForm& form = f.OpenWithADrawing();
    // The boxes as the program installs them.
    gm::InstallMessageBoxes(&form);
    // A modal dialog shows until the boxes over it have been raised, and
    // each of its buttons opens what it opens over it, two dialogs deep.
    winkit_test::TDialogButtonWalk dialogs;
    gm::SetModalHook([&dialogs](QDialog& d) { return dialogs.Run(d); });
    gm::SetOpenUrlHook([](const QUrl&) { return true; });
    // Over each window: the core's boxes, the choosers, and every modal
    // window the commands of the menus open.
    winkit_test::TBoxesOverWindows walk(winkit_test::EveryBoxRoad(&form));
    winkit_test::TriggerEveryCommand(form);
    QApplication::processEvents();
    gm::SetOpenUrlHook(nullptr);
    winkit_test::ExpectBoxesInFront(walk, kKnownFaults);
    EXPECT_FALSE(dialogs.pressed.isEmpty()) << "no button of a dialog was pressed";
    gm::SetModalHook(nullptr);
}

}  // namespace
