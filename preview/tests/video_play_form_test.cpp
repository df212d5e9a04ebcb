/*
 * Checks the preview window and its helpers: the frame-interval and file-kind rules, video play
 * through Play, sign-image and picture loading, the progress form and screenshots. Play runs a
 * modal loop, so PlayUntilStopped sets up a polling timer first; that timer runs the checks from
 * inside the loop and then presses Esc to close the form. The picture test does not wait for the
 * form's timer. It calls TimerTimer by hand, so it can check each picture in turn.
 */
#include "preview/video_play_form.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>

#include "preview/media_files.h"
#include "preview/progress_form.h"
#include "preview/tests/media_fixture.h"
#include "preview/video_player.h"

#include <QProgressBar>

namespace {

using VideoPlayFormTest = MediaTest;

// Runs Play and, inside its modal loop, waits until the timer stops (or 10
// s pass), then looks and presses Esc.
template <typename Look>
bool PlayUntilStopped(TVideoPlayForm& form, const std::string& path, Look look) {
    // looked keeps the look to a single run, because the poll goes on firing until the Esc key
    // press takes effect.
    bool looked = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!form.isVisible() || looked) return;
        // Waits while the form's timer still runs, but only until 10000 ms have passed since the
        // start, so a stalled play still gets checked and closed.
        if (form.Timer->isActive() && clock.elapsed() < 10000) return;
        looked = true;
        look();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    poll.start(20);
    const bool shown = form.Play(path);
    // Both must hold: Play reports whether the file was shown, and looked is false if the form
    // closed before the checks ran.
    return shown && looked;
}

}  // namespace

// FrameInterval is 1000 divided by the rate, truncated: 25 gives 40 and 30 gives 33. Zero or
// negative rates give the default, and 5000 gives 1 rather than 0. The file-kind checks ignore the
// case of the extension.
TEST(MediaFiles, FrameIntervalsAndKinds) {
    EXPECT_EQ(FrameInterval(25), 40);
    EXPECT_EQ(FrameInterval(30), 33);
    EXPECT_EQ(FrameInterval(0), kDefaultFrameInterval);
    EXPECT_EQ(FrameInterval(-3), kDefaultFrameInterval);
    EXPECT_EQ(FrameInterval(5000), 1);
    EXPECT_TRUE(IsLogoFile("a.cxr4"));
    EXPECT_TRUE(IsLogoFile("a.CRGB"));
    EXPECT_FALSE(IsLogoFile("a.cx"));
    EXPECT_TRUE(IsVideoFile("a.krm"));
    EXPECT_TRUE(IsVideoFile("a.MPEG"));
    EXPECT_FALSE(IsVideoFile("a.mp4"));
    EXPECT_TRUE(IsPictureFile("a.Jpeg"));
    EXPECT_FALSE(IsPictureFile("a.png"));
}

TEST_F(VideoPlayFormTest, TwentyFiveFramesASecondPlayWithAFortyMillisecondTimerToTheLastFrame) {
    const std::string clip = Video("play25.avi", 96, 32, 25, 0.4);
    TVideoPlayForm form;
    EXPECT_EQ(form.windowTitle(), "Media Preview");
    int interval = 0;
    // The checks run once the clip has ended. A 0.4 s clip at 25 fps is 10 frames, so the player
    // must report state 3 with the current frame equal to the frame count.
    ASSERT_TRUE(PlayUntilStopped(form, clip, [&] {
        interval = form.Timer->interval();
        EXPECT_EQ(form.Image->size(), QSize(96, 32));
        EXPECT_EQ(form.Player().GetState(), 3);
        EXPECT_EQ(form.Player().CurrentFrame(), form.Player().GetFrameCount());
    }));
    EXPECT_EQ(interval, 40);
    EXPECT_EQ(form.Mode(), TVideoPlayForm::mdVideo);
    // The last frame stays: ffmpeg's test picture is not black.
    EXPECT_NE(form.Canvas().pixel(48, 16) & 0xFFFFFF, 0u);
}

TEST_F(VideoPlayFormTest, SignImageFileShowsEachPictureOnceAtTheLargestSize) {
    // The canvas takes the widest width (20) and the tallest height (16) of the five pictures,
    // which is not the size of any single picture.
    const std::string file = SignImage("five.CXT", {{10, 8}, {20, 4}, {12, 16}, {8, 8}, {16, 12}});
    TVideoPlayForm form;
    ASSERT_TRUE(form.Load(file));
    EXPECT_EQ(form.Mode(), TVideoPlayForm::mdPictures);
    EXPECT_EQ(form.PictureCount(), 5);
    EXPECT_EQ(form.Image->size(), QSize(20, 16));
    EXPECT_EQ(form.Timer->interval(), 1000);
    EXPECT_EQ(form.PictureCounter(), 1);
    // Each picture on a cleared canvas: the whole canvas is the picture, at
    // its own size from the top left, and black around it.
    const std::vector<std::pair<int, int>> sizes = {{10, 8}, {20, 4}, {12, 16}, {8, 8}, {16, 12}};
    for (int i = 1; i <= 5; ++i) {
        if (i > 1) form.TimerTimer();
        EXPECT_EQ(form.PictureCounter(), i);
        const QImage& canvas = form.Canvas();
        const auto [w, h] = sizes[static_cast<size_t>(i - 1)];
        int wrong = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                // Picture i is red 0x10 times i in the red byte, so picture 3 is 0x300000. Every
                // pixel outside its w x h corner must be black.
                const QRgb expected = x < w && y < h ? 0x10u * static_cast<QRgb>(i) << 16 : 0u;
                if ((canvas.pixel(x, y) & 0xFFFFFF) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "picture " << i;
    }
    // Restarts the timer so the test can see that the step past the last picture stops it.
    form.Timer->start();
    form.TimerTimer();  // past the fifth: the timer stops, the fifth stays
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_EQ(form.PictureCounter(), 5);
    EXPECT_EQ(form.Canvas().pixel(0, 0) & 0xFFFFFF, 0x500000u);  // picture 5: red 0x50
}

TEST_F(VideoPlayFormTest, PictureTakesItsSizeAndOtherFilesAreNotShown) {
    TVideoPlayForm form;
    ASSERT_TRUE(form.Load(Picture("photo.jpg", 40, 30)));
    EXPECT_EQ(form.Image->size(), QSize(40, 30));
    // A missing file, a .png picture and an unreadable file are each refused, and the form is left
    // with no mode.
    EXPECT_FALSE(form.Load(folder + "missing.avi"));
    EXPECT_FALSE(form.Load(Picture("photo.png", 4, 4)));
    EXPECT_FALSE(form.Play(folder + "broken.bmp"));
    EXPECT_EQ(form.Mode(), TVideoPlayForm::mdNone);
}

TEST_F(VideoPlayFormTest, ProgressFormShowsTextAndPosition) {
    TProgressForm progress;
    EXPECT_EQ(progress.windowTitle(), "Progress");
    progress.Start("Reload Animations");
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.Label1->text(), "Reload Animations");
    EXPECT_EQ(progress.ProgressBar->value(), 0);
    progress.SetPosition(40);
    EXPECT_EQ(progress.ProgressBar->value(), 40);
    // Positions above 100 are clamped to 100.
    progress.SetPosition(140);
    EXPECT_EQ(progress.ProgressBar->value(), 100);
    Screenshot(progress, "progress_form");
    progress.hide();
}

TEST_F(VideoPlayFormTest, Screenshot) {
    TVideoPlayForm form;
    ASSERT_TRUE(form.Load(Video("shot.avi", 160, 64, 25, 1)));
    form.TimerTimer();
    Screenshot(form, "video_play_form");
}
