/*
 * Tests how TVideoPlayer opens videos from the player's Video folder, counts and renders their
 * frames, rewinds, sizes its bitmaps and reads scrambled files. The fixture makes the clips once
 * per suite through VideoFiles and points the player folders at them again before each test.
 * PlayedInOrder gives reference pictures from a fresh player that decodes frame by frame from the
 * start. Failed opens must leave an empty, 16-pixel black frame, and the static frame-count
 * helpers are checked on their own.
 */
#include "player/render/video_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "player/render/tests/video_files.h"
#include "player/render/video_scramble.h"

namespace {

class VideoPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    VideoFiles& v = VideoFiles::Get();
    // 10 s at 25 fps, 350 pixels wide: H.264 (constrained baseline, as the
    // composer's converter makes them) and MPEG-1.
    ASSERT_TRUE(v.Make("clip.avi", VideoFiles::TestSource(350, 48, 25, 10) +
                                       " -c:v libx264 -profile:v baseline -pix_fmt yuv420p"));
    ASSERT_TRUE(v.Make("clip.mpg", VideoFiles::TestSource(350, 48, 25, 10) + " -c:v mpeg1video"));
    ASSERT_TRUE(v.Make("visual.avi", VideoFiles::TestSource(96, 32, 25, 2) + " -c:v mpeg4"));
    ASSERT_TRUE(v.Make("tone.wav", "-f lavfi -i sine=duration=1"));
    // Two video streams: a small one first, a 64 x 16 one with the higher
    // index.
    ASSERT_TRUE(v.Make("two.avi", VideoFiles::TestSource(32, 32, 25, 1) + " " +
                                      VideoFiles::TestSource(64, 16, 25, 1) + " -map 0 -map 1 -c:v mpeg4"));
    // The upper-case copy checks that a .KRM extension is descrambled too; notes.avi holds 3000
    // bytes of 'x', which must not open as video.
    v.Scramble("clip.avi", "clip.krm");
    v.Scramble("clip.avi", "CLIP2.KRM");
    VideoFiles::Write(v.Path("notes.avi"), std::vector<uint8_t>(3000, 'x'));
  }
  // Get points the player folders at the shared videos again before each test.
  void SetUp() override { VideoFiles::Get(); }

  // The pixels of the frame bitmap.
  static std::vector<uint32_t> Pixels(JBitmap* b) {
    std::vector<uint32_t> p;
    for (int32_t y = 0; y < b->Height(); ++y)
      for (int32_t x = 0; x < b->Width(); ++x) p.push_back(b->GetPixel(x, y));
    return p;
  }
  // Frame n of a video played from the start in order.
  static std::vector<uint32_t> PlayedInOrder(const char* name, int n) {
    // Each call uses a fresh player, so the reference never depends on earlier seeks.
    TVideoPlayer player;
    EXPECT_EQ(player.Open(name), 0);
    JBitmap* b = nullptr;
    for (int i = 0; i <= n; ++i) b = player.RenderFrame(i);
    return Pixels(b);
  }
};

TEST_F(VideoPlayerTest, TenSecondsAtTwentyFiveFramesGive250Frames) {
  TVideoPlayer player;
  ASSERT_EQ(player.Open("clip.avi"), 0);
  EXPECT_EQ(player.GetFrameCount(), 250);
  EXPECT_EQ(std::string(player.GetFileName().c_str()), "clip.avi");
  // Every one of the 250 pictures can be had in order, and they move.
  std::vector<uint32_t> first = Pixels(player.RenderFrame(0));
  for (int i = 1; i < 250; ++i) player.RenderFrame(i);
  // Playing in order decodes exactly one picture per frame.
  EXPECT_EQ(player.DecodedPictures(), 250);
  EXPECT_NE(Pixels(player.RenderFrame(249)), first);
}

TEST_F(VideoPlayerTest, EarlierFrameRewindsAndDecodesUpToIt) {
  TVideoPlayer player;
  ASSERT_EQ(player.Open("clip.avi"), 0);
  for (int i = 0; i <= 9; ++i) player.RenderFrame(i);
  const int64_t before = player.DecodedPictures();
  std::vector<uint32_t> fifth = Pixels(player.RenderFrame(5));
  // CurrentFrame reports one past the frame last rendered: 6 after frame 5, and 21 after frame 20.
  EXPECT_EQ(player.DecodedPictures() - before, 6);
  EXPECT_EQ(player.CurrentFrame(), 6);
  // The picture must equal frame 5 played from the start and differ from frame 4, so the rewind
  // lands on the right picture.
  EXPECT_EQ(fifth, PlayedInOrder("clip.avi", 5));
  EXPECT_NE(fifth, PlayedInOrder("clip.avi", 4));
  // Jumping ahead decodes the pictures between.
  player.RenderFrame(20);
  EXPECT_EQ(player.CurrentFrame(), 21);
}

TEST_F(VideoPlayerTest, FrameWidthIsRoundedUpForH264AndMpeg4Only) {
  struct Case {
    const char* name;
    int32_t width, height;
  } cases[] = {{"clip.avi", 352, 48}, {"clip.mpg", 350, 48}, {"visual.avi", 96, 32}};
  for (const Case& c : cases) {
    TVideoPlayer player;
    ASSERT_EQ(player.Open(c.name), 0) << c.name;
    JBitmap* b = player.RenderFrame(0);
    EXPECT_EQ(b->Width(), c.width) << c.name;
    EXPECT_EQ(b->Height(), c.height) << c.name;
    // The two added columns stay black; the picture is not.
    if (c.width == 352) {
      for (int32_t y = 0; y < b->Height(); ++y) {
        EXPECT_EQ(b->GetPixel(350, y), 0u);
        EXPECT_EQ(b->GetPixel(351, y), 0u);
      }
    }
    int lit = 0;
    for (uint32_t p : Pixels(b)) lit += (p & 0xFFFFFF) != 0;
    // More than half the pixels must be lit, so a black frame of the right size fails.
    EXPECT_GT(lit, b->Width() * b->Height() / 2) << c.name;
    for (uint32_t p : Pixels(b)) ASSERT_EQ(p >> 24, 0u) << "pixels are 0x00RRGGBB";
  }
}

TEST_F(VideoPlayerTest, ScrambledFilesPlayLikeTheirSource) {
  const std::vector<uint32_t> plain = PlayedInOrder("clip.avi", 3);
  // A bare name and a Windows path with an upper-case name both play, and frame 3 must match the
  // plain clip pixel for pixel.
  for (const char* name : {"clip.krm", "C:\\Video\\CLIP2.KRM"}) {
    TVideoPlayer player;
    ASSERT_EQ(player.Open(name), 0) << name;
    EXPECT_EQ(player.GetFrameCount(), 250);
    for (int i = 0; i < 3; ++i) player.RenderFrame(i);
    EXPECT_EQ(Pixels(player.RenderFrame(3)), plain) << name;
  }
  // Read under a name without the extension, the scrambled bytes are no
  // video.
  std::filesystem::copy_file(VideoFiles::Get().Path("clip.krm"), VideoFiles::Get().Path("krm_as.avi"),
                             std::filesystem::copy_options::overwrite_existing);
  TVideoPlayer player;
  // Descrambling follows the .krm extension, so the same bytes under a .avi name do not open as
  // video.
  EXPECT_EQ(player.Open("krm_as.avi"), -1);
}

TEST_F(VideoPlayerTest, ScramblingCoversOnlyTheFirst65536Bytes) {
  std::vector<uint8_t> bytes(100000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> scrambled = bytes;
  DescrambleVideoBytes(scrambled.data(), static_cast<int32_t>(scrambled.size()), 0);
  // Every one of the first 65536 bytes changes, and the rest is left as it was.
  for (size_t i = 0; i < 65536; ++i) ASSERT_NE(scrambled[i], bytes[i]) << i;
  EXPECT_TRUE(std::equal(scrambled.begin() + 65536, scrambled.end(), bytes.begin() + 65536));
  // The composer's converter writes these masks: the same values both sides.
  const std::pair<int64_t, uint8_t> masks[] = {{0, 0x5E}, {1, 0x49}, {2, 0x3C}, {3, 0xF9}, {4, 0x68},
                                               {5, 0x33}, {6, 0x53}, {7, 0x5D}, {1000, 0xB2}, {65535, 0x5E}};
  for (const auto& [offset, mask] : masks) {
    uint8_t b = 0;
    // Descrambling a zero byte at an offset gives that offset's mask.
    DescrambleVideoBytes(&b, 1, offset);
    EXPECT_EQ(b, mask) << offset;
  }
  // Chunks of 1, 7 and 4096 bytes, starting anywhere, restore alike.
  for (int32_t chunk : {1, 7, 4096}) {
    std::vector<uint8_t> got = scrambled;
    // Each piece is descrambled with its absolute offset, starting at byte 5, so the result must
    // not depend on how the file is split; the first 5 bytes are not compared.
    for (size_t at = 5; at < got.size(); at += chunk)
      DescrambleVideoBytes(got.data() + at, static_cast<int32_t>(std::min<size_t>(chunk, got.size() - at)),
                           static_cast<int64_t>(at));
    EXPECT_TRUE(std::equal(got.begin() + 5, got.end(), bytes.begin() + 5)) << chunk;
  }
}

TEST_F(VideoPlayerTest, NameIsTakenFromTheVideoFolderOnly) {
  TVideoPlayer player;
  // The folder part is dropped, so a Windows folder, a relative one and an absolute one all
  // resolve into the video folder.
  EXPECT_EQ(player.Open("C:\\Video\\clip.avi"), 0);
  EXPECT_EQ(player.GetFrameCount(), 250);
  // A folder part never leads out of the video folder.
  EXPECT_EQ(player.Open("../Video/clip.avi"), 0);
  EXPECT_EQ(player.Open(("/elsewhere" + VideoFiles::Get().VideoFolder() + "clip.avi").c_str()), 0);
  // missing.avi is not in the video folder, so the parent folders lead nowhere.
  EXPECT_EQ(player.Open("..\\..\\missing.avi"), -1);
}

TEST_F(VideoPlayerTest, WhatIsNoVideoIsRefusedAndRendersBlack) {
  // The names are a missing file, bytes that are no video, an audio-only file, an empty name and a
  // folder name.
  for (const char* name : {"missing.avi", "notes.avi", "tone.wav", "", "Video"}) {
    TVideoPlayer player;
    EXPECT_EQ(player.Open(name), -1) << name;
    EXPECT_EQ(player.GetFrameCount(), 0) << name;
    EXPECT_TRUE(player.GetFileName().IsEmpty()) << name;
    JBitmap* b = player.RenderFrame(3);
    EXPECT_EQ(b->Width(), 16);
    for (uint32_t p : Pixels(b)) ASSERT_EQ(p, 0u);
  }
  // A failed open closes what was open before.
  TVideoPlayer player;
  ASSERT_EQ(player.Open("clip.avi"), 0);
  // After the failed open, the frame count is 0 again, and the good file still opens afterwards.
  EXPECT_EQ(player.Open("notes.avi"), -1);
  EXPECT_EQ(player.GetFrameCount(), 0);
  EXPECT_EQ(player.Open("clip.avi"), 0);
}

TEST(VideoFrameCount, StreamsWithoutAFrameRateCountWithTheDefault) {
  struct Case {
    int64_t ms;
    double fps;
    int32_t frames;
  } cases[] = {{10000, 25.0, 250}, {10000, 29.97, 299}, {10000, 0.0, 250}, {10000, -5.0, 250},
               {10000, std::nan(""), 250}, {10000, HUGE_VAL, 250}, {0, 25.0, 0}, {-40, 25.0, 0},
               {INT64_MAX / 1000, 1e9, INT32_MAX}};
  // 10000 ms at 29.97 fps is 299.7 frames, cut to 299. A rate that is zero, negative, NaN or
  // infinite counts at 25, durations of 0 or less give 0, and a count beyond the int32 range stops
  // at INT32_MAX.
  for (const Case& c : cases) EXPECT_EQ(TVideoPlayer::FrameCountOf(c.ms, c.fps), c.frames) << c.ms << " " << c.fps;
  EXPECT_EQ(TVideoPlayer::UsableFrameRate(0.0), 25.0);
  EXPECT_EQ(TVideoPlayer::UsableFrameRate(12.5), 12.5);
}

TEST_F(VideoPlayerTest, ShortFilesAreProbedWithAllTheirBytes) {
  // An MPEG-1 elementary stream of 16 x 16 pictures, far below 2048 bytes;
  // it carries no duration, so it has no frames and renders black.
  ASSERT_TRUE(VideoFiles::Get().Make("tiny.m1v", VideoFiles::TestSource(16, 16, 25, 0.2) + " -c:v mpeg1video"));
  // The file must stay below 2048 bytes, so opening it cannot rely on reading that many.
  ASSERT_LT(std::filesystem::file_size(VideoFiles::Get().Path("tiny.m1v")), 2048u);
  TVideoPlayer player;
  ASSERT_EQ(player.Open("tiny.m1v"), 0);
  EXPECT_EQ(player.GetFrameCount(), 0);
  JBitmap* b = player.RenderFrame(0);
  EXPECT_EQ(b->Width(), 16);
  for (uint32_t p : Pixels(b)) ASSERT_EQ(p, 0u);
}

TEST_F(VideoPlayerTest, TheVideoStreamWithTheHighestIndexPlays) {
  TVideoPlayer player;
  ASSERT_EQ(player.Open("two.avi"), 0);
  JBitmap* b = player.RenderFrame(0);
  // The 64 x 16 picture belongs to the second stream, the one with the higher index.
  EXPECT_EQ(b->Width(), 64);
  EXPECT_EQ(b->Height(), 16);
}

TEST_F(VideoPlayerTest, PastTheEndTheLastPictureStays) {
  TVideoPlayer player;
  ASSERT_EQ(player.Open("visual.avi"), 0);
  ASSERT_EQ(player.GetFrameCount(), 50);
  std::vector<uint32_t> last;
  for (int i = 0; i < 50; ++i) last = Pixels(player.RenderFrame(i));
  // Frames 50 and 60 are past the end: they repeat the last picture and decode nothing more, as
  // the count of 50 shows.
  EXPECT_EQ(Pixels(player.RenderFrame(50)), last);
  EXPECT_EQ(Pixels(player.RenderFrame(60)), last);
  EXPECT_EQ(player.DecodedPictures(), 50);
  // And frame 0 comes back after the end.
  EXPECT_EQ(Pixels(player.RenderFrame(0)), PlayedInOrder("visual.avi", 0));
}

}  // namespace
