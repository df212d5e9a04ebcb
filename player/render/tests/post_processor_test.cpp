/*
 * Checks EPostProcessor against a software device: how reserved memory is handed out and reused,
 * and how kernel memory goes back through driver commands. It also checks the frame parameter
 * record it sends, the software conversion between blocks, and the behaviour when the device will
 * not open or answers no command. RecordingDevice extends the software device, logging each
 * request and the last parameter record before passing the command on, so the device behaves the
 * same while being watched. Log lines are checked by capturing stdout.
 */
#include "player/render/post_processor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMB = 1024 * 1024;

// A driver that records the commands it is given.
class RecordingDevice : public SoftwarePostProcessor {
 public:
  // opens decides what Open returns, so a test can simulate a device that cannot be opened.
  explicit RecordingDevice(uint32_t reserved, bool opens = true) : SoftwarePostProcessor(reserved), opens_(opens) {}
  bool Open() override { return opens_; }
  long Command(unsigned long request, void* argument) override {
    requests.push_back(request);
    // The record is copied so it stays readable after the call returns.
    if (request == pp::kSetParams) sent = *static_cast<PpParams*>(argument);
    return SoftwarePostProcessor::Command(request, argument);
  }
  std::vector<unsigned long> requests;
  PpParams sent;

 private:
  bool opens_;
};

TEST(PostProcessorTest, ReservedMemoryIsHandedOutAndReused) {
  testing::internal::CaptureStdout();
  EPostProcessor pp(std::make_unique<SoftwarePostProcessor>(8 * kMB));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("pp reserved memory size = 8388608\n"), std::string::npos);
  EXPECT_NE(log.find("pp reserved memory phy_addr = 0x57000000\n"), std::string::npos);

  // 8 MB holds two 3 MB blocks. The third would need 9 MB, so it comes back null with size 0.
  PpBlock a = pp.AllocBlock(3 * kMB), b = pp.AllocBlock(3 * kMB), c = pp.AllocBlock(3 * kMB);
  ASSERT_FALSE(a.IsNull());
  ASSERT_FALSE(b.IsNull());
  EXPECT_TRUE(c.IsNull());
  EXPECT_EQ(c.Size, 0u);
  EXPECT_EQ(b.Virtual - a.Virtual, 3 * kMB);
  EXPECT_EQ(b.Physical, SoftwarePostProcessor::kReservedPhysicalBase + 3 * kMB);
  pp.FreeBlock(a);
  // The 2 MB request reuses a's freed block at the same address, leaving b and d in use: 6 MB.
  PpBlock d = pp.AllocBlock(2 * kMB);
  EXPECT_EQ(d.Virtual, a.Virtual);
  EXPECT_EQ(d.Size, 3 * kMB);  // the given-back block, whole
  EXPECT_EQ(pp.Used(), static_cast<int32_t>(6 * kMB));
  EXPECT_FALSE(pp.AllocBlock(2 * kMB).IsNull());  // the 2 MB left at the top
  // With all 8 MB handed out, even one byte fails.
  EXPECT_TRUE(pp.AllocBlock(1).IsNull());
}

TEST(PostProcessorTest, KernelMemoryGoesBackToTheDriver) {
  auto device = std::make_unique<RecordingDevice>(kMB);
  RecordingDevice* driver = device.get();
  EPostProcessor pp(std::move(device));
  PpBlock k = pp.AllocKernelMemory(5000);
  ASSERT_FALSE(k.IsNull());
  EXPECT_EQ(k.Size, 5000u);
  EXPECT_EQ(driver->KernelBlocks(), 1);
  // FreeBlock sends the driver's free command for a kernel block instead of keeping it for reuse.
  pp.FreeBlock(k);
  EXPECT_EQ(driver->KernelBlocks(), 0);
  EXPECT_EQ(driver->requests.back(), pp::kFreeKernelMemory);
  // It never joined the free list: reserved memory is handed out afresh.
  EXPECT_EQ(pp.AllocBlock(100).Physical, SoftwarePostProcessor::kReservedPhysicalBase);

  testing::internal::CaptureStdout();
  // A second free and a zero-size kernel allocation both fail and are logged.
  pp.FreeKernelMemory(k);  // already given back
  EXPECT_TRUE(pp.AllocKernelMemory(0).IsNull());
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Post processor free kernel memory failed"), std::string::npos);
  EXPECT_NE(log.find("ioctl S3C_PP_ALLOC_KMEM failed"), std::string::npos);
}

TEST(PostProcessorTest, FrameParameters) {
  auto device = std::make_unique<RecordingDevice>(kMB);
  RecordingDevice* driver = device.get();
  EPostProcessor pp(std::move(device));
  EXPECT_EQ(pp.SetFrameParams(250, 100), 0);
  const PpParams& p = driver->sent;
  // The full source size is rounded up to multiples of 16 (250 to 256, 100 to 112). The visible
  // source and the destination keep 250 x 100.
  EXPECT_EQ(p.SrcFullWidth, 256u);
  EXPECT_EQ(p.SrcFullHeight, 112u);
  EXPECT_EQ(p.SrcWidth, 250u);
  EXPECT_EQ(p.SrcHeight, 100u);
  EXPECT_EQ(p.DstFullWidth, 250u);
  EXPECT_EQ(p.DstFullHeight, 100u);
  EXPECT_EQ(p.DstWidth, 250u);
  EXPECT_EQ(p.DstHeight, 100u);
  EXPECT_EQ(p.SrcColourSpace, 12u);
  EXPECT_EQ(p.DstColourSpace, 9u);
  EXPECT_EQ(p.OutPath, 0u);
  // The record as the driver reads it: word 1 and word 17.
  uint32_t words[19];
  std::memcpy(words, &p, sizeof words);
  EXPECT_EQ(words[0], 256u);
  EXPECT_EQ(words[16], 9u);

  driver->requests.clear();
  EXPECT_EQ(pp.SetBuffers(0x1000, 0x2000), 0);
  // SetBuffers sends the source address and then the destination address, and Params keeps both.
  EXPECT_EQ(driver->requests, (std::vector<unsigned long>{pp::kSetSrcBuffer, pp::kSetDstBuffer}));
  EXPECT_EQ(pp.Params().SrcBuffer, 0x1000u);
  EXPECT_EQ(pp.Params().DstBuffer, 0x2000u);
  // Sizes the driver cannot take are refused before anything is sent.
  driver->requests.clear();
  // A zero width or a height of 100000 returns -1.
  EXPECT_EQ(pp.SetFrameParams(0, 100), -1);
  EXPECT_EQ(pp.SetFrameParams(100, 100000), -1);
  EXPECT_TRUE(driver->requests.empty());
}

TEST(PostProcessorTest, SoftwareConversionBetweenBlocks) {
  EPostProcessor pp(std::make_unique<SoftwarePostProcessor>(kMB));
  const int w = 20, h = 10;  // source full size 32 x 16
  ASSERT_EQ(pp.SetFrameParams(w, h), 0);
  // 768 bytes: a 512-byte luma plane for the 32 x 16 full size, plus half as much for chroma.
  PpBlock source = pp.AllocKernelMemory(32 * 16 * 3 / 2);
  // Four bytes per visible pixel: 800 bytes.
  PpBlock frame = pp.AllocBlock(w * h * 4);
  ASSERT_FALSE(source.IsNull());
  ASSERT_FALSE(frame.IsNull());
  // Mid grey, no colour: Y 126, Cb = Cr = 128.
  std::memset(source.Virtual, 126, 32 * 16);
  std::memset(source.Virtual + 32 * 16, 128, 32 * 16 / 2);
  ASSERT_EQ(pp.SetBuffers(source.Physical, frame.Physical), 0);
  ASSERT_EQ(pp.Start(), 0);
  for (int i = 0; i < w * h; ++i) {
    const uint8_t* px = frame.Virtual + i * 4;
    ASSERT_NEAR(px[0], 128, 3) << "pixel " << i;
    ASSERT_EQ(px[0], px[1]);
    ASSERT_EQ(px[1], px[2]);
  }
  // A destination address outside every block: refused, nothing written.
  // The addresses are checked when the conversion starts.
  static_cast<void>(pp.SetBuffers(source.Physical, SoftwarePostProcessor::kReservedPhysicalBase + kMB - 4));
  EXPECT_LT(pp.Start(), 0);
  // Physical address 0x10 lies in no block, so the source is refused.
  static_cast<void>(pp.SetBuffers(0x10, frame.Physical));
  EXPECT_LT(pp.Start(), 0);
}

TEST(PostProcessorTest, WithoutTheDeviceNothingIsHandedOut) {
  testing::internal::CaptureStdout();
  EPostProcessor pp(std::make_unique<RecordingDevice>(kMB, false));
  EXPECT_TRUE(pp.AllocBlock(16).IsNull());
  EXPECT_TRUE(pp.AllocKernelMemory(16).IsNull());
  EXPECT_EQ(pp.Start(), -1);
  // A device that fails to open reports no reserved memory.
  EXPECT_EQ(pp.ReservedSize(), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Post processor open error"), std::string::npos);
  // The sign's driver: missing, or a file that answers no command.
  testing::internal::CaptureStdout();
  EPostProcessor missing(std::make_unique<DevicePostProcessor>("/nonexistent/s3c-pp"));
  EPostProcessor plain(std::make_unique<DevicePostProcessor>("/proc/self/stat"));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Post processor open error"), std::string::npos);
  // The device that answers no command logs -1 for the reserved size.
  EXPECT_NE(log.find("pp reserved memory size = -1"), std::string::npos);
  EXPECT_TRUE(missing.AllocBlock(16).IsNull());
  EXPECT_TRUE(plain.AllocBlock(16).IsNull());
  EXPECT_EQ(plain.SetFrameParams(16, 16), -1);
  // A reserved size beyond what the player maps is not mapped.
  testing::internal::CaptureStdout();
  EPostProcessor huge(std::make_unique<SoftwarePostProcessor>(0x40000000));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(huge.AllocBlock(16).IsNull());
}

}  // namespace
