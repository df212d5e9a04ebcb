// Every window of the composer that stays on top or shows running work (the
// windows its main window owns, each shown in turn), against a box of each
// of the composer's box roads: each box shows in front of it.
#include "main_form_fixture.h"

#include "composer/signdialogs/sign_dialog_support.h"
#include "winkit/tests/box_walk.h"

namespace {

const std::vector<winkit_test::TKnownFault> kComposerKnownBoxFaults = {};

TEST_F(MainFormTest, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    Start();
    // The boxes as the program installs them.
    InstallMessageBoxes(form.get());
    std::vector<winkit_test::TBoxRoad> roads = winkit_test::EveryBoxRoad();
    roads.push_back({"YesNoQuestion", [] { YesNoQuestion()("Clear this Date & Time?", "Query"); }});
    {
        winkit_test::TBoxesOverWindows walk(roads);
        // The windows the main window makes on demand, made.
        form->InformationForm();
        walk.MeetOwnedWindows(*form);
        winkit_test::ExpectBoxesInFront(walk, kComposerKnownBoxFaults);
        // Closed while the walk still answers the boxes.
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }
}

}  // namespace
