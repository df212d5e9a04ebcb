// What the frame player's tests share: frames of coded text built in
// memory, a player on the render rig, and pictures checked against the
// rectangles of ink that a letter's geometry gives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/render/frame_player.h"
#include "player/render/tests/render_rig.h"

namespace frame_fixture {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

// One line of coded text: font 1, black back, the fore colour (player
// order), optional style, the characters.
inline std::string Line(const std::string& chars, uint32_t fore = kRed, uint8_t style = 0, char font = 1) {
  std::string s = {3, font};
  if (style) s += {9, static_cast<char>(style)};
  s += {16, 0, 0, 0, 0};
  // Composer order: red first.
  s += {static_cast<char>(fore >> 16), static_cast<char>(fore >> 8), static_cast<char>(fore), 0};
  return s + chars + "\n";
}

class TestFrame : public EPlayableFrame {
 public:
  // lines from the top line down; codes likewise.
  TestFrame(const std::vector<std::string>& lines, const std::vector<std::string>& codes, uint8_t type = kFrameText) {
    type_ = type;
    std::string sign, function;
    for (const std::string& l : lines) sign += l;
    sign += '\r';
    for (const std::string& c : codes) function += c + "\n";
    function += '\r';
    text_.SetTexts(reinterpret_cast<const uint8_t*>(sign.data()), static_cast<int32_t>(sign.size()),
                   reinterpret_cast<const uint8_t*>(function.data()), static_cast<int32_t>(function.size()));
  }
  uint8_t Type() const override { return type_; }
  uint8_t SubType() const override { return subType; }
  void SetSubType(uint8_t s) override { subType = s; }
  int32_t FixedOffset() const override { return fixedOffset; }
  uint16_t BackLogoIndex() const override { return backLogoPictures > 0 ? 0 : kNoBackLogo; }
  uint8_t BackLogoSpeed() const override { return backLogoSpeed; }
  uint8_t LineSplit(int32_t i) const override { return splits[static_cast<size_t>(i)]; }
  const EMessage& Text() const override { return text_; }
  int32_t BackLogoFrameCount() const override { return backLogoPictures; }
  void DrawBackLogo(JBitmap& dst, int32_t index) override {
    ++backLogoDraws;
    dst.Fill(0x000100u * static_cast<uint32_t>(index + 1));  // green level = picture number
  }

  uint8_t subType = 0;
  int32_t fixedOffset = 0;
  int32_t backLogoPictures = 0;
  uint8_t backLogoSpeed = 0;
  int backLogoDraws = 0;
  std::vector<uint8_t> splits = std::vector<uint8_t>(24, 0);

 private:
  uint8_t type_;
  EMessage text_;
};

struct PlayerFixture {
  RenderRig rig;
  EWorkBuffer page;
  EFramePlayer player{page, *rig.font};
  std::vector<EPlayableFrame*> frames;
  PlayerFixture() { player.SetFrameSource([this] { return frames; }); }
  PlayerFixture(int32_t width, int32_t rows, int32_t rowHeight) : rig(width, rows, rowHeight) {
    player.SetFrameSource([this] { return frames; });
  }
  void Play(std::initializer_list<EPlayableFrame*> list) {
    frames = list;
    rig.presented.clear();
    player.PlayFrames();
  }
  // Whether the picture shows ink of `colour` anywhere in rows [top, bottom).
  static bool Shows(const PresentedPicture& p, uint32_t colour, int32_t top = 0, int32_t bottom = 16) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < p.width; ++x)
        if (p.At(x, y) == colour) return true;
    return false;
  }
};

// Whether the picture shows `ink` exactly inside the given rectangles.
inline ::testing::AssertionResult InkExactly(const PresentedPicture& p, const std::vector<TRect>& rects,
                                             uint32_t ink = kRed) {
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      bool inside = false;
      for (const TRect& r : rects) inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      if ((p.At(x, y) == ink) != inside)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << p.At(x, y);
    }
  return ::testing::AssertionSuccess();
}

// Rows 0 to 15 of ink from `from` to `to`, the moving end shifted by
// `shift` per row (the part a peel's flap leaves uncovered).
inline std::vector<TRect> PeelRows(int32_t from, int32_t to, int32_t shift) {
  std::vector<TRect> rows;
  for (int32_t i = 0; i < 16; ++i)
    rows.push_back(shift < 0 ? TRect(from + shift * i, i, to, i + 1) : TRect(from, i, to + shift * i, i + 1));
  return rows;
}

struct TransitionCheck {
  size_t index;
  std::vector<TRect> ink;
};
struct TransitionCase {
  const char* name;
  int32_t width, rowHeight;
  char font;
  size_t chars;
  const char* codes;
  size_t pictures;  // presented by the codes (the frame's only ones)
  std::vector<TransitionCheck> checks;
};

// Each case plays one line of solid characters in a one-line sign and runs
// its letters at speed 1 (a step on every presented picture after the
// first). The expected ink of chosen pictures follows from the letter's
// geometry: W x H is the area, the picture is `chars` glyphs wide.
inline void ExpectTransitions(const std::vector<TransitionCase>& cases) {
  for (const TransitionCase& c : cases) {
    PlayerFixture f(c.width, 1, c.rowHeight);
    TestFrame frame({Line(std::string(c.chars, '!'), kRed, 0, c.font)}, {c.codes});
    f.Play({&frame});
    ASSERT_EQ(f.rig.presented.size(), c.pictures) << c.name;
    for (const TransitionCheck& k : c.checks)
      EXPECT_TRUE(InkExactly(f.rig.presented[k.index], k.ink)) << c.name << " picture " << k.index;
  }
}

}  // namespace frame_fixture
