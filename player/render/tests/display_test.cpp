/*
 * Tests for opening the screen over a framebuffer, copying pictures into it and writing the face
 * mirror file. Every test shares the Hardware::Instance singleton. SetUp gives it a manual clock
 * starting at 0, so the frame tick moves only when a test advances it. TearDown closes the screen,
 * clears the mirror file and the sign-size source, and configures PC mode, so the next test starts
 * from a reset hardware set. Framebuffers are either MemoryFramebuffer or the DescribedFramebuffer
 * below, which can claim more than it maps.
 */
#include "player/render/display.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "player/hardware/hardware.h"

namespace {

// Owns a unique directory made by mkdtemp under /tmp and deletes the whole tree when destroyed;
// the error_code overload keeps a failed removal from throwing out of the destructor.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/player_display_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Returns the file's bytes unchanged; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A display as the driver describes it, over memory of a chosen length.
class DescribedFramebuffer : public Framebuffer {
 public:
  // The description in info_ and the length of memory_ are set separately, so a test can report a
  // screen larger than what Open maps.
  DescribedFramebuffer(FramebufferInfo info, size_t mappedBytes) : memory_(mappedBytes) { info_ = info; }
  int Open() override {
    mapping_ = memory_.data();
    mappingLength_ = memory_.size();
    return 0;
  }
  void Close() override {}

 private:
  std::vector<uint8_t> memory_;
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClockSource>(0, 0);
    Hardware::Instance().SetClock(clock_);
  }
  // The screen is closed before the hardware is reconfigured, and the mirror and sign-size hooks
  // are cleared, so none of them carries into the next test.
  void TearDown() override {
    Display().ScreenClose();
    Display().SetMirrorFile("");
    Display().SetSignSizeSource(nullptr);
    HardwareSettings settings;
    settings.mode = HardwareSettings::Mode::Pc;
    Hardware::Instance().Configure(settings);
  }
  // Opens a 640 x 480 screen whose mirror is `mirror`, for a sign of w x h.
  static void OpenMirrored(const std::string& mirror, int32_t w, int32_t h) {
    // Capturing stdout keeps ScreenOpen's log out of the test output; the captured text is
    // discarded.
    Hardware::Instance().SetScreen(std::make_shared<MemoryFramebuffer>(640, 480));
    testing::internal::CaptureStdout();
    ASSERT_EQ(ScreenOpen(), 0);
    testing::internal::GetCapturedStdout();
    Display().SetMirrorFile(mirror);
    // The mirror covers only the w x h sign area at the screen's top left, not the whole 640 x 480
    // screen.
    Display().SetSignSizeSource([w, h](int32_t& width, int32_t& height) {
      width = w;
      height = h;
    });
  }
  std::shared_ptr<ManualClockSource> clock_;
};

TEST_F(DisplayTest, ScreenSurfaceOverTheDisplayMemory) {
  auto fb = std::make_shared<MemoryFramebuffer>(640, 480, 24, 1024);
  Hardware::Instance().SetScreen(fb);
  testing::internal::CaptureStdout();
  ASSERT_EQ(ScreenOpen(), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Screen memory address: "), std::string::npos);
  PixelSurface* screen = Display().Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->BitsPerPixel, 32);
  EXPECT_EQ(screen->Width, 640);
  EXPECT_EQ(screen->Height, 480);
  // A 24-bit display still gets 32-bit pixels: 640 x 4 = 2560 bytes per row.
  EXPECT_EQ(screen->Row(1) - screen->Row(0), 2560);
  EXPECT_EQ(screen->Clip, 1);
  EXPECT_EQ(screen->ClipRight, 640);
  // The physical start lies 1024 bytes past a page: so does the surface.
  EXPECT_EQ(screen->Data, fb->Mapping() + 1024);
  EXPECT_EQ(screen->Block.Virtual, screen->Data);
  EXPECT_EQ(screen->Block.Physical, MemoryFramebuffer::kPhysicalBase + 1024);
  EXPECT_EQ(screen->Block.Size, 640u * 480u * 4u);
  // The display memory stays while the screen is open, whatever becomes of
  // the hardware set.
  Hardware::Instance().SetScreen(std::make_shared<MemoryFramebuffer>(8, 8));
  fb.reset();
  // The hardware screen was replaced and fb released, yet the copy still reaches the open screen:
  // pixel (1, 1) reads back 0x445566.
  PixelSurface* picture = CreateSurface(32, 2, 2);
  FillSurfaceRect(picture, 0, 0, 1, 1, 0x445566);
  CopySurfaceToScreen(picture);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(Display().Screen()->Row(1))[1], 0x445566u);
  FreeSurface(picture);
  ScreenClose();
  EXPECT_EQ(Display().Screen(), nullptr);
}

TEST_F(DisplayTest, ReportedSizesAreCheckedAgainstTheMapping) {
  FramebufferInfo info;
  info.Width = 640;
  info.Height = 480;
  info.BitsPerPixel = 24;
  info.PhysicalStart = 0x1000;
  // 640 x 480 x 3 = 921600 bytes, less than the 1228800 that 32-bit pixels need, so ScreenOpen
  // refuses with -1 and leaves no screen.
  info.Length = 640 * 480 * 3;  // 24-bit pixels are kept in 32-bit words
  Hardware::Instance().SetScreen(std::make_shared<DescribedFramebuffer>(info, 640 * 480 * 3));
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScreenOpen(), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Screen memory too small"), std::string::npos);
  EXPECT_EQ(Display().Screen(), nullptr);
  info.Width = -5;
  Hardware::Instance().SetScreen(std::make_shared<DescribedFramebuffer>(info, 1 << 20));
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScreenOpen(), -1);
  testing::internal::GetCapturedStdout();
}

TEST_F(DisplayTest, PresentedPicturesGoToTheScreenAndTheMirror) {
  TempFolder folder;
  std::string mirror = folder.File("face.ppm");
  OpenMirrored(mirror, 3, 2);

  PixelSurface* picture = CreateSurface(32, 4, 2);
  // Corners are inclusive: (0, 0) to (3, 1) fills all eight pixels. The 3 x 2 mirror therefore
  // holds four 0x102030 pixels, then 0xFF8000 at (1, 1), then 0x102030.
  FillSurfaceRect(picture, 0, 0, 3, 1, 0x102030);
  SetSurfacePixel(picture, 1, 1, 0xFF8000);
  CopySurfaceToScreen(picture);
  uint32_t first;
  // Row(1) + 4 is the pixel at (1, 1) in the 32-bit screen.
  std::memcpy(&first, Display().Screen()->Row(1) + 4, 4);
  EXPECT_EQ(first, 0xFF8000u);
  std::string expected = "P6\n3 2\n255\n";
  for (int i = 0; i < 4; ++i) expected += std::string("\x10\x20\x30", 3);
  expected += std::string("\xFF\x80\x00", 3);
  expected += std::string("\x10\x20\x30", 3);
  EXPECT_EQ(ReadFile(mirror), expected);
  EXPECT_EQ(Display().MirrorWrites(), 1);

  // A second picture in the same frame tick is held back ...
  SetSurfacePixel(picture, 0, 0, 0x0000FF);
  CopySurfaceToScreen(picture);
  Display().MirrorStep();
  EXPECT_EQ(Display().MirrorWrites(), 1);
  EXPECT_EQ(ReadFile(mirror), expected);
  // ... and written once the tick has moved on.
  clock_->Advance(1000000 / 60 + 1);
  Display().MirrorStep();
  EXPECT_EQ(Display().MirrorWrites(), 2);
  // The header "P6\n3 2\n255\n" is 11 bytes, so bytes 11 to 13 are pixel (0, 0), now 0x0000FF.
  EXPECT_EQ(ReadFile(mirror).substr(11, 3), std::string("\x00\x00\xFF", 3));
  Display().MirrorStep();
  EXPECT_EQ(Display().MirrorWrites(), 2);
  EXPECT_FALSE(std::filesystem::exists(mirror + ".tmp"));

  // A mirror that cannot be written leaves the display working, and the
  // log says so once (not at every picture), then again once it is
  // written anew.
  Display().SetMirrorFile(folder.File("missing/face.ppm"));
  testing::internal::CaptureStdout();
  // Each pass advances the clock a full 1000000, so each copy is due for writing; all three fail
  // and the count stays at 2.
  for (int i = 0; i < 3; ++i) {
    clock_->Advance(1000000);
    CopySurfaceToScreen(picture);
  }
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Display().MirrorWrites(), 2);
  const std::string failed = "cannot write the face mirror " + folder.File("missing/face.ppm");
  ASSERT_NE(log.find(failed), std::string::npos) << log;
  // Searching again from one past the first match finds nothing, so the failure is logged exactly
  // once.
  EXPECT_EQ(log.find(failed, log.find(failed) + 1), std::string::npos) << log;
  std::filesystem::create_directory(folder.File("missing"));
  testing::internal::CaptureStdout();
  clock_->Advance(1000000);
  CopySurfaceToScreen(picture);
  log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Display().MirrorWrites(), 3);
  EXPECT_NE(log.find("is written again"), std::string::npos) << log;
  FreeSurface(picture);
}

// The mirror shows the face as the panel does: at the panel's brightness,
// dark while it is off, and written again when only the brightness changed.
TEST_F(DisplayTest, TheMirrorFollowsThePanelsBrightness) {
  TempFolder folder;
  const std::string mirror = folder.File("face.ppm");
  OpenMirrored(mirror, 1, 1);
  PixelSurface* picture = CreateSurface(32, 1, 1);
  SetSurfacePixel(picture, 0, 0, 0xC86432);
  CopySurfaceToScreen(picture);
  FreeSurface(picture);
  struct Case {
    uint8_t level;
    std::string pixel;
  } cases[] = {{0, std::string("\x00\x00\x00", 3)}, {50, "\x64\x32\x19"}, {100, "\xC8\x64\x32"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Hardware::Instance().Led().SetBrightness(16, c.level);
    // No new picture is copied here; the brightness change alone makes MirrorStep write the file
    // again.
    Display().MirrorStep();
    EXPECT_EQ(ReadFile(mirror), "P6\n1 1\n255\n" + c.pixel);
  }
}

TEST_F(DisplayTest, MirrorOfOtherDepths) {
  TempFolder folder;
  PixelSurface* s16 = CreateSurface(16, 2, 1);
  // In 16-bit 5-6-5 pixels, 0xF800 is full red and 0x07E0 full green; the mirror widens each to 8
  // bits, giving FF 00 00 and 00 FF 00.
  FillSurfaceRect(s16, 0, 0, 0, 0, 0xF800);
  FillSurfaceRect(s16, 1, 0, 1, 0, 0x07E0);
  ASSERT_TRUE(WriteSurfacePpm(folder.File("a.ppm"), *s16, 2, 1));
  EXPECT_EQ(ReadFile(folder.File("a.ppm")), std::string("P6\n2 1\n255\n\xFF\x00\x00\x00\xFF\x00", 17));
  // A 3-pixel-wide request from a 2-pixel surface is refused.
  EXPECT_FALSE(WriteSurfacePpm(folder.File("b.ppm"), *s16, 3, 1));  // larger than the surface
  FreeSurface(s16);
}

TEST_F(DisplayTest, BackgroundPictureFillsTheScreen) {
  TempFolder folder;
  Hardware::Instance().SetScreen(std::make_shared<MemoryFramebuffer>(800, 16));
  testing::internal::CaptureStdout();
  ASSERT_EQ(ScreenOpen(), 0);
  testing::internal::GetCapturedStdout();
  // With no file yet, nothing is loaded and the count is 0.
  EXPECT_EQ(Display().LoadBackgroundImage(folder.File("background640x480.bin")), 0u);
  // 640 x 4 + 8 bytes make 642 pixels: one full row of the 640-wide picture and two pixels of the
  // next.
  std::string bytes(640 * 4 + 8, '\0');
  bytes[0] = 1;
  bytes[640 * 4 + 4] = 2;  // second row, second pixel
  std::ofstream(folder.File("background640x480.bin"), std::ios::binary) << bytes;
  EXPECT_EQ(Display().LoadBackgroundImage(folder.File("background640x480.bin")), 642u);
  const uint32_t* pixels = reinterpret_cast<const uint32_t*>(Display().Screen()->Data);
  EXPECT_EQ(pixels[0], 1u);
  // The file's rows are 640 pixels wide but land on 800-wide screen rows, so the file's second
  // row, second pixel appears at index 800 + 1.
  EXPECT_EQ(pixels[800 + 1], 2u);
}

}  // namespace
