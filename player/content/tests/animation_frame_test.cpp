// Animation frames: the frame player plays the message's animation list,
// chosen pictures checked against the ink that each one's geometry gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/content/animation.h"
#include "player/content/message_model.h"
#include "player/content/render_sources.h"
#include "player/content/tests/message_bytes.h"
#include "player/render/frame_player.h"
#include "player/render/tests/frame_fixture.h"
#include "player/render/tests/render_rig.h"

using namespace frame_fixture;

namespace {

// The animation list with one animation in slot 3: one step of a 1 x 1
// picture from (0, 0) to (10, 0), 3 pixels a move, at speed 10.
void LoadAnimation(int16_t repeats, int16_t hold) {
  RenderRig::Write("PIC.CX4", [] {
    Bytes b;
    b.u16(92).zeros(126).raw("PIC1").zeros(4).u16(1).u16(1).u16(1).u8(0x00).u8(0x80);
    return std::string(b.b.begin(), b.b.end());
  }());
  Bytes list;
  list.u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).u16(3);
  list.u32(0xF5F5F5F5u).u16(1).u16(10).u16(6).u16(static_cast<uint16_t>(hold));
  list.u16(0).u16(0).u16(63).u16(7).u16(static_cast<uint16_t>(repeats)).u16(0).u16(0);
  list.zeros(84).u16(0xFFFF).zeros(4).u16(1).u16(1);
  for (int16_t v : {0, 0, 10, 0, 3, 0}) list.u16(static_cast<uint16_t>(v));
  list.u32(0);
  std::string path = "PIC.CX4";
  path.resize(260, '\0');
  list.raw(path);
  for (int i = 4; i < 255; ++i) list.u16(0xFFFF);
  TMemoryStream s;
  list.To(s);
  MessageState().NewFormat = 1;
  AnimList().LoadFromStream(s);
}

TEST(AnimationFrameTest, RepeatsThenHolds) {
  InstallRenderSources();
  struct Case {
    int16_t repeats, hold;
    uint8_t slot;
    size_t pictures;
    int32_t ticks;
  } cases[] = {{3, 5, 3, 24, 24 + 300}, {0, 5, 3, 0, 300}, {3, 0, 7, 0, 0}, {1, 0, 3, 8, 8}};
  for (const Case& c : cases) {
    PlayerFixture f;
    SetFramePresenter([](JBitmap& b) { b.PresentFrame(); });
    LoadAnimation(c.repeats, c.hold);
    TestFrame frame({Line(std::string{'\xE7', static_cast<char>(c.slot), 0}), Line("")}, {"w9", ""},
                    kFrameAnimation);
    f.Play({&frame});
    SetFramePresenter(nullptr);
    AnimList().Clear();
    // Each repetition shows the picture at x = 0, 3, 6 and 9 in the bottom
    // row, two ticks each; the frame's codes do not run.
    ASSERT_EQ(f.rig.presented.size(), c.pictures) << c.repeats;
    EXPECT_NEAR(f.rig.led->Ticks(), c.ticks, 2) << c.repeats;
    for (size_t i = 0; i < c.pictures; ++i) {
      const PresentedPicture& p = f.rig.presented[i];
      const int32_t x = static_cast<int32_t>(i % 8) / 2 * 3;
      EXPECT_NE(p.At(x, 15), 0u) << i;
      EXPECT_EQ(p.At(x + 1, 15), 0u) << i;
      EXPECT_EQ(p.At(30, 2), 0u) << i;  // empty pixels show black, not the key colour
    }
    if (c.pictures > 0) {
      // The last picture stays on the effect screen.
      EXPECT_NE(f.player.EffectScreen().GetPixel(9, 15), kEmptyColour);
      EXPECT_EQ(f.player.EffectScreen().GetPixel(3, 15), 0u);
    }
  }
}

}  // namespace
