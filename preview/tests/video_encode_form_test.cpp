/*
 * Drives the video encoding dialog through its modal Execute. The MediaTest fixture supplies the
 * program folder, the Video and Picture sample makers, and the answers, questions and messages
 * lists through which the dialog's questions are answered and its reports collected. The Execute
 * helper queues a step to run once the modal loop starts, then closes the window through BitBtn2
 * unless it is gone or still converting. The tests cover which format and output name a source
 * gets, when an earlier output is kept or replaced, the error paths, and cancelling in the middle
 * of a conversion. They also cover how the opening window and the dialog's own controls are
 * blocked while an encoder runs, and the KRM and CXT outputs.
 */
#include "preview/video_encode_form.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "base/file_util.h"
#include "graphicmaker/krm_file.h"
#include "model/logo_file.h"
#include "preview/tests/media_fixture.h"
#include "preview/video_player.h"
#include "winkit/tests/dialog_wait_walk.h"
#include "winkit/window_wait.h"

namespace {

class VideoEncodeFormTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // SignWidth 96 and SignLines 2 of RowHeight 8 give a 96 x 16 sign, the size the converted
        // outputs are checked against.
        ProgramData().SignWidth = 96;
        ProgramData().SignLines = 2;
        ProgramData().RowHeight = 8;
        // Built after the sign size is set, and destroyed in TearDown before the fixture's own
        // teardown.
        form = std::make_unique<TVideoEncodeForm>();
    }
    void TearDown() override {
        form.reset();
        MediaTest::TearDown();
    }
    // Runs Execute; inside the modal loop, step runs once the window shows.
    bool Execute(const std::string& source, int w, int h, std::function<void()> step) {
        // A zero-delay single shot fires only once Execute's modal loop runs; with form as its
        // context, the callback is dropped if the form is destroyed first.
        QTimer::singleShot(0, form.get(), [this, step] {
            if (step) step();
            // Pressed only when the window is still visible and idle, so a step that already ended
            // the dialog, or a conversion still running, is left alone.
            if (form->isVisible() && !form->Busy()) form->BitBtn2->click();
        });
        return form->Execute(source, w, h);
    }
    std::unique_ptr<TVideoEncodeForm> form;
};

// Leaves a three-byte file whose content "old" later shows whether it was replaced.
void Touch(const std::string& path) { std::ofstream(path) << "old"; }

}  // namespace

TEST_F(VideoEncodeFormTest, OffersFormatsByTheSourceKind) {
    EXPECT_EQ(form->windowTitle(), "Encode Video");
    EXPECT_TRUE(DirectoryExists(folder + "Convert"));
    struct Case {
        const char* source;
        // A pointer to member, so each case names the radio button that must start out checked.
        QRadioButton* TVideoEncodeForm::*checked;
        const char* output;
    } cases[] = {
        {"clip.mp4", &TVideoEncodeForm::H264, "H264_clip.AVI"},
        {"clip.KRM", &TVideoEncodeForm::KRM, "H264_clip.KRM"},
        {"photo.jpeg", &TVideoEncodeForm::CXT, "photo.CXT"},
    };
    for (const Case& c : cases) {
        const std::string source = folder + c.source;
        // Each case only looks at the window and then closes it, so Execute returns false.
        EXPECT_FALSE(Execute(source, 320, 240, [&] {
            EXPECT_TRUE((form.get()->*c.checked)->isChecked()) << c.source;
            EXPECT_FALSE((form.get()->*c.checked)->isHidden()) << c.source;
            // Label1 shows the source with the size passed to Execute, and Label2 shows the path
            // under the Convert folder.
            EXPECT_EQ(form->Label1->text().toStdString(), "Source: " + source + "  (320x240)");
            EXPECT_EQ(form->Label2->text().toStdString(), "Output: " + folder + "Convert/" + c.output);
            EXPECT_EQ(form->FilterCombo->currentText(), "None");
        }));
    }
    // An ordinary video offers Mpeg2 but hides CXT, and switching the format renames the output at
    // once.
    EXPECT_FALSE(Execute(folder + "clip.mp4", 320, 240, [&] {
        EXPECT_FALSE(form->Mpeg2->isHidden());
        EXPECT_TRUE(form->CXT->isHidden());
        form->Mpeg2->click();
        EXPECT_EQ(form->OutputPath(), folder + "Convert/MPEG2_clip.MPG");
    }));
}

TEST_F(VideoEncodeFormTest, OldOutputStaysUntilConvertAndALockedOneGetsTheNextName) {
    const std::string old = folder + "Convert/H264_clip.AVI";
    Touch(old);
    EXPECT_FALSE(Execute(folder + "clip.mp4", 320, 240, [&] {
        EXPECT_EQ(form->OutputPath(), old);
        EXPECT_TRUE(FileExists(old));  // not deleted by opening the dialog
    }));
    EXPECT_TRUE(FileExists(old));

    const std::string mpeg = folder + "Convert/MPEG2_clip.MPG";
    Touch(mpeg);
    // An exclusive flock on the MPEG2 output makes the dialog treat it as locked and move on to
    // the next numbered name.
    const int fd = ::open(mpeg.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(Execute(folder + "clip.mp4", 320, 240, [&] {
        // The lock is checked when the format is chosen, and Label2 follows the new name.
        form->Mpeg2->click();
        EXPECT_EQ(form->OutputPath(), folder + "Convert/MPEG2_clip_1.MPG");
        EXPECT_EQ(form->Label2->text().toStdString(), "Output: " + folder + "Convert/MPEG2_clip_1.MPG");
    }));
    ::close(fd);
}

TEST_F(VideoEncodeFormTest, ConvertsToTheSignsSizeAndReportsDone) {
    // FitFrameSize is left checked, as the dialog opens, so the output is fitted to the 96 x 16
    // sign rather than the 160 x 120 source.
    const std::string source = Video("enc_form.avi", 160, 120, 25, 1, "-c:v mpeg4");
    const std::string old = folder + "Convert/H264_enc_form.AVI";
    Touch(old);
    // An earlier output is replaced only when the operator agrees: No keeps
    // it and the window open.
    answers.push_back(TReportAnswer::No);
    EXPECT_FALSE(Execute(source, 160, 120, [&] { form->BtnConvert->click(); }));
    // No leaves the earlier file byte for byte and reports nothing.
    EXPECT_EQ(ReadWholeFile(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(messages.empty());
    answers.push_back(TReportAnswer::Yes);
    ASSERT_TRUE(Execute(source, 160, 120, [&] { form->BtnConvert->click(); }));
    // One replace question was asked per press of Convert.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(messages, std::vector<std::string>{"INFO: Done!"});
    EXPECT_EQ(form->OutputPath(), old);
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(form->OutputPath()), 0);  // the old file was replaced
    EXPECT_EQ(player.width, 96);
    EXPECT_EQ(player.height, 16);
    EXPECT_EQ(player.codecId, 28);
}

// An earlier output that is a symbolic link: Yes to "replace?" converts
// into the file the link leads to, and the link stays a link.
TEST_F(VideoEncodeFormTest, AnOutputThatIsALinkIsWrittenWhereItLeads) {
    const std::string source = Video("enc_link.avi", 160, 120, 25, 1, "-c:v mpeg4");
    EXPECT_TRUE(ForceDirectories(folder + "real"));
    const std::string real = folder + "real/KEPT.AVI", link = folder + "Convert/H264_enc_link.AVI";
    Touch(real);
    // The link leads from the expected output name to a file outside the Convert folder.
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    answers.push_back(TReportAnswer::Yes);
    ASSERT_TRUE(Execute(source, 160, 120, [&] { form->BtnConvert->click(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"INFO: Done!"});
    struct stat st {};
    // lstat does not follow the link, so S_ISLNK shows that the link itself was not replaced by a
    // regular file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    TFFmpegVideoPlayer player;
    // The converted video is read back through the real file.
    ASSERT_EQ(player.Open(real), 0);
    EXPECT_EQ(player.width, 96);
}

TEST_F(VideoEncodeFormTest, ASourceWithoutWidthIsRefusedWithoutRunningTheEncoder) {
    const std::string source = folder + "clip.mp4";
    const std::string old = folder + "Convert/H264_clip.AVI";
    Touch(old);
    EXPECT_FALSE(Execute(source, 0, 0, [&] {
        // Unchecked, the dialog uses the 0 x 0 size it was given instead of the sign's size, and
        // it refuses that size.
        form->FitFrameSize->setChecked(false);
        form->BtnConvert->click();
    }));
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: Convert Error !"});
    EXPECT_TRUE(FileExists(old));  // nothing started, nothing deleted
}

TEST_F(VideoEncodeFormTest, AnUnreadableSourceIsAConvertError) {
    const std::string source = folder + "noise.avi";
    // 5000 bytes of text that no decoder reads as video.
    std::ofstream(source) << std::string(5000, 'x');
    EXPECT_FALSE(Execute(source, 320, 240, [&] { form->BtnConvert->click(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: Convert Error !"});
    // A failed conversion leaves no output behind when none was there before.
    EXPECT_FALSE(FileExists(folder + "Convert/H264_noise.AVI"));
    // An earlier output the operator agreed to replace stays as it was when
    // the conversion fails.
    const std::string old = folder + "Convert/H264_noise.AVI";
    Touch(old);
    messages.clear();
    // Yes only allows the replacement; the old bytes must still be there after the failure.
    answers.push_back(TReportAnswer::Yes);
    EXPECT_FALSE(Execute(source, 320, 240, [&] { form->BtnConvert->click(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: Convert Error !"});
    EXPECT_EQ(ReadWholeFile(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(VideoEncodeFormTest, CancelDuringConversionAsksAndLeavesTheWindowOpen) {
    const std::string source = Video("enc_cancel.avi", 640, 480, 25, 20, "-c:v mpeg4");
    // Answers are taken in order: the first cancel question gets No and the second gets Yes.
    answers = {TReportAnswer::No, TReportAnswer::Yes};
    bool stillOpen = false;
    EXPECT_FALSE(Execute(source, 640, 480, [&] {
        // Cancel is pressed twice while the encoder runs: No, then Yes.
        int clicks = 0;
        // The timer lives inside the step and must fire while BtnConvert's click is still running,
        // which the test relies on the conversion processing events for.
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            // At most two presses, and only while busy, so the closing press made by the Execute
            // helper is not counted.
            if (form->Busy() && clicks < 2) {
                ++clicks;
                form->BitBtn2->click();
            }
        });
        cancel.start(300);
        // Unchecked, the 640 x 480 source size is kept rather than the small sign size.
        form->FitFrameSize->setChecked(false);
        form->BtnConvert->click();
        // Read right after the click returns: the cancelled conversion must leave the window open,
        // idle and ready to convert again.
        stillOpen = form->isVisible() && !form->Busy() && form->BtnConvert->isEnabled();
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(questions, (std::vector<std::string>{"SYSTEM: Do you want to cancel this operation?",
                                                   "SYSTEM: Do you want to cancel this operation?"}));
    // A cancelled conversion reports neither Done nor an error.
    EXPECT_TRUE(messages.empty());
}

// The window that opened the encoder takes no command while a conversion
// runs, and its close is refused then, saying why; the encoder's Cancel
// still ends the conversion.
TEST_F(VideoEncodeFormTest, TheOpeningWindowWaitsForTheConversion) {
    const std::string source = Video("enc_owner.avi", 640, 480, 25, 20, "-c:v mpeg4");
    QWidget owner;
    owner.show();
    // Parented to owner, so the dialog can block that window during a conversion.
    form = std::make_unique<TVideoEncodeForm>(&owner);
    answers = {TReportAnswer::Yes};
    bool ownerDisabled = false, waitRunning = false, ownerClosed = true;
    QString titleDuring;
    EXPECT_FALSE(Execute(source, 640, 480, [&] {
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            // The checks run once, while the encoder is busy and before the cancel question has
            // been asked.
            if (!form->Busy() || !questions.empty()) return;
            ownerDisabled = !owner.isEnabled();
            waitRunning = winkit::TWindowWait::Running(owner) != nullptr;
            // close() returns false when the close is refused.
            ownerClosed = owner.close();
            titleDuring = form->windowTitle();
            // Cancel is answered Yes, which ends the conversion.
            form->BitBtn2->click();
        });
        during.start(300);
        form->FitFrameSize->setChecked(false);
        form->BtnConvert->click();
    }));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(waitRunning);
    EXPECT_FALSE(ownerClosed);
    // The title says why the close was refused while the conversion ran; it is restored
    // afterwards.
    EXPECT_EQ(titleDuring, "Encode Video - cancel the conversion before closing");
    EXPECT_EQ(questions, std::vector<std::string>{"SYSTEM: Do you want to cancel this operation?"});
    EXPECT_TRUE(owner.isVisible());
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(form->windowTitle(), "Encode Video");
    // The dialog is a child of the owner held on the stack; releasing it here keeps owner's
    // destructor from deleting a widget the unique_ptr still holds.
    form.reset();
}

// Every wait the converter's buttons start, found by pressing each of them
// in the converter as the window behind it opens it, with an encoder that
// runs until the walk has tried its wait: the window behind takes no
// command, no timer, second start or close.
TEST_F(VideoEncodeFormTest, EveryWaitOfItsButtonsTakesNothing) {
    const std::string source = Video("enc_walk.avi", 640, 480, 25, 20, "-c:v mpeg4");
    const std::string encoder = folder + "mencoder";
    // The fake encoder polls every tenth of a second for a relative file named released, giving up
    // after 600 rounds, so a run lasts until the walk releases it.
    const std::string script = "#!/bin/sh\nn=0\nwhile [ ! -e released ] && [ $n -lt 600 ]; do "
                               "sleep 0.1; n=$((n+1)); done\n";
    // Written as mencoder into the program folder, where the encoder lookup picks it up in
    // preference to ffmpeg.
    WriteFileAtomic(encoder, script.data(), script.size());
    // owner_all makes the script executable.
    std::filesystem::permissions(encoder, std::filesystem::perms::owner_all);
    QWidget owner;
    owner.show();
    form = std::make_unique<TVideoEncodeForm>(&owner);
    form->FitFrameSize->setChecked(false);
    {
        wait_walk::TDialogWalk walk(owner);
        // BitBtn2 is the one control allowed to act during a wait.
        walk.usableDuringWait = {"BitBtn2"};
        // hold and release remove and create the file the fake encoder is waiting for.
        walk.hold = [this] { std::filesystem::remove(folder + "released"); };
        walk.release = [this] { WriteFileAtomic(folder + "released", "", 0); };
        // Called directly rather than through the helper, so no timer closes the window.
        form->Execute(source, 640, 480);
        wait_walk::ExpectNoWaitTookAnything(walk);
        bool converted = false;
        // The walk must have reached the wait started by BtnConvert, or the check above would
        // prove nothing about the conversion.
        for (const wait_walk::TDialogWalk::TWait& wait : walk.waits)
            converted = converted || wait.where == "TVideoEncodeForm: BtnConvert";
        EXPECT_TRUE(converted) << "the conversion's wait was not reached";
    }
    form.reset();
}

// While a conversion runs only Cancel takes input: every other control of
// the window, clicked or keyed, changes nothing, and the output the caller
// reads afterwards is the file the conversion wrote.
TEST_F(VideoEncodeFormTest, DuringAConversionOnlyCancelTakesInput) {
    const std::string source = Video("enc_during.avi", 160, 120, 25, 1, "-c:v mpeg4");
    // An encoder that writes the source as its output once released.
    const std::string encoder = folder + "ffmpeg";
    // Like the fake above, this script waits for released; it then takes its last argument as the
    // output path and copies the source there, so the result is a readable video equal to the
    // source.
    const std::string script = "#!/bin/sh\nn=0\nwhile [ ! -e released ] && [ $n -lt 600 ]; do "
                               "sleep 0.1; n=$((n+1)); done\nfor a; do out=$a; done\ncp '" +
                               source + "' \"$out\"\n";
    WriteFileAtomic(encoder, script.data(), script.size());
    std::filesystem::permissions(encoder, std::filesystem::perms::owner_all);
    QWidget owner;
    owner.show();
    form = std::make_unique<TVideoEncodeForm>(&owner);
    const std::string written = folder + "Convert/H264_enc_during.AVI";
    std::vector<std::string> usable, tried;
    std::string outputDuring;
    bool h264During = false, fitDuring = false;
    int filterDuring = -1;
    ASSERT_TRUE(Execute(source, 160, 120, [&] {
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            // Runs once: tried is filled on the first busy tick.
            if (!form->Busy() || !tried.empty()) return;
            // Lists the controls other than BitBtn2 that are still usable, before anything is
            // pressed.
            usable = wait_walk::UsableControls(*form, {"BitBtn2"});
            for (QWidget* w : form->findChildren<QWidget*>()) {
                // Cancel, hidden widgets and anything that is not a control are skipped; every
                // other control gets a click, then Space and Down.
                if (w == form->BitBtn2 || !w->isVisible() || !wait_walk::IsControl(*w)) continue;
                tried.push_back(w->objectName().toStdString());
                QTest::mouseClick(w, Qt::LeftButton);
                for (Qt::Key key : {Qt::Key_Space, Qt::Key_Down}) QTest::keyClick(w, key);
                // A combo box opened by the keys would otherwise keep its popup open.
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            }
            // The state read here must match the state before the presses: H264, filter index 0,
            // FitFrameSize checked, and the same output path.
            outputDuring = form->OutputPath();
            h264During = form->H264->isChecked();
            filterDuring = form->FilterCombo->currentIndex();
            fitDuring = form->FitFrameSize->isChecked();
            // The encoder is released only after the presses, so all of them land while the form
            // is busy.
            WriteFileAtomic(folder + "released", "", 0);
        });
        during.start(50);
        form->BtnConvert->click();
    }));
    // The streamed message is evaluated only when the expectation fails, that is, when usable is
    // not empty.
    EXPECT_TRUE(usable.empty()) << "a user can still use " << usable.front();
    // The order is the one in which findChildren returned the visible controls.
    EXPECT_EQ(tried, (std::vector<std::string>{"FilterCombo", "FitFrameSize", "H264", "Mpeg2", "BtnConvert"}));
    EXPECT_EQ(outputDuring, written);
    EXPECT_TRUE(h264During);
    EXPECT_EQ(filterDuring, 0);
    EXPECT_TRUE(fitDuring);
    EXPECT_EQ(messages, std::vector<std::string>{"INFO: Done!"});
    EXPECT_EQ(form->OutputPath(), written);
    EXPECT_EQ(form->Label2->text().toStdString(), "Output: " + written);
    // The fake encoder copied the source, so the output equals it byte for byte.
    EXPECT_EQ(ReadWholeFile(written), ReadWholeFile(source));
    // The Mpeg2 press during the run did not switch the format.
    EXPECT_FALSE(FileExists(folder + "Convert/MPEG2_enc_during.MPG"));
    // The window's controls take input again once the conversion has ended.
    EXPECT_TRUE(form->Mpeg2->isEnabled() && form->FilterCombo->isEnabled() && form->BtnConvert->isEnabled());
    form.reset();
}

TEST_F(VideoEncodeFormTest, KrmSourceGivesAScrambledKrm) {
    const std::string clip = Video("enc_krm.avi", 96, 32, 25, 1, "-c:v mpeg4");
    const std::string source = folder + "movie.krm";
    // WriteScrambledVideoFile turns the clip into a KRM source.
    WriteScrambledVideoFile(clip, source);
    ASSERT_TRUE(Execute(source, 96, 32, [&] { form->BtnConvert->click(); }));
    // A KRM source keeps the KRM extension and gets the H264 prefix.
    EXPECT_EQ(form->OutputPath(), folder + "Convert/H264_movie.KRM");
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(form->OutputPath()), 0);
    EXPECT_EQ(player.kind, 1);
    EXPECT_EQ(player.codecId, 28);
}

TEST_F(VideoEncodeFormTest, PictureConvertsToCxtWithAndWithoutTheWindow) {
    const std::string photo = Picture("photo.jpg", 100, 50);
    // Without the window nobody is asked: another picture of the name is
    // kept, and the same picture again is not made twice.
    const std::string theirs = folder + "Convert/photo.CXT";
    Touch(theirs);
    // Without the window, ConvertToCxt asks nothing and returns 0 on success.
    ASSERT_EQ(form->ConvertToCxt(photo, 40, 20), 0);
    // photo.CXT holds other bytes, so the new picture takes photo_1.CXT.
    EXPECT_EQ(form->OutputPath(), folder + "Convert/photo_1.CXT");
    // The second run makes the same bytes, which already sit in photo_1.CXT, so that name is
    // reused and no photo_2 appears.
    ASSERT_EQ(form->ConvertToCxt(photo, 40, 20), 0);
    EXPECT_EQ(form->OutputPath(), folder + "Convert/photo_1.CXT");
    EXPECT_FALSE(FileExists(folder + "Convert/photo_2.CXT"));
    EXPECT_EQ(ReadWholeFile(theirs), (std::vector<uint8_t>{'o', 'l', 'd'}));
    static_cast<void>(DeleteFile(theirs));
    static_cast<void>(DeleteFile(form->OutputPath()));
    // With both files removed, the plain name is free again.
    ASSERT_EQ(form->ConvertToCxt(photo, 40, 20), 0);
    EXPECT_EQ(form->OutputPath(), folder + "Convert/photo.CXT");
    {
        ELogoFile file(form->OutputPath());
        ASSERT_EQ(file.status, lfOk);
        EXPECT_EQ(file.pictureCount, 1);
    }
    EXPECT_TRUE(messages.empty());
    const std::vector<uint8_t> made = ReadWholeFile(form->OutputPath());
    // 256 x 256 is refused with an error message and a non-zero result.
    EXPECT_NE(form->ConvertToCxt(photo, 256, 256), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: The picture size is too big for CXT format...."});
    EXPECT_EQ(ReadWholeFile(folder + "Convert/photo.CXT"), made) << "a failed conversion deletes nothing";
    size_t files = 0;
    // Only photo.CXT remains, so the failed attempt left no working file.
    for (const auto& e : std::filesystem::directory_iterator(folder + "Convert")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file stays";
    messages.clear();
    // In the window: the sign's size, rounded for the encoder (96 x 16),
    // over the earlier picture when it is there, as the operator agrees.
    answers.push_back(TReportAnswer::Yes);
    // In the window the picture is converted at the sign's size, and Yes replaces the earlier
    // photo.CXT.
    ASSERT_TRUE(Execute(photo, 100, 50, [&] { form->BtnConvert->click(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"INFO: Done!"});
    ELogoFile file(form->OutputPath());
    ASSERT_EQ(file.status, lfOk);
    // UsePictureByNumber(0) selects the first picture, whose bitmap must be 96 x 16.
    const TBitmap* p = file.GetPictureBitmap(file.UsePictureByNumber(0));
    EXPECT_EQ(p->Width(), 96);
    EXPECT_EQ(p->Height(), 16);
}

TEST_F(VideoEncodeFormTest, Screenshot) {
    // Saves an image of the dialog as it is shown; nothing is asserted.
    Execute(folder + "clip.mp4", 320, 240, [&] { Screenshot(*form, "video_encode_form"); });
}
