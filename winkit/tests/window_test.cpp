// The placing of main windows and the frame of the About boxes.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "winkit/about_frame.h"
#include "winkit/tests/kit_application.h"
#include "winkit/window_placement.h"

namespace {

class Windows : public ::testing::Test {
protected:
    void SetUp() override { EnsureKitApplication(); }
};

TEST_F(Windows, MainWindowLiesCentredOnTheWorkArea) {
    QWidget window;
    ASSERT_NE(window.screen(), nullptr);
    const QRect area = window.screen()->availableGeometry();
    // The room left for a window is the work area less kFrameAllowance in width and twice that in
    // height; PlaceOnScreen must clamp each side of the asked size to it.
    const QSize room = area.size() - QSize(winkit::kFrameAllowance, 2 * winkit::kFrameAllowance);
    const struct {
        QSize asked;
        QSize given;
    } cases[] = {
        {QSize(400, 300), QSize(400, 300)},
        {room, room},
        {area.size() * 2, room},
        {QSize(300, area.height() + 100), QSize(300, room.height())},
    };
    for (const auto& c : cases) {
        winkit::PlaceOnScreen(window, c.asked);
        EXPECT_EQ(window.size(), c.given) << c.asked.width() << "x" << c.asked.height();
        // The centres may differ by one pixel, since an odd leftover cannot be split evenly.
        EXPECT_LE(qAbs(window.geometry().center().x() - area.center().x()), 1);
        EXPECT_LE(qAbs(window.geometry().center().y() - area.center().y()), 1);
    }
}

TEST_F(Windows, AboutFrameHasPictureTextsAndOkButton) {
    QDialog box;
    QLabel* picture = winkit::NewAboutPicture(&box);
    auto* title = new QLabel("Nuvix Message Composer", &box);
    // The point size is read before SetTitleFace so that the check below compares against the
    // unscaled size, for example 10 points becoming 13.
    const qreal size = title->font().pointSizeF();
    winkit::SetTitleFace(title, 1.3);
    auto* line = new QLabel("Version 4.94", &box);
    QPushButton* ok = winkit::NewAboutOkButton(&box);
    ok->setText("OK");
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(line);
    // SetFixedSize makes the box take its layout's size hint, so the geometry checks after show()
    // see the laid-out sizes.
    winkit::LayOutAboutBox(&box, picture, texts, winkit::RightButtonRow({ok}))->setSizeConstraint(
        QLayout::SetFixedSize);

    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_TRUE(title->font().bold());
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), size * 1.3);
    EXPECT_FALSE(line->font().bold());
    EXPECT_TRUE(ok->isDefault());

    box.show();
    // Picture left, the texts beside it, the button below at the right.
    EXPECT_LT(picture->geometry().right(), title->geometry().left());
    EXPECT_EQ(picture->geometry().top(), title->geometry().top());
    EXPECT_GT(ok->geometry().top(), line->geometry().bottom());
    // A left edge past half the box's width puts the button in the right half.
    EXPECT_GT(ok->geometry().left(), box.width() / 2);

    // The OK button from NewAboutOkButton must accept the box and hide it.
    ok->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
