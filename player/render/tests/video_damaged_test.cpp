// Damaged video files: whatever the bytes, opening and rendering returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/foundation/tests/damaged_bytes.h"
#include "player/render/post_processor.h"
#include "player/render/tests/video_files.h"
#include "player/render/video_player.h"
#include "player/render/video_scramble.h"

namespace {

using damaged_bytes::Bytes;

// Plays every damaged variant of a made sample through one reused player. A failed open must leave
// no frames. An opened file must render any frame number, even a negative one or one past the end,
// as a bitmap of bounded width.
void PlayDamaged(const std::string& sourceName, const std::string& caseName, uint32_t seed) {
  VideoFiles& v = VideoFiles::Get();
  const Bytes sample = VideoFiles::Read(v.Path(sourceName));
  ASSERT_FALSE(sample.empty());
  int opened = 0, cases = 0;
  TVideoPlayer player;
  // The fixed seed makes the damaged variants the same on every run, and each variant overwrites
  // the same case file before it is opened.
  damaged_bytes::ForEachDamaged(sample, seed, 40, 120, [&](const Bytes& damaged) {
    ++cases;
    VideoFiles::Write(v.Path(caseName), damaged);
    if (player.Open(caseName.c_str()) != 0) {
      EXPECT_EQ(player.GetFrameCount(), 0);
      return;
    }
    ++opened;
    const int32_t count = player.GetFrameCount();
    EXPECT_GE(count, 0);
    // The list goes back to 1 after 5, so the player must rewind, and count - 1 and count + 3
    // reach the last frame and beyond; with no frames, count - 1 is -1.
    for (int32_t n : {0, 1, 2, 5, 1, count - 1, count + 3}) {
      JBitmap* b = player.RenderFrame(n);
      ASSERT_NE(b, nullptr);
      EXPECT_LE(b->Width(), kMediaMaxPictureSide + 8);
    }
  });
  // Most damage leaves a playable file; some of it must have been opened.
  EXPECT_GT(opened, cases / 10) << sourceName;
}

TEST(VideoDamagedInput, H264InAvi) {
  ASSERT_TRUE(VideoFiles::Get().Make("small.avi", VideoFiles::TestSource(32, 16, 25, 0.4) +
                                                      " -c:v libx264 -profile:v baseline -pix_fmt yuv420p"));
  PlayDamaged("small.avi", "damaged.avi", 71);
}

TEST(VideoDamagedInput, H264ThroughTheHardwarePath) {
  testing::internal::CaptureStdout();
  // The post-processor is set globally before the file is made and cleared before the log is read;
  // the log must hold the "pStrmBuf=" line of the hardware path.
  EPostProcessor pp(std::make_unique<SoftwarePostProcessor>(8 * 1024 * 1024));
  SetPostProcessor(&pp);
  ASSERT_TRUE(VideoFiles::Get().Make("small_hw.avi", VideoFiles::TestSource(40, 16, 25, 0.4) +
                                                         " -c:v libx264 -profile:v baseline -pix_fmt yuv420p"));
  PlayDamaged("small_hw.avi", "damaged_hw.avi", 74);
  SetPostProcessor(nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("pStrmBuf="), std::string::npos);
}

TEST(VideoDamagedInput, Mpeg1ProgramStream) {
  ASSERT_TRUE(
      VideoFiles::Get().Make("small.mpg", VideoFiles::TestSource(32, 16, 25, 0.4) + " -c:v mpeg1video"));
  PlayDamaged("small.mpg", "damaged.mpg", 72);
}

TEST(VideoDamagedInput, ScrambledFile) {
  ASSERT_TRUE(VideoFiles::Get().Make("small4.avi", VideoFiles::TestSource(32, 16, 25, 0.4) + " -c:v mpeg4"));
  // Scramble applies the same byte transform that the player undoes when it reads a .krm file.
  VideoFiles::Get().Scramble("small4.avi", "small4.krm");
  PlayDamaged("small4.krm", "damaged.krm", 73);
}

// A picture wider than kMediaMaxPictureSide is refused at open, and rendering still hands back the
// 16-pixel placeholder.
TEST(VideoDamagedInput, PicturesLargerThanTheLimitAreRefused) {
  ASSERT_TRUE(VideoFiles::Get().Make(
      "wide.avi", "-f lavfi -i color=size=" + std::to_string(kMediaMaxPictureSide + 16) + "x16:rate=25:duration=0.08 -c:v mpeg4"));
  TVideoPlayer player;
  EXPECT_EQ(player.Open("wide.avi"), -1);
  EXPECT_EQ(player.RenderFrame(0)->Width(), 16);
}

}  // namespace
