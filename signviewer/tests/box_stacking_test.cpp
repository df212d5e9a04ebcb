// Every window of the sign viewer that stays on top or shows running work
// (its preview), against a box of its messages: each box shows in front of
// it.
#include <gtest/gtest.h>

#include <QApplication>

#include "model/program_data.h"
#include "signviewer/signviewer_form.h"
#include "winkit/message_boxes.h"
#include "winkit/tests/box_walk.h"

namespace {

const std::vector<winkit_test::TKnownFault> kViewerKnownBoxFaults = {};

TEST(ViewerBoxStacking, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    const TProgramData saved = ProgramData();
    // The boxes as the program installs them; without parameters the
    // viewer shows its usage and ends, its windows made.
    winkit::InstallReportBoxes(nullptr);
    {
        winkit_test::TBoxesOverWindows walk({winkit_test::CoreBoxRoads().front()});
        TSignviewerForm form({}, std::string(SIGN_FONT_DIR) + "/");
        walk.MeetOwnedWindows(form);
        walk.MeetTopLevelWindows();
        winkit_test::ExpectBoxesInFront(walk, kViewerKnownBoxFaults);
    }
    SetReportHandler({});
    ProgramData() = saved;
}

}  // namespace
