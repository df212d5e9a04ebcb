/*
 * Tests TFFmpegVideoPlayer on clips that the ffmpeg tool makes at test time. It covers stream
 * values after Open, the states the player reports, frame numbers that wrap around the frame
 * count, scrambled .krm files, and finding relative names beside the message or in the program
 * folder. It also covers reduction to the sign's colour mode, the factory the model uses and
 * damaged files. The states seen are 0 before opening, 1 when opened, 2 after a frame, 3 at the
 * end and -1 when refused. InOrder is the reference for frame contents: it reads frames one after
 * another from a fresh player, and numbered seeks are compared with it. The fixture saves and
 * restores the global ProgramData around each test, because Open reads it and writes errors into
 * it.
 */
#include "preview/video_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphicmaker/krm_file.h"
#include "model/back_logo_list.h"
#include "model/tests/damaged_input.h"
#include "model/program_data.h"
#include "preview/tests/video_samples.h"

namespace {

// The sign's H.264 kind: 2 s at 25 fps, constrained baseline, in AVI.
std::string H264Clip() {
    // 350 x 48 at 25 fps for 2 s gives the 50 frames the tests expect.
    return TVideoSamples::Shared().Make("clip.avi", 350, 48, 25, 2,
                                        "-c:v libx264 -profile:v baseline -pix_fmt yuv420p");
}

// Flattens the bitmap row by row from the top, so two bitmaps compare equal only when their sizes
// and every pixel match.
std::vector<uint32_t> Pixels(const JBitmap& b) {
    std::vector<uint32_t> p;
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) p.push_back(b.GetPixel(x, y));
    return p;
}

// Frame n, read from the start in order with GetFrame(-1).
std::vector<uint32_t> InOrder(const std::string& path, int n) {
    TFFmpegVideoPlayer player;
    EXPECT_EQ(player.Open(path), 0);
    const JBitmap* b = nullptr;
    // Each GetFrame(-1) returns the next frame, so n + 1 calls from a fresh open leave frame n.
    // Its pixels are copied while the player is still alive.
    for (int i = 0; i <= n; ++i) b = &player.GetFrame(-1);
    return Pixels(*b);
}

class ComposerVideoPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(H264Clip().empty()) << "the ffmpeg command-line tool makes the sample videos";
        saved_ = ProgramData();
        ProgramData().MessageFileErrors.clear();
        // 255 is the mode the plain reference frames are read in; the colour test compares modes
        // 252 and 249 against them.
        ProgramData().SignColorMode = 255;
    }
    void TearDown() override { ProgramData() = saved_; }
    TProgramData saved_;
};

TEST_F(ComposerVideoPlayer, OpensH264WithItsStreamValues) {
    TFFmpegVideoPlayer player;
    EXPECT_EQ(player.GetState(), 0);
    ASSERT_EQ(player.Open(H264Clip()), 0);
    EXPECT_EQ(player.GetState(), 1);
    EXPECT_EQ(player.GetFrameCount(), 50);
    EXPECT_EQ(player.GetFrameRate(), 25);
    EXPECT_EQ(player.codecId, 28);
    EXPECT_EQ(player.codecProfile, 578);  // constrained baseline
    EXPECT_EQ(player.width, 350);
    EXPECT_EQ(player.height, 48);
    EXPECT_EQ(player.kind, 0);
    EXPECT_EQ(player.fileName, H264Clip());
    // Decoding the first frame moves the state from 1 to 2. More than half of the pixels must be
    // non-zero.
    const JBitmap& b = player.GetFrame(0);
    EXPECT_EQ(b.Width(), 350);
    EXPECT_EQ(player.GetState(), 2);
    int lit = 0;
    for (uint32_t p : Pixels(b)) lit += p != 0;
    EXPECT_GT(lit, 350 * 48 / 2);
    // Close clears the frame count, the codec and the file name.
    player.Close();
    EXPECT_EQ(player.GetFrameCount(), 0);
    EXPECT_EQ(player.codecId, 0);
    EXPECT_TRUE(player.fileName.empty());
}

TEST_F(ComposerVideoPlayer, FramesWrapAroundTheFrameCount) {
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(H264Clip()), 0);
    // Frame 2 asked for by number must match the third frame read in order, and must differ from
    // the fourth.
    const std::vector<uint32_t> second = Pixels(player.GetFrame(2));
    EXPECT_EQ(second, InOrder(H264Clip(), 2));
    EXPECT_NE(second, InOrder(H264Clip(), 3));
    player.GetFrame(7);
    // Even after a jump to frame 7, FrameCount + 2 (52) wraps to frame 2. CurrentFrame then
    // reports 3, one past the frame returned.
    EXPECT_EQ(Pixels(player.GetFrame(player.GetFrameCount() + 2)), second);
    EXPECT_EQ(player.CurrentFrame(), 3);
}

TEST_F(ComposerVideoPlayer, TheEndKeepsTheLastPictureAndState3) {
    const std::string path = TVideoSamples::Shared().Make("short.avi", 64, 16, 25, 0.4, "-c:v mpeg4");
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(path), 0);
    // 0.4 s at 25 fps is 10 frames, so nine reads leave the last frame still to come.
    ASSERT_EQ(player.GetFrameCount(), 10);
    std::vector<uint32_t> last;
    for (int i = 0; i < 9; ++i) player.GetFrame(-1);
    EXPECT_EQ(player.GetState(), 2);
    // The tenth read returns the last frame and sets state 3. Reading on repeats that picture
    // instead of failing.
    last = Pixels(player.GetFrame(-1));
    EXPECT_EQ(player.GetState(), 3);
    EXPECT_EQ(Pixels(player.GetFrame(-1)), last);
    EXPECT_EQ(player.GetState(), 3);
    // A numbered frame seeks back and plays on.
    player.GetFrame(0);
    EXPECT_EQ(player.GetState(), 2);
}

TEST_F(ComposerVideoPlayer, LowerCaseKrmIsTheScrambledKind) {
    const TVideoSamples& s = TVideoSamples::Shared();
    // The scrambled copy is written under a lower-case and an upper-case name. Both must open as
    // kind 1 and decode to the same pixels as the plain clip.
    WriteScrambledVideoFile(H264Clip(), s.File("clip.krm"));
    WriteScrambledVideoFile(H264Clip(), s.File("CLIP.KRM"));
    for (const char* name : {"clip.krm", "CLIP.KRM"}) {
        TFFmpegVideoPlayer player;
        ASSERT_EQ(player.Open(s.File(name)), 0) << name;
        EXPECT_EQ(player.kind, 1);
        EXPECT_EQ(player.GetFrameCount(), 50);
        EXPECT_EQ(Pixels(player.GetFrame(3)), InOrder(H264Clip(), 3)) << name;
    }
    // The same scrambled bytes under another extension are not a video.
    std::filesystem::copy_file(s.File("clip.krm"), s.File("scrambled.avi"),
                               std::filesystem::copy_options::overwrite_existing);
    TFFmpegVideoPlayer player;
    // The extension decides the kind, so these bytes are not unscrambled and Open refuses them
    // with state -1.
    EXPECT_EQ(player.Open(s.File("scrambled.avi")), -1);
    EXPECT_EQ(player.GetState(), -1);
    EXPECT_EQ(player.kind, 0);
}

TEST_F(ComposerVideoPlayer, Mpeg2FramesAreCounted) {
    const std::string path = TVideoSamples::Shared().Make("clip.mpg", 96, 32, 25, 1, "-c:v mpeg2video");
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(path), 0);
    EXPECT_EQ(player.codecId, 2);
    // 1 s of MPEG-2 at 25 fps must count 25 frames.
    EXPECT_EQ(player.GetFrameCount(), 25);
    EXPECT_EQ(Pixels(player.GetFrame(0)), InOrder(path, 0));
}

TEST_F(ComposerVideoPlayer, FilesAreLookedForBesideTheMessage) {
    const TVideoSamples& s = TVideoSamples::Shared();
    TFFmpegVideoPlayer player;
    ProgramData().ProgramFolder = "/nonexistent/program/";
    ProgramData().CurrentFileName = s.File("message.S8B");
    // Only the file name of the Windows path is used. The clip is found in the message file's
    // folder, even though the program folder does not exist.
    EXPECT_EQ(player.Open("C:\\Videos\\clip.avi"), 0);
    EXPECT_EQ(player.GetFrameCount(), 50);
    EXPECT_EQ(ProgramData().MessageFileErrors, "");

    ProgramData().CurrentFileName = "/nonexistent/message/m.S8B";
    // When neither folder has the file, Open returns -1 but the state stays 0, unlike a refused
    // file. An error line naming the program-folder path is appended to MessageFileErrors.
    EXPECT_EQ(player.Open("missing.avi"), -1);
    EXPECT_EQ(player.GetState(), 0);
    EXPECT_EQ(ProgramData().MessageFileErrors, "/nonexistent/program/missing.avi is not exist...\n");
}

TEST_F(ComposerVideoPlayer, WhatIsNoVideoIsRefused) {
    const TVideoSamples& s = TVideoSamples::Shared();
    { std::ofstream(s.File("text.avi")) << std::string(5000, 'x'); }
    const std::string tone = TVideoSamples::Cached("tone.wav", "-f lavfi -i sine=duration=0.5");
    ASSERT_FALSE(tone.empty());
    std::filesystem::copy_file(tone, s.File("tone.wav"), std::filesystem::copy_options::overwrite_existing);
    for (const char* name : {"text.avi", "tone.wav"}) {
        TFFmpegVideoPlayer player;
        EXPECT_EQ(player.Open(s.File(name)), -1) << name;
        EXPECT_EQ(player.GetState(), -1) << name;
        EXPECT_EQ(player.GetFrameCount(), 0);
        EXPECT_EQ(player.GetFrame(4).Width(), 0);
    }
}

TEST(ComposerVideoFrameCount, StreamsWithoutAFrameRateCountWithTheDefault) {
    // 10000 with rate 25 gives 250, that is 10000 x 25 / 1000. A zero or NaN rate falls back to
    // 25, a negative duration gives 0, and an oversized product is clamped to INT32_MAX.
    EXPECT_EQ(TFFmpegVideoPlayer::FrameCountOf(10000, 25.0), 250);
    EXPECT_EQ(TFFmpegVideoPlayer::FrameCountOf(10000, 0.0), 250);
    EXPECT_EQ(TFFmpegVideoPlayer::FrameCountOf(10000, std::nan("")), 250);
    EXPECT_EQ(TFFmpegVideoPlayer::FrameCountOf(-1, 25.0), 0);
    EXPECT_EQ(TFFmpegVideoPlayer::FrameCountOf(INT64_MAX / 1000, 1e9), INT32_MAX);
    EXPECT_EQ(TFFmpegVideoPlayer::UsableFrameRate(0.0), 25.0);
}

TEST_F(ComposerVideoPlayer, FramesAreReducedToTheSignColours) {
    const std::vector<uint32_t> plain = InOrder(H264Clip(), 0);
    for (int32_t mode : {252, 249}) {
        ProgramData().SignColorMode = mode;
        TFFmpegVideoPlayer player;
        ASSERT_EQ(player.Open(H264Clip()), 0);
        const std::vector<uint32_t> reduced = Pixels(player.GetFrame(0));
        ASSERT_EQ(reduced.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            const uint32_t red = plain[i] & 0xFF;  // Windows colours: red is the low byte
            // Mode 252 keeps only the red byte; mode 249 also copies red into green.
            ASSERT_EQ(reduced[i], mode == 252 ? red : red | (red << 8)) << mode << " " << i;
        }
    }
}

TEST_F(ComposerVideoPlayer, TheModelsBackgroundLogosPlayThroughTheFactory) {
    const std::string path = TVideoSamples::Shared().Make("logo.avi", 8, 4, 25, 2, "-c:v mpeg4");
    // InstallVideoPlayer sets the factory the background logo list plays through. DrawPicture over
    // a blue target must give exactly frame 0, so the frame covers the whole 8 x 4 target.
    InstallVideoPlayer();
    {
        TBackLogoList list;
        const uint16_t index = list.AddFile(path);
        EXPECT_EQ(list.FrameCount(index), 50);
        JBitmap target;
        target.SetSize(8, 4);
        target.Fill(0x0000FF);
        list.DrawPicture(target, index, 0, 1);
        EXPECT_EQ(Pixels(target), InOrder(path, 0));
    }
    // With the factory cleared, NewVideoPlayer still returns a player, but that player refuses the
    // same file.
    SetVideoPlayerFactory(nullptr);
    EXPECT_EQ(NewVideoPlayer()->Open(path), -1);
}

}  // namespace

namespace {

// Damaged videos are refused or played, never more.
TEST(ComposerVideoDamaged, DamagedFilesOpenOrAreRefused) {
    const TVideoSamples& s = TVideoSamples::Shared();
    for (const char* name : {"damage_src.avi", "damage_src.mpg"}) {
        const std::string source =
            s.Make(name, 32, 16, 25, 0.4,
                   std::string(name).find(".mpg") != std::string::npos ? "-c:v mpeg2video" : "-c:v libx264 -profile:v baseline -pix_fmt yuv420p");
        ASSERT_FALSE(source.empty());
        std::ifstream in(source, std::ios::binary);
        const damaged_input::Bytes valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string target = s.File(std::string("damaged_") + name);
        int opened = 0;
        TFFmpegVideoPlayer player;
        // Every damaged copy overwrites the same target file and reuses one player. A copy that
        // opens must keep its width within kMaxPictureSide. It must also return frames of that
        // width for numbered, sequential and out-of-range requests, and more than 20 copies must
        // open.
        for (const damaged_input::Bytes& b : damaged_input::DamagedCopies(valid, 81, 150, 60)) {
            std::ofstream(target, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
            if (player.Open(target) != 0) continue;
            ++opened;
            EXPECT_LE(player.width, TFFmpegVideoPlayer::kMaxPictureSide);
            for (int32_t n : {0, -1, 3, -1, player.GetFrameCount() - 1, player.GetFrameCount() + 1}) {
                const JBitmap& f = player.GetFrame(n);
                EXPECT_EQ(f.Width(), player.width);
            }
        }
        EXPECT_GT(opened, 20) << name;
    }
}

}  // namespace
