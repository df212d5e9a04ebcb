// The animation editor's preview window: Escape or closing the window ends
// the play that runs; the next repetition starts with the stop flag cleared
// again.
#include "composer/app/tests/main_form_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "base/stream.h"
#include "composer/app/main_form.h"
#include "composer/frames/anim_form.h"
#include "composer/frames/edit_tools.h"
#include "model/animation.h"
#include "model/image_format.h"
#include "base/file_util.h"
#include "winkit/tests/box_walk.h"
#include "winkit/window_wait.h"

namespace {

class AnimPreviewTest : public MainFormTest {
protected:
    void SetUp() override { Start(); }
    // A picture that crosses the sign one column a step: at the slowest
    // speed a play lasts far longer than any test waits for it.
    ANIMA Crossing(int repeat, int16_t speed, int columns) {
        std::vector<TImagePicture> pictures{{"P1", 4, 4, std::vector<uint32_t>(16, 1)}};
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, pictures);
        const std::string path = fixture.folder + "ONE.CXT";
        s.SaveToFile(path);
        ANIMA animation;
        animation.speed = speed;
        animation.repeat = static_cast<int16_t>(repeat);
        CAN step;
        step.path = path;
        step.firstPicture = step.lastPicture = 1;
        step.startX = 0;
        step.endX = static_cast<int16_t>(std::min(columns, ProgramData().SignWidth) - 1);
        step.hStep = 1;
        animation.AddStep(step);
        return animation;
    }
    // Plays the animation in the shown preview, with tick called from the
    // play's own loop.
    static void PlayWatched(TAnimPreviewForm& preview, const ANIMA& animation, const std::function<void()>& tick) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, tick);
        watch.start(0);
        preview.show();
        preview.Play(animation);
        watch.stop();
        preview.hide();
    }
    // Escape in each play that has started since the last one stopped.
    static void EscapeNewPlay(TAnimPreviewForm& preview, int& stopped) {
        if (preview.PlaysStarted() <= stopped) return;
        ++stopped;
        QTest::keyClick(&preview, Qt::Key_Escape);
    }
};

// Escape in each play: every repetition starts, and each ends at once.
TEST_F(AnimPreviewTest, EscapeEndsThePlayThatRunsAndTheNextRepetitionStarts) {
    const ANIMA animation = Crossing(3, 1, 80);
    TAnimPreviewForm& preview = form->EditTools().AnimForm().PreviewForm();
    int stopped = 0;
    PlayWatched(preview, animation, [&] { EscapeNewPlay(preview, stopped); });
    EXPECT_EQ(preview.PlaysStarted(), 3);
    EXPECT_EQ(stopped, 3);
}

// Closing the window in the first play ends that play; the repetitions
// after it still run.
TEST_F(AnimPreviewTest, ClosingTheWindowEndsThePlayThatRunsAndTheNextRepetitionStarts) {
    const ANIMA animation = Crossing(3, 10, 20);
    TAnimPreviewForm& preview = form->EditTools().AnimForm().PreviewForm();
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (preview.PlaysStarted() == 1 && !closed) {
            closed = true;
            preview.close();
        }
    });
    watch.start(0);
    preview.show();
    preview.Play(animation);
    watch.stop();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.PlaysStarted(), 3);
}

// The animation window takes no command while its preview plays: it is
// disabled whole, the preview is not. A close of the animation window asked
// for then ends every repetition, and the window closes once the play has
// ended.
TEST_F(AnimPreviewTest, TheAnimationWindowWaitsForItsPreviewAndClosesAfterIt) {
    const ANIMA animation = Crossing(3, 1, 80);
    TAnimForm& anim = form->EditTools().AnimForm();
    TAnimPreviewForm& preview = anim.PreviewForm();
    anim.show();
    bool checked = false;
    int stopped = 0;
    PlayWatched(preview, animation, [&] {
        if (preview.PlaysStarted() == 1 && !checked) {
            checked = true;
            EXPECT_FALSE(anim.isEnabled());
            EXPECT_TRUE(preview.isEnabled());
            EXPECT_NE(winkit::TWindowWait::Running(anim), nullptr);
            anim.close();
            EXPECT_TRUE(anim.isVisible());
        } else if (checked) {
            // A play that goes on after the close ends by Escape.
            EscapeNewPlay(preview, stopped);
        }
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(preview.PlaysStarted(), 1);
    EXPECT_TRUE(anim.isEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(anim.isVisible());
}


// An animation imported from a .ZAN whose picture is damaged: Preview says
// "Wrong LOGO file format !" in a box in front of the preview that stays on
// top (the animation window behind it waits), and the box takes a click.
TEST_F(AnimPreviewTest, ThePreviewsErrorBoxOfADamagedImportedPictureIsInFrontAndTakesAClick) {
    InstallMessageBoxes(form.get());
    // A good picture, then its kind made one no picture has.
    ANIMA animation = Crossing(1, 10, 20);
    const std::string picture = animation.steps.front()->path;
    std::vector<uint8_t> bytes = ReadWholeFile(picture);
    ASSERT_GT(bytes.size(), 2u);
    bytes[0] = bytes[1] = 0xEE;
    WriteFileAtomic(picture, bytes);
    const std::string zan = fixture.folder + "DAMAGED.ZAN";
    EXPECT_TRUE(WriteAnimationFile(zan, animation).empty());
    ASSERT_TRUE(DeleteFile(picture));

    TAnimForm& anim = form->EditTools().AnimForm();
    TAnimPreviewForm& preview = anim.PreviewForm();
    // Every box that shows, looked at and clicked.
    QStringList texts, faults;
    int clicked = 0;
    QPointer<QMessageBox> last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last) return;
        last = box;
        texts << box->text();
        const bool steppedAside = !preview.isVisible() || !preview.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (!steppedAside && !winkit_test::IsOrIsOwnedBy(box, &preview))
            faults << box->text() + ": behind the preview";
        if (!box->isEnabled()) faults << box->text() + ": takes no input";
        QAbstractButton* ok = winkit_test::ButtonOfRole(*box, QMessageBox::AcceptRole);
        if (!ok) {
            faults << box->text() + ": no accepting button";
            box->done(0);
            return;
        }
        QTest::mouseClick(ok, Qt::LeftButton);
        if (!box->isVisible()) ++clicked;
    });
    watch.start(0);
    SetModalHook([&](QDialog& d) {
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        fixture.fileNames.push_back(zan);
        anim.ImportBtn()->click();
        anim.findChild<QAbstractButton*>("PreviewBtn")->click();
        d.hide();
        return static_cast<int>(QDialog::Rejected);
    });
    EAnimList& list = MessageDocument().animations;
    static_cast<void>(anim.EditAnimation(list, list.Add(std::make_unique<ANIMA>())));  // only the box it shows counts here
    watch.stop();
    EXPECT_FALSE(texts.filter("Wrong LOGO file format !").isEmpty()) << texts.join(" | ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
    EXPECT_EQ(clicked, texts.size()) << "a box took no click";
}

}  // namespace
