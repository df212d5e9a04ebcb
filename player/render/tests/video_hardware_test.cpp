// The hardware decoder path of the video player, with the PC's decoder
// (FFmpeg into post-processor memory) and the software post-processor.
#include "player/render/video_hardware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player/render/post_processor.h"
#include "player/render/tests/video_files.h"
#include "player/render/video_player.h"

namespace {

// The PC decoder, recording what it is handed; optionally with a smaller
// input buffer or failing every call.
class RecordingDecoder : public FfmpegHardwareDecoder {
 public:
  // Keeps the borrowed calls vector; the fixture owns it and outlives every player that makes this
  // decoder.
  RecordingDecoder(HardwareCodec codec, std::vector<int32_t>* calls, int32_t capacity, bool fail)
      : FfmpegHardwareDecoder(codec, PostProcessor()), calls_(calls), capacity_(capacity), fail_(fail) {}
  // Reports capacity_ as the input buffer size, so a small capacity makes the player refuse longer
  // packets.
  int32_t InBufSize() const override { return capacity_; }
  int32_t Exe(int32_t length) override {
    // Each length is recorded first, so failing calls are counted too; with fail_ set, nothing
    // reaches the real decoder.
    calls_->push_back(length);
    return fail_ ? -1 : FfmpegHardwareDecoder::Exe(length);
  }

 private:
  std::vector<int32_t>* calls_;
  int32_t capacity_;
  bool fail_;
};

class VideoHardwareTest : public ::testing::Test {
 protected:
  // The suite's videos are made once; hw.avi is 350 pixels wide, so its frames are rounded up to
  // 352.
  static void SetUpTestSuite() {
    VideoFiles& v = VideoFiles::Get();
    ASSERT_TRUE(v.Make("hw.avi", VideoFiles::TestSource(350, 48, 25, 2) +
                                     " -c:v libx264 -profile:v baseline -pix_fmt yuv420p"));
    ASSERT_TRUE(v.Make("hw4.avi", VideoFiles::TestSource(96, 32, 25, 2) + " -c:v mpeg4"));
    ASSERT_TRUE(v.Make("hw1.mpg", VideoFiles::TestSource(96, 32, 25, 2) + " -c:v mpeg1video"));
  }
  void SetUp() override {
    VideoFiles::Get();
    // Building the post-processor prints to standard output; that output is captured and dropped
    // here, so tests that read the log see only their own lines.
    testing::internal::CaptureStdout();
    pp_ = std::make_unique<EPostProcessor>(std::make_unique<SoftwarePostProcessor>(16 * 1024 * 1024));
    testing::internal::GetCapturedStdout();
    // Every test starts with the post-processor installed and hardware decoding on; TearDown
    // undoes both before pp_ is destroyed with the fixture.
    SetPostProcessor(pp_.get());
    SetHardwareVideoDecoding(true);
  }
  void TearDown() override {
    SetHardwareDecoderFactory(nullptr);
    SetHardwareVideoDecoding(true);
    SetPostProcessor(nullptr);
  }
  void UseRecordingDecoder(int32_t capacity = FfmpegHardwareDecoder::kInputBufferSize, bool fail = false) {
    // The lambda captures this, so each decoder the player asks for records into calls_ with the
    // capacity and failure mode chosen here.
    SetHardwareDecoderFactory([this, capacity, fail](HardwareCodec codec) -> std::unique_ptr<HardwareVideoDecoder> {
      return std::make_unique<RecordingDecoder>(codec, &calls_, capacity, fail);
    });
  }
  static std::vector<uint32_t> Pixels(const JBitmap* b) {
    std::vector<uint32_t> p;
    // Only the low 24 bits are kept, row by row, so pictures compare by colour alone.
    for (int32_t y = 0; y < b->Height(); ++y)
      for (int32_t x = 0; x < b->Width(); ++x) p.push_back(b->GetPixel(x, y) & 0xFFFFFF);
    return p;
  }
  // Frame n played from the start, decoded in software.
  static std::vector<uint32_t> Software(const char* name, int n) {
    // Hardware decoding is off only while this player opens, then back on as SetUp left it.
    SetHardwareVideoDecoding(false);
    TVideoPlayer player;
    EXPECT_EQ(player.Open(name), 0);
    EXPECT_FALSE(player.HardwareDecoding());
    const JBitmap* b = nullptr;
    for (int i = 0; i <= n; ++i) b = player.RenderFrame(i);
    SetHardwareVideoDecoding(true);
    return Pixels(b);
  }
  // Mean difference of the pictures' luma. The software path and the
  // post-processor fill in chroma differently, which changes colours at
  // sharp edges but not the luma.
  static double LumaDistance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    // Luma uses the BT.601 weights; for 0xFF0000 against black, the difference is 0.299 * 255,
    // about 76.
    auto luma = [](uint32_t p) { return 0.299 * (p >> 16 & 255) + 0.587 * (p >> 8 & 255) + 0.114 * (p & 255); };
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(luma(a[i]) - luma(b[i]));
    // The mean is taken over a's pixels; two empty pictures give 0.
    return a.empty() ? 0 : sum / static_cast<double>(a.size());
  }
  // The picture is frame n of the video: close to the software decode of
  // frame n, and closer to it than to its neighbours.
  static void ExpectFrame(const std::vector<uint32_t>& picture, const char* name, int n) {
    const double here = LumaDistance(picture, Software(name, n));
    // The picture must be within 3 luma levels on average and nearer than frames n + 1 and n - 1,
    // which rules out a picture one frame early or late.
    EXPECT_LT(here, 3.0) << name << " " << n;
    EXPECT_LT(here, LumaDistance(picture, Software(name, n + 1))) << name << " " << n;
    if (n > 0) {
      EXPECT_LT(here, LumaDistance(picture, Software(name, n - 1))) << name << " " << n;
    }
  }

  std::unique_ptr<EPostProcessor> pp_;
  std::vector<int32_t> calls_;
};

TEST_F(VideoHardwareTest, H264PicturesAreConvertedByThePostProcessorIntoTheFrame) {
  TVideoPlayer player;
  ASSERT_EQ(player.Open("hw.avi"), 0);
  ASSERT_TRUE(player.HardwareDecoding());
  EXPECT_EQ(player.GetFrameCount(), 50);
  JBitmap* b = player.RenderFrame(0);
  // The 350-pixel source comes out 352 wide, and the post-processor's destination is the physical
  // block of the frame's surface.
  EXPECT_EQ(b->Width(), 352);
  EXPECT_EQ(b->Height(), 48);
  ASSERT_NE(b->Surface(), nullptr);
  EXPECT_FALSE(b->Surface()->Block.IsNull());
  EXPECT_EQ(pp_->Params().SrcFullWidth, 352u);
  EXPECT_EQ(pp_->Params().SrcFullHeight, 48u);
  EXPECT_EQ(pp_->Params().DstBuffer, b->Surface()->Block.Physical);
  ExpectFrame(Pixels(b), "hw.avi", 0);
  // After frames 1 to 9, asking for frame 5 decodes six pictures, frames 0 to 5, from the start.
  for (int i = 1; i <= 9; ++i) player.RenderFrame(i);
  const int64_t before = player.DecodedPictures();
  ExpectFrame(Pixels(player.RenderFrame(5)), "hw.avi", 5);
  EXPECT_EQ(player.DecodedPictures() - before, 6);
}

TEST_F(VideoHardwareTest, TheFirstPacketConfiguresAndIsThenDecoded) {
  UseRecordingDecoder();
  TVideoPlayer player;
  testing::internal::CaptureStdout();
  ASSERT_EQ(player.Open("hw.avi"), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("pStrmBuf="), std::string::npos);
  player.RenderFrame(0);
  // The first packet reaches the decoder twice, once to configure and once to decode, so both
  // calls have the same length; each later frame adds one call.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0], calls_[1]);
  player.RenderFrame(1);
  EXPECT_EQ(calls_.size(), 3u);
}

TEST_F(VideoHardwareTest, Mpeg4GoesToTheHardwareAndMpeg1ToSoftware) {
  TVideoPlayer player;
  ASSERT_EQ(player.Open("hw4.avi"), 0);
  EXPECT_TRUE(player.HardwareDecoding());
  ExpectFrame(Pixels(player.RenderFrame(3)), "hw4.avi", 3);
  // Reopening the same player chooses the path again, by each file's codec.
  ASSERT_EQ(player.Open("hw1.mpg"), 0);
  EXPECT_FALSE(player.HardwareDecoding());
}

TEST_F(VideoHardwareTest, SwitchedOffEverythingIsDecodedInSoftware) {
  SetHardwareVideoDecoding(false);
  UseRecordingDecoder();
  TVideoPlayer player;
  ASSERT_EQ(player.Open("hw.avi"), 0);
  EXPECT_FALSE(player.HardwareDecoding());
  EXPECT_EQ(player.RenderFrame(0)->Width(), 352);
  // With hardware decoding off, the factory is never asked, so nothing is recorded.
  EXPECT_TRUE(calls_.empty());
}

TEST_F(VideoHardwareTest, WithoutADecoderTheVideoIsDecodedInSoftware) {
  // A factory that yields no decoder makes initialisation fail; the player logs this and falls
  // back to software, matching the software picture exactly.
  SetHardwareDecoderFactory([](HardwareCodec) { return std::unique_ptr<HardwareVideoDecoder>(); });
  TVideoPlayer player;
  testing::internal::CaptureStdout();
  ASSERT_EQ(player.Open("hw.avi"), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("H264_Dec_Init Failed.\n"), std::string::npos);
  EXPECT_FALSE(player.HardwareDecoding());
  EXPECT_EQ(Pixels(player.RenderFrame(2)), Software("hw.avi", 2));
}

TEST_F(VideoHardwareTest, PacketsLargerThanTheInputBufferAreRefused) {
  UseRecordingDecoder(64);
  TVideoPlayer player;
  ASSERT_EQ(player.Open("hw.avi"), 0);
  ASSERT_TRUE(player.HardwareDecoding());
  testing::internal::CaptureStdout();
  JBitmap* b = player.RenderFrame(0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("is larger than the decoder's input buffer"), std::string::npos) << log;
  // With a 64-byte buffer, every length that reached the decoder fits in it; longer packets are
  // logged and skipped.
  for (int32_t length : calls_) EXPECT_LE(length, 64);
  // The frame keeps its black picture.
  for (uint32_t p : Pixels(b)) ASSERT_EQ(p, 0u);
}

TEST_F(VideoHardwareTest, DecoderFailuresKeepThePicture) {
  UseRecordingDecoder(FfmpegHardwareDecoder::kInputBufferSize, true);
  TVideoPlayer player;
  ASSERT_EQ(player.Open("hw4.avi"), 0);
  testing::internal::CaptureStdout();
  JBitmap* b = player.RenderFrame(0);
  // Every decode fails, so the first frame stays black and a seek to frame 4 returns -1.
  EXPECT_EQ(player.SeekFrame(4), -1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("MPEG4 Decoder Configuration Failed. size="), std::string::npos) << log;
  for (uint32_t p : Pixels(b)) ASSERT_EQ(p, 0u);
}

TEST(VideoHardwareDecoder, ConfiguringNeedsASequenceHeader) {
  testing::internal::CaptureStdout();
  EPostProcessor pp(std::make_unique<SoftwarePostProcessor>(1024 * 1024));
  testing::internal::GetCapturedStdout();
  // The decoder is used directly, without a player; until a sequence header configures it, every
  // decode and configuration query returns -1.
  FfmpegHardwareDecoder decoder(HardwareCodec::H264, &pp);
  ASSERT_TRUE(decoder.Ready());
  uint8_t* in = decoder.GetInBuf();
  ASSERT_NE(in, nullptr);
  // A slice without a sequence parameter set does not configure.
  const uint8_t slice[] = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00};
  std::memcpy(in, slice, sizeof slice);
  EXPECT_EQ(decoder.Exe(sizeof slice), -1);
  // A zero length and a length one past kInputBufferSize are refused, like the unusable slice.
  EXPECT_EQ(decoder.Exe(0), -1);
  EXPECT_EQ(decoder.Exe(FfmpegHardwareDecoder::kInputBufferSize + 1), -1);
  uint32_t address = 0;
  EXPECT_EQ(decoder.GetConfig(kHardwareDecodedFrameAddress, &address), -1);
  EXPECT_EQ(decoder.GetConfig(0x1001, &address), -1);
}

}  // namespace
