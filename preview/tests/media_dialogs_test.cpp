/*
 * Drives the open-media dialog's preview through its implementation object. It covers the delayed
 * preview once the selection rests, the turn-taking of a sign image's pictures, a video stopping
 * or looping, unknown files and folder changes, the loop and filter settings, closing, and the
 * browser handing a file to the play window. SetUp makes a fresh dialog on the fixture's program
 * folder and shows it. Select stands in for the cursor resting by calling UpdateNotify straight
 * after the selection change instead of waiting for the update timer.
 */
#include "preview/media_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "preview/media_browse_form.h"
#include "preview/tests/media_fixture.h"
#include "preview/video_play_form.h"
#include "preview/video_player.h"

namespace {

class MediaDialogTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        dialog = std::make_unique<TOpenMediaDialog>();
        dialog->setDirectory(QString::fromStdString(folder));
        dialog->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        dialog.reset();
        MediaTest::TearDown();
    }
    TMediaDialogImpl& Impl() { return dialog->Impl(); }
    // The cursor rests on a file: the preview follows at once.
    void Select(const std::string& path) {
        Impl().DoSelectionChange(QString::fromStdString(path));
        Impl().UpdateNotify();
    }
    std::unique_ptr<TOpenMediaDialog> dialog;
};

}  // namespace

TEST_F(MediaDialogTest, PreviewFollowsTheSelectionAfterItRests) {
    const std::string photo = Picture("photo.jpg", 40, 30);
    // The selection change alone only starts the 1500 ms update timer; until it fires the preview
    // is unsettled and the label disabled, so the test waits up to 60 s.
    Impl().DoSelectionChange(QString::fromStdString(photo));
    EXPECT_FALSE(Impl().Settled());
    EXPECT_FALSE(Impl().PictureLabel->isEnabled());
    EXPECT_EQ(Impl().updateTimer->interval(), 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Impl().Settled(); }, 60000));
    EXPECT_EQ(Impl().PictureLabel->text(), "Image : 40 : 30");
    EXPECT_TRUE(Impl().PaintPanel->hasPictures);
    // Pictures change once a second.
    EXPECT_EQ(Impl().playTimer->interval(), 1000);
    EXPECT_TRUE(Impl().playTimer->isActive());
}

TEST_F(MediaDialogTest, SignImagePicturesTakeTurnsUntilAnotherFileIsChosen) {
    const std::string logo = SignImage("three.CXT", {{10, 8}, {20, 4}, {6, 6}});
    Select(logo);
    // The size shown is the largest width and largest height among the pictures: 10x8, 20x4 and
    // 6x6 give 20 and 8.
    EXPECT_EQ(Impl().PictureLabel->text(), "Zol Image : 20 : 8");
    EXPECT_EQ(Impl().PaintPanel->pictures.size(), 3u);
    std::vector<QRgb> shown;
    // Picture k is filled with red 0x10 x (k + 1), so its pixel reads 0x100000, 0x200000 or
    // 0x300000 once the alpha byte is masked off; the fourth turn wraps back to the first.
    shown.push_back(Impl().PaintPanel->Shown().pixel(0, 0) & 0xFFFFFF);
    for (int i = 0; i < 3; ++i) {
        Impl().PlayerNotify();
        shown.push_back(Impl().PaintPanel->Shown().pixel(0, 0) & 0xFFFFFF);
    }
    EXPECT_EQ(shown, (std::vector<QRgb>{0x100000, 0x200000, 0x300000, 0x100000}));
    // Choosing the same file again resumes without reloading.
    Impl().playTimer->stop();
    // With the pictures emptied, finding them still empty after choosing the same file shows
    // nothing was read again.
    Impl().PaintPanel->pictures.clear();
    Select(logo);
    EXPECT_TRUE(Impl().playTimer->isActive());
    EXPECT_TRUE(Impl().PaintPanel->pictures.empty());
}

TEST_F(MediaDialogTest, VideoStopsOnItsLastFrameOrLoops) {
    const std::string clip = Video("dialog.avi", 96, 32, 25, 0.2);
    Select(clip);
    EXPECT_EQ(Impl().PictureLabel->text(), "Movie : 96 : 32");
    // 25 frames a second give a 40 ms play timer.
    EXPECT_EQ(Impl().playTimer->interval(), 40);
    const int frames = Impl().Player().GetFrameCount();
    ASSERT_GT(frames, 1);
    dialog->SetLoop(false);
    // One notify per frame plays the clip through; with looping off, the timer then stops on the
    // last frame.
    for (int i = 0; i < frames; ++i) Impl().PlayerNotify();
    EXPECT_FALSE(Impl().playTimer->isActive());
    EXPECT_EQ(Impl().Player().GetState(), 3);
    EXPECT_TRUE(Impl().PaintPanel->ShowsFrame());

    dialog->SetLoop(true);
    Impl().playTimer->start();
    // Reopened and with looping on, a full run of notifies wraps round to frame 0 and the timer
    // keeps running.
    Impl().Player().Open(clip);
    for (int i = 0; i < frames; ++i) Impl().PlayerNotify();
    EXPECT_TRUE(Impl().playTimer->isActive());
    EXPECT_EQ(Impl().Player().GetState(), 1);  // opened again: frame 0 next
    EXPECT_EQ(Impl().Player().CurrentFrame(), 0);
}

TEST_F(MediaDialogTest, UnknownFilesAndFolderChanges) {
    const std::string noise = folder + "noise.avi";
    // 3000 bytes of 'z' under a video name are not readable as any format.
    std::ofstream(noise) << std::string(3000, 'z');
    Select(noise);
    EXPECT_EQ(Impl().PictureLabel->text(), "Unknown Format");
    std::ofstream(folder + "bad.bmp") << "no picture";
    Select(folder + "bad.bmp");
    EXPECT_EQ(Impl().PictureLabel->text(), "Unknown Format");
    EXPECT_FALSE(Impl().PaintPanel->hasPictures);
    // A file that does not exist leaves no pictures either.
    Select(folder + "vanished.jpg");
    EXPECT_FALSE(Impl().PaintPanel->hasPictures);
    // A folder change clears the label and disables the Preview button.
    Impl().DoFolderChange();
    EXPECT_EQ(Impl().PictureLabel->text(), "");
    EXPECT_FALSE(Impl().PreviewButton->isEnabled());
}

TEST_F(MediaDialogTest, ShowPreviewSwitchesTheLoopBoxAndTheFilterIsTheCallers) {
    dialog->SetAutoShow(false);
    EXPECT_FALSE(Impl().LoopCheckBox->isEnabled());
    dialog->SetAutoShow(true);
    EXPECT_TRUE(Impl().LoopCheckBox->isEnabled());
    EXPECT_TRUE(dialog->GetLoop());
    EXPECT_EQ(dialog->nameFilters().value(0), "All media (*.wav *.mid *.avi)");
    // Filter entries come as description|pattern pairs with ';' between patterns; index 2 picks
    // the second pair, whose patterns Qt lists with spaces.
    dialog->SetFilter("Logo (*.cx4)|*.cx4|Video (*.avi;*.mpg)|*.avi;*.mpg");
    dialog->SetFilterIndex(2);
    EXPECT_EQ(dialog->selectedNameFilter(), "Video (*.avi *.mpg)");
}

TEST_F(MediaDialogTest, ClosingStopsThePreview) {
    Select(Video("dialog_close.avi", 96, 32, 25, 0.2));
    EXPECT_TRUE(Impl().playTimer->isActive());
    for (int i = 0; i < 3; ++i) Impl().PlayerNotify();
    Screenshot(*dialog, "open_media_dialog");
    // Rejecting the dialog stops the play timer and the player, which then reports state 0.
    dialog->reject();
    EXPECT_FALSE(Impl().playTimer->isActive());
    EXPECT_EQ(Impl().Player().GetState(), 0);
}

TEST_F(MediaDialogTest, BrowserPlaysADoubleClickedFileInThePlayWindow) {
    Picture("shown.jpg", 24, 12);
    TVideoPlayForm play;
    TMediaBrowseForm browser;
    browser.SetPlayForm(&play);
    ASSERT_TRUE(browser.NavigateToPath(folder));
    int n = -1;
    for (size_t i = 0; i < browser.Items().size(); ++i)
        if (browser.Items()[i].name == "shown.jpg") n = static_cast<int>(i);
    ASSERT_GE(n, 0);
    bool wasShown = false;
    // ActivateItem does not return until the play window closes, so a timer notes whether it is
    // visible and presses Escape to close it.
    QTimer::singleShot(100, &play, [&] {
        wasShown = play.isVisible();
        QTest::keyClick(&play, Qt::Key_Escape);
    });
    browser.ActivateItem(n);
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(play.Mode(), TVideoPlayForm::mdPictures);
    // The play window shows the picture at its own 24x12 size.
    EXPECT_EQ(play.Image->size(), QSize(24, 12));
}
