// The graphic creator's boxes in front of its windows that stay on top, and
// the Animate window within the screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <QTest>

#include "graphic_fixture.h"
#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/tests/box_walk.h"
#include "graphicmaker/tools/rotate_image_form.h"

namespace {

TEST(BoxRoad, EveryWindowThatStaysOnTopStepsAsideForEveryBoxOfTheProgram) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    const std::vector<std::string> faults = box_walk::WalkBoxes(
        form,
        [&] { QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, QPoint(7, 7)); },
        [&] { form.Action("SaveAs1")->trigger(); });
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The walk found the player and the rotation.
    std::vector<std::string> names;
    for (QWidget* w : box_walk::OnTopWindows(form)) names.push_back(w->objectName().toStdString());
    EXPECT_NE(std::find(names.begin(), names.end(), "AnimateForm"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "RotateImageForm"), names.end());
    f.Data().ImageModified = false;
}

// A picture too large for the screen at the player's zoom shows smaller:
// the window, its buttons included, stays within the screen.
TEST(BoxRoad, AnimateStaysWithinTheScreenWithItsButtons) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    f.Frames().Item(0)->Resize(300, 200);
    form.Action("MenuItemAnimate")->trigger();
    TAnimateForm& animate = form.AnimateForm();
    ASSERT_TRUE(animate.isVisible());
    QApplication::processEvents();
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_LE(animate.frameGeometry().width(), screen.width());
    EXPECT_LE(animate.frameGeometry().height(), screen.height());
    EXPECT_EQ(animate.Zoom(), 4);
    // The picture keeps its proportions.
    const QSize shown = animate.findChild<QLabel*>("Image")->size();
    EXPECT_NEAR(double(shown.width()) / shown.height(), 1.5, 0.02);
    // A small picture keeps its zoom.
    f.Frames().Item(0)->Resize(20, 10);
    animate.SetZoom(4);
    EXPECT_EQ(animate.findChild<QLabel*>("Image")->size(), QSize(80, 40));
    animate.hide();
}

}  // namespace
