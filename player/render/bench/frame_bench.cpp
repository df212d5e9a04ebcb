// One full 640 x 480 frame of text over a background logo rendered and
// presented (the lines drawn into the area pictures, the background layer
// stepped, the effect screen composed over it and copied into display
// memory), beside a memcpy of the frame's pixels.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>

#include "player/content/message_model.h"
#include "player/hardware/hardware.h"
#include "player/render/bench/pixel_baseline.h"
#include "player/render/display.h"
#include "player/render/font.h"
#include "player/render/frame_player.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kRows = 24;
constexpr int32_t kRowHeight = 20;
constexpr int64_t kPixels = int64_t{kWidth} * kRows * kRowHeight;

// Always ready for a picture, and a new refresh at every look.
class ReadyLed : public LedDriver {
 public:
  bool ReadFrameTicks(int32_t& ticks) override {
    ticks = ++ticks_;
    return true;
  }
  bool ReadFrameCount(int32_t& count) override {
    count = 4096;
    return true;
  }
  int WatchdogEnable() override { return 0; }
  int WatchdogDisable() override { return 0; }
  int WatchdogFeed() override { return 0; }
  int DebugMode() override { return 0; }
  int ReplyNotify() override { return 0; }
  int ModemSendByte(uint8_t) override { return 0; }
  int SetBrightness(uint8_t, uint8_t) override { return 0; }
  int ReadStatus(uint8_t*) override { return 0; }

 private:
  int32_t ticks_ = 0;
};

// 24 lines of 80 cells of an 8 x 16 font, a background logo of 4 pictures.
class TextFrame : public EPlayableFrame {
 public:
  TextFrame() {
    std::string sign;
    for (int line = 0; line < kRows; ++line) {
      sign += {3, 1, 16, 0, 0, 0, 0, static_cast<char>(0xFF), static_cast<char>(0xFF), 0, 0};
      for (int i = 0; i < 80; ++i) sign += static_cast<char>(33 + (i + line) % 90);
      sign += '\n';
    }
    sign += '\r';
    const std::string function = "G\r";
    text_.SetTexts(reinterpret_cast<const uint8_t*>(sign.data()), static_cast<int32_t>(sign.size()),
                   reinterpret_cast<const uint8_t*>(function.data()), static_cast<int32_t>(function.size()));
  }
  uint8_t Type() const override { return kFrameText; }
  uint8_t SubType() const override { return subType_; }
  void SetSubType(uint8_t s) override { subType_ = s; }
  int32_t FixedOffset() const override { return 0; }
  uint16_t BackLogoIndex() const override { return 0; }
  uint8_t BackLogoSpeed() const override { return 0; }
  uint8_t LineSplit(int32_t) const override { return 0; }
  const EMessage& Text() const override { return text_; }
  int32_t BackLogoFrameCount() const override { return 4; }
  void DrawBackLogo(JBitmap& dst, int32_t index) override { dst.Fill(0x102030u * static_cast<uint32_t>(index + 1)); }

 private:
  uint8_t subType_ = 2;
  EMessage text_;
};

std::string FontFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/frame_bench_XXXXXX";
    std::string path = mkdtemp(pattern);
    std::string ptn;
    for (uint16_t v : {uint16_t{148}, uint16_t{16}, uint16_t{8}}) {
      ptn.push_back(static_cast<char>(v & 0xFF));
      ptn.push_back(static_cast<char>(v >> 8));
    }
    for (int slot = 0; slot < 146; ++slot)
      for (int row = 0; row < 16; ++row) ptn.push_back(slot < 2 ? 0 : static_cast<char>(0x55 << (row & 1)));
    for (const char* name : {"FONT1.PTN", "FONT2.PTN", "FONT3.PTN", "FONT4.PTN", "FONT5.PTN", "FONT1P7.PTN",
                             "FONT2P7.PTN", "FONT9P7.PTN", "FONT64.PTN"})
      std::ofstream(path + "/" + name, std::ios::binary) << ptn;
    return path + "/";
  }();
  return folder;
}

void BM_MemcpyFrame(benchmark::State& state) { pixel_baseline::Memcpy(state, kPixels); }
BENCHMARK(BM_MemcpyFrame);

void BM_RenderAndPresentFrame(benchmark::State& state) {
  HardwareSettings settings;
  settings.mode = HardwareSettings::Mode::Pc;
  Hardware::Instance().Configure(settings);
  Hardware::Instance().SetLed(std::make_shared<ReadyLed>());
  ScreenOpen();
  SetPlayerGeometry(kWidth, kRows, kRowHeight);
  EFont font(FontFolder().c_str(), 0);
  EWorkBuffer page;
  EFramePlayer player(page, font);
  TextFrame frame;
  player.SetFrameSource([&] { return std::vector<EPlayableFrame*>{&frame}; });
  player.PlayFrames();  // sizes the screens
  player.PlayFrame(frame);  // the frame stays the current one
  for (auto _ : state) {
    player.ComposeWholeFrame(false);
    player.BackLogoStep();
    player.DrawToScreen(player.FullPicture(), 0, 0);
    player.ShowScreen(0);
  }
  pixel_baseline::PerPixel(state, kPixels);
  ScreenClose();
}
BENCHMARK(BM_RenderAndPresentFrame);

}  // namespace
