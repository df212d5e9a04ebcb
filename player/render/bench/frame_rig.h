// What the frame player's benchmarks share: a 640 x 480 sign of 24 lines
// of 20 rows, an LED driver that is always ready (each look at its counter
// is a new tick, so effect steps fall due at once), a whole-frame text
// frame over a background logo, and a folder of fonts.
#pragma once

#include <stdlib.h>

#include <fstream>
#include <string>

#include "player/hardware/hardware.h"
#include "player/render/frame_player.h"

namespace frame_rig {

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
  [[nodiscard]] int WatchdogEnable() override { return 0; }
  [[nodiscard]] int WatchdogDisable() override { return 0; }
  int WatchdogFeed() override { return 0; }
  int DebugMode() override { return 0; }
  int ReplyNotify() override { return 0; }
  [[nodiscard]] int ModemSendByte(uint8_t) override { return 0; }
  int SetBrightness(uint8_t, uint8_t) override { return 0; }
  int ReadStatus(uint8_t*) override { return 0; }

 private:
  int32_t ticks_ = 0;
};

// `lines` lines of 80 cells of an 8 x 16 font, a background logo of
// `backLogoPictures` pictures (none: no background logo), each line's
// function codes `codes`; sub-type 2 plays the frame as one area.
class TextFrame : public EPlayableFrame {
 public:
  explicit TextFrame(const std::string& codes = "G", int lines = kRows, uint8_t subType = 2,
                     int32_t backLogoPictures = 4)
      : subType_(subType), backLogoPictures_(backLogoPictures) {
    std::string sign, function;
    for (int line = 0; line < lines; ++line) {
      sign += {3, 1, 16, 0, 0, 0, 0, static_cast<char>(0xFF), static_cast<char>(0xFF), 0, 0};
      for (int i = 0; i < 80; ++i) sign += static_cast<char>(33 + (i + line) % 90);
      sign += '\n';
      function += codes + "\n";
    }
    sign += '\r';
    function += '\r';
    text_.SetTexts(reinterpret_cast<const uint8_t*>(sign.data()), static_cast<int32_t>(sign.size()),
                   reinterpret_cast<const uint8_t*>(function.data()), static_cast<int32_t>(function.size()));
  }
  uint8_t Type() const override { return kFrameText; }
  uint8_t SubType() const override { return subType_; }
  void SetSubType(uint8_t s) override { subType_ = s; }
  int32_t FixedOffset() const override { return 0; }
  uint16_t BackLogoIndex() const override { return backLogoPictures_ > 0 ? 0 : kNoBackLogo; }
  uint8_t BackLogoSpeed() const override { return 0; }
  uint8_t LineSplit(int32_t) const override { return 0; }
  const EMessage& Text() const override { return text_; }
  int32_t BackLogoFrameCount() const override { return backLogoPictures_; }
  void DrawBackLogo(JBitmap& dst, int32_t index) override { dst.Fill(0x102030u * static_cast<uint32_t>(index + 1)); }

 private:
  uint8_t subType_;
  int32_t backLogoPictures_;
  EMessage text_;
};

inline std::string FontFolder() {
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

}  // namespace frame_rig
