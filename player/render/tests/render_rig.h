// A rig for the rendering tests: a temporary folder with the nine built-in
// fonts (every glyph a solid block of ink, so pixels are easy to check),
// the wall clock held still, and an LED driver whose frame counter moves on
// by exactly one tick (1/60 s) each time a picture waits for it. Every
// presented picture is recorded with its tick.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "player/foundation/file_container.h"
#include "player/render/present_frame.h"
#include "player/foundation/tests/test_folder.h"
#include "player/hardware/display_hardware.h"
#include "player/render/font.h"
#include "player/render/frame_player.h"
#include "player/render/jbitmap.h"
#include "player/foundation/link_step.h"
#include "player/foundation/sign_geometry.h"
#include "player/render/tests/ptn_bytes.h"

// One tick per wait: the first read of the counter in a wait starts a new
// refresh (row 0) and the next read is in the gap after it.
class TickLed : public LedDriver {
 public:
  bool ReadFrameTicks(int32_t& ticks) override {
    ticks = ticks_;
    return true;
  }
  bool ReadFrameCount(int32_t& count) override {
    if (inGap_) {
      inGap_ = false;
      ++ticks_;
      count = 0;
    } else {
      inGap_ = true;
      count = 4096;
    }
    return true;
  }
  [[nodiscard]] int WatchdogEnable() override { return 0; }
  [[nodiscard]] int WatchdogDisable() override { return 0; }
  int WatchdogFeed() override {
    ++feeds;
    return 0;
  }
  int DebugMode() override { return 0; }
  int ReplyNotify() override { return 0; }
  [[nodiscard]] int ModemSendByte(uint8_t) override { return 0; }
  int SetBrightness(uint8_t, uint8_t) override { return 0; }
  int ReadStatus(uint8_t*) override { return 0; }
  int32_t Ticks() const { return ticks_; }
  int feeds = 0;

 private:
  int32_t ticks_ = 0;
  bool inGap_ = true;
};

// A font whose every glyph (codes 33 up) is w x h of ink.
inline std::string SolidFont(uint16_t w, uint16_t h) {
  std::vector<std::vector<std::string>> glyphs(223, std::vector<std::string>(h, std::string(w, '#')));
  return ptn_bytes::MakePtn(w, h, glyphs);
}

struct PresentedPicture {
  int32_t tick;
  int32_t width, height;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

class RenderRig : public TestFolder {
 public:
  // Font 1 is 6 x 8; the others 8 x 16 (font 4 is 8 x 8 for line groups).
  RenderRig(int32_t width = 64, int32_t rows = 2, int32_t rowHeight = 8) {
    setenv("TZ", "UTC0", 1);
    tzset();
    Write("FONT1.PTN", SolidFont(6, 8));
    for (int n = 2; n <= 5; ++n) Write("FONT" + std::to_string(n) + ".PTN", SolidFont(8, 16));
    Write("FONT1P7.PTN", SolidFont(5, 7));
    Write("FONT2P7.PTN", SolidFont(6, 7));
    Write("FONT9P7.PTN", SolidFont(4, 7));
    Write("FONT64.PTN", SolidFont(9, 12));
    mkdir("ExtFont", 0755);
    EmbeddedFileContainer().Clear();
    clock = std::make_shared<ManualClockSource>(Utc(2014, 3, 5, 0, 7, 0));
    Hardware::Instance().SetClock(clock);
    led = std::make_shared<TickLed>();
    Hardware::Instance().SetLed(led);
    SetPlayerGeometry(width, rows, rowHeight);
    LinkThreadFlag = 1;
    DisplayThreadFlag = 0;
    font = std::make_unique<EFont>("", 0);
    SetPresentObserver([this](const JBitmap& b, int32_t tick) {
      PresentedPicture p{tick, b.Width(), b.Height(), {}};
      for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) p.pixels.push_back(b.GetPixel(x, y));
      presented.push_back(std::move(p));
    });
  }
  ~RenderRig() {
    SetPresentObserver(nullptr);
    SetSingleThreadStep(nullptr);
    EmbeddedFileContainer().Clear();
    SetFieldTemperature(25.0f, 0.0f);
  }

  static int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return static_cast<int64_t>(timegm(&t)) * 1000000;
  }

  std::shared_ptr<ManualClockSource> clock;
  std::shared_ptr<TickLed> led;
  std::unique_ptr<EFont> font;
  std::vector<PresentedPicture> presented;
};
