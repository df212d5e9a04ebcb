// Pitch, Weave, the '&' codes and the special letters:
// chosen pictures checked against the ink that each one's geometry gives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "player/foundation/sign_geometry.h"
#include "player/render/frame_player.h"
#include "player/render/tests/frame_fixture.h"
#include "player/render/tests/render_rig.h"

using namespace frame_fixture;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

TEST(PitchTest, CharactersArriveOneAfterAnother) {
  // "!!" (12 pixels) centred in 64: stops 26, 32, 38 and 64. Each piece
  // starts at x = 64 on a due step, moves 4 pixels a step and is finished
  // by the due step that finds it in place; the last piece (64 to 64) is
  // empty.
  ExpectTransitions({
      {"P", 64, 8, 1, 2, "P1", 34,
       {{1, {}},
        {2, {{60, 0, 64, 8}}},
        {3, {{56, 0, 62, 8}}},
        {11, {{26, 0, 32, 8}}},
        {14, {{26, 0, 32, 8}, {60, 0, 64, 8}}},
        {21, {{26, 0, 38, 8}}},
        {25, {{26, 0, 38, 8}}},
        {33, {{26, 0, 38, 8}}}}},
  });
}

TEST(PitchTest, WholeFrameKeepsTheNarrowestLineInOnePiece) {
  // Lines of 24 and 12 pixels in a 64 x 16 whole-frame area: the stops of
  // the wider line (from 20) are 26 (the narrower line's left edge), 38
  // (its right edge), 44, then 64; the piece 26 to 38 carries both lines.
  PlayerFixture f;
  TestFrame frame({Line("!!!!"), Line("!!")}, {"P1", ""});
  frame.subType = 2;
  f.Play({&frame});
  ASSERT_EQ(f.rig.presented.size(), 44u);
  EXPECT_TRUE(InkExactly(f.rig.presented[12], {{20, 0, 26, 8}}));
  EXPECT_TRUE(InkExactly(f.rig.presented[15], {{20, 0, 26, 8}, {60, 0, 64, 16}}));
  EXPECT_TRUE(InkExactly(f.rig.presented[24], {{20, 0, 38, 8}, {26, 8, 38, 16}}));
  EXPECT_TRUE(InkExactly(f.rig.presented[43], {{20, 0, 44, 8}, {26, 8, 38, 16}}));
}

TEST(PitchTest, BackgroundFramesRunNothingAndLongStopListsGrow) {
  PlayerFixture f(64, 1, 8);
  TestFrame background({Line("!")}, {"P1"}, kFrameBackground);
  f.Play({&background});
  EXPECT_TRUE(f.rig.presented.empty());

  // 250 spaces (measured 0 wide) and five characters (30 pixels) in 300
  // columns: 257 stops, 251 of them at 135, each a piece of its own. Only
  // the count and the last picture are kept.
  PlayerFixture g(300, 1, 8);
  std::string cells;
  for (int i = 0; i < 250; ++i) cells += {6, 1};
  cells += "!!!!!";
  TestFrame longLine({Line(cells)}, {"P1"});
  size_t pictures = 0;
  PresentedPicture last;
  SetPresentObserver([&](const JBitmap& b, int32_t) {
    ++pictures;
    last = PresentedPicture{0, b.Width(), b.Height(), {}};
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) last.pixels.push_back(b.GetPixel(x, y));
  });
  g.frames = {&longLine};
  g.player.PlayFrames();
  SetPresentObserver(nullptr);
  EXPECT_GT(pictures, 257u * 2);
  EXPECT_TRUE(InkExactly(last, {{135, 0, 165, 8}}));
}

TEST(WeaveTest, PatternWeavesInThenThePictureReplacesIt) {
  struct Case {
    uint8_t mode;
    uint32_t odd, even;  // entries of the 256-colour table
  } cases[] = {{4, 0x006DAA, 0x006D00}, {2, 0x006D00, 0x006D00}, {9, 0x0024FF, 0x002455}, {251, 0xFF9100, 0x910000}};
  const uint8_t savedMode = MessageState().ColourMode;
  for (const Case& c : cases) {
    MessageState().ColourMode = c.mode;
    PlayerFixture f(64, 1, 16);
    TestFrame frame({Line("!!", kRed, 0, 2)}, {"W1"});  // 16 pixels at 24
    f.Play({&frame});
    MessageState().ColourMode = savedMode;
    ASSERT_EQ(f.rig.presented.size(), 32u) << int(c.mode);
    // Step 3: columns 0 to 3 of every band of 16; odd rows take the first
    // colour in even columns, even rows the second in odd columns.
    const PresentedPicture& p = f.rig.presented[3];
    EXPECT_EQ(p.At(16, 1), c.odd) << int(c.mode);
    EXPECT_EQ(p.At(49, 14), c.even) << int(c.mode);
    EXPECT_EQ(p.At(17, 1), 0u);
    EXPECT_EQ(p.At(16, 0), 0u);
    EXPECT_EQ(p.At(4, 1), 0u);  // not woven yet
    // Step 16 puts column 15 of each band back: column 31 is the picture's.
    EXPECT_EQ(f.rig.presented[16].At(31, 0), kRed);
    EXPECT_EQ(f.rig.presented[16].At(47, 0), 0u);
    EXPECT_EQ(f.rig.presented[16].At(30, 1), c.odd);
    EXPECT_TRUE(InkExactly(f.rig.presented[31], {{24, 0, 40, 16}}));
  }
  EXPECT_EQ(ColourTable256()[227], 0xFF00FFu);
  EXPECT_EQ(ColourTable256()[240], 0xFF9100u);
}

// 'K', 'W' and 'k' in a group 12 rows high write only into their group:
// the group below keeps what the effect screen held.
TEST(TransitionTest, SparkleAndWeaveStayInTheirLineGroup) {
  constexpr uint32_t kMarker = 0x123456;
  for (const char* codes : {"K1", "W1", "S0k1"}) {
    PlayerFixture f(60, 2, 12);
    TestFrame frame({Line("!!!"), Line("")}, {codes, ""});
    f.player.PlayFrames();  // sizes the screens
    f.player.EffectScreen().Fill(kMarker);
    f.player.PlayFrame(frame);
    ASSERT_FALSE(f.rig.presented.empty()) << codes;
    int32_t outside = 0;
    for (int32_t y = 12; y < 24; ++y)
      for (int32_t x = 0; x < 60; ++x) outside += f.player.EffectScreen().GetPixel(x, y) != kMarker;
    EXPECT_EQ(outside, 0) << codes;
  }
}

// Frames whose only line is white text of font 2 (8 x 16) in a 128 x 16
// area, 40 pixels wide: placed at 44.
struct WhiteText : PlayerFixture {
  WhiteText() : PlayerFixture(128, 1, 16) {}
  void Run(const char* codes, uint32_t colour = kWhite) {
    TestFrame frame({Line("!!!!!", colour, 0, 2)}, {codes});
    Play({&frame});
  }
  uint32_t Level(size_t picture) const { return rig.presented[picture].At(50, 5) & 0xFF; }
};

TEST(ExtendedEffectTest, FadeInStepsTheLevelByDurationClass) {
  struct Case {
    const char* codes;
    uint32_t step;
    size_t levels;
  } cases[] = {{"&D1", 4, 64}, {"&D0", 4, 64}, {"&D2", 2, 128}, {"&D3", 1, 256}, {"&D5", 1, 256}};
  for (const Case& c : cases) {
    WhiteText f;
    f.Run(c.codes);
    // The levels, then the hold's two pictures at full brightness.
    ASSERT_EQ(f.rig.presented.size(), c.levels + 2) << c.codes;
    for (size_t i = 0; i < c.levels; ++i) ASSERT_EQ(f.Level(i), c.step * i) << c.codes << " " << i;
    EXPECT_EQ(f.Level(c.levels), 255u);
    EXPECT_EQ(f.rig.presented[0].At(43, 5), 0u);  // beside the text: empty
  }
}

TEST(ExtendedEffectTest, FadeOutDarkensTheContentThenEmptiesTheArea) {
  struct Case {
    const char* codes;
    uint32_t step;
    size_t levels;
  } cases[] = {{"S0&d2", 2, 129}, {"S0&d1", 4, 65}, {"S0&d0", 4, 65}, {"S0&d7", 1, 257}};
  for (const Case& c : cases) {
    WhiteText f;
    f.Run(c.codes);
    // Two pictures of the hold, the levels from 256 down to 0, the empty area.
    ASSERT_EQ(f.rig.presented.size(), 2 + c.levels + 1) << c.codes;
    for (size_t i = 0; i < c.levels; ++i) {
      const uint32_t v = 256 - c.step * static_cast<uint32_t>(i);
      ASSERT_EQ(f.Level(2 + i), v > 255 ? 255 : v) << c.codes << " " << i;
    }
    EXPECT_TRUE(InkExactly(f.rig.presented.back(), {}, kWhite));
  }
}

// A frame whose background logo is one white picture.
class WhiteLogoFrame : public TestFrame {
 public:
  using TestFrame::TestFrame;
  void DrawBackLogo(JBitmap& dst, int32_t) override { dst.Fill(kWhite); }
};

TEST(ExtendedEffectTest, FrameFadeOutDarkensTheBackgroundOverEveryArea) {
  // "&a0" keeps the logo loop from being added after the fade.
  WhiteLogoFrame frame({Line("!!!!!", kRed, 0, 2)}, {"&a0S0&f1"});
  frame.backLogoPictures = 1;
  WhiteText f;
  f.Play({&frame});
  // The hold's two pictures, 65 levels (256 down by 4), the black sign.
  ASSERT_EQ(f.rig.presented.size(), 2u + 65u + 1u);
  EXPECT_EQ(f.rig.presented[1].At(50, 5), kRed);
  // From the first level the text is gone: the whole sign is the logo.
  EXPECT_TRUE(InkExactly(f.rig.presented[2], {{0, 0, 128, 16}}, kWhite));
  EXPECT_EQ(f.rig.presented[3].At(50, 5), 0xFCFCFCu);
  EXPECT_EQ(f.rig.presented[3].At(0, 0), 0xFCFCFCu);
  EXPECT_EQ(f.rig.presented[66].At(0, 0), 0u);
  EXPECT_TRUE(InkExactly(f.rig.presented.back(), {}, 0xFFFFFFFF));
  for (uint32_t v : f.rig.presented.back().pixels) ASSERT_EQ(v, 0u);

  // "&f0" fades like "&f1"; "&f7" steps one level at a time (257 levels).
  for (const auto& c : {std::make_pair("S0&f0", size_t{65}), std::make_pair("S0&f7", size_t{257})}) {
    WhiteText g;
    g.Run(c.first);
    EXPECT_EQ(g.rig.presented.size(), 2u + c.second + 1u) << c.first;
  }
}

TEST(ExtendedEffectTest, FillInColoursTheWhiteShapeFromTheLeft) {
  WhiteText f;
  f.Run("&F1", kRed);
  // Column counts 0 to 40, then the picture.
  ASSERT_EQ(f.rig.presented.size(), 42u);
  for (size_t k : {size_t{0}, size_t{15}, size_t{40}}) {
    const int32_t c = static_cast<int32_t>(k);
    EXPECT_TRUE(InkExactly(f.rig.presented[k], {{44, 0, 44 + c, 16}})) << k;
    EXPECT_TRUE(InkExactly(f.rig.presented[k], {{44 + c, 0, 84, 16}}, kWhite)) << k;
  }
  EXPECT_TRUE(InkExactly(f.rig.presented[41], {{44, 0, 84, 16}}));
}

TEST(ExtendedEffectTest, FillInOfAWholeFrameEndsInItsOwnColours) {
  // 64 columns take longer than a flash phase: the whole frame is drawn
  // again meanwhile, and still in its colours.
  PlayerFixture f;
  TestFrame frame({Line("!!"), Line("")}, {"&F1", ""});
  frame.subType = 2;
  f.Play({&frame});
  ASSERT_EQ(f.rig.presented.size(), 66u);
  EXPECT_TRUE(InkExactly(f.rig.presented[30], {{26, 0, 30, 8}}));
  EXPECT_TRUE(InkExactly(f.rig.presented[30], {{30, 0, 38, 8}}, kWhite));
  EXPECT_TRUE(InkExactly(f.rig.presented[64], {{26, 0, 38, 8}}));
  EXPECT_TRUE(InkExactly(f.rig.presented[65], {{26, 0, 38, 8}}));
}

TEST(ExtendedEffectTest, RainbowMovesOneColumnEveryFourthTick) {
  WhiteText f;
  f.Run("&R3w1", kRed);
  // About 3 s of rainbow (181 passes and the last picture), then the
  // hold of the restored picture for a second.
  ASSERT_GE(f.rig.presented.size(), 182u + 61u);
  const size_t hold = f.rig.presented.size() - 182;
  EXPECT_NEAR(static_cast<double>(hold), 62, 2);
  // Column c of the text (screen column 44 + c) is rainbow colour c + phase.
  for (size_t i : {size_t{0}, size_t{3}, size_t{4}, size_t{8}, size_t{100}})
    for (int32_t c : {0, 5, 39})
      EXPECT_EQ(f.rig.presented[i].At(44 + c, 3), RainbowColour(c + static_cast<int32_t>(i / 4), 8)) << i << " " << c;
  EXPECT_EQ(f.rig.presented[0].At(43, 3), 0u);
  // Afterwards the text has its own colour again.
  EXPECT_TRUE(InkExactly(f.rig.presented.back(), {{44, 0, 84, 16}}));
}

// A background frame whose picture is a red block at (10, 2) to (20, 6).
class BlockFrame : public TestFrame {
 public:
  explicit BlockFrame(const char* codes) : TestFrame({Line("")}, {codes}, kFrameBackground) {}
  void CopyBackgroundPixels(JBitmap& dst) override { dst.FillRect(TRect(10, 2, 20, 6), kRed); }
};

TEST(ExtendedEffectTest, BackgroundFramesFillAndColourTheirDrawnPixels) {
  // Fill-in: the block turns white, its empty pixels stay empty, and the
  // columns of the sign-wide picture come back from the left.
  PlayerFixture f(64, 1, 8);
  BlockFrame fill("&F1");
  f.Play({&fill});
  ASSERT_EQ(f.rig.presented.size(), 66u);
  EXPECT_TRUE(InkExactly(f.rig.presented[15], {{10, 2, 15, 6}}));
  EXPECT_TRUE(InkExactly(f.rig.presented[15], {{15, 2, 20, 6}}, kWhite));
  EXPECT_TRUE(InkExactly(f.rig.presented[15], {{0, 0, 64, 2}, {0, 2, 10, 8}, {20, 2, 64, 8}, {10, 6, 20, 8}}, 0));
  // Rainbow: every drawn pixel takes the colour of its column.
  PlayerFixture g(64, 1, 8);
  BlockFrame rainbow("&R1");
  g.Play({&rainbow});
  ASSERT_GT(g.rig.presented.size(), 8u);
  EXPECT_EQ(g.rig.presented[0].At(12, 3), RainbowColour(12, 8));
  EXPECT_EQ(g.rig.presented[4].At(19, 5), RainbowColour(20, 8));
  EXPECT_EQ(g.rig.presented[4].At(9, 3), 0u);
}

TEST(ExtendedEffectTest, LogoLoopCountsCompletedCycles) {
  // One logo picture a second: the hold of three seconds completes three
  // cycles; "&a2" takes two of them and returns at once.
  PlayerFixture f(64, 1, 8);
  TestFrame frame({Line("!")}, {"w3&a2"});
  frame.backLogoPictures = 1;
  frame.backLogoSpeed = 60;
  f.Play({&frame});
  EXPECT_EQ(f.player.BackLoops(), 1u);
  EXPECT_NEAR(f.rig.led->Ticks(), 182, 2);

  // Without background-logo pictures there is no cycle to wait for.
  PlayerFixture g(64, 1, 8);
  TestFrame plain({Line("!")}, {"&a3"});
  g.Play({&plain});
  EXPECT_TRUE(g.rig.presented.empty());
  EXPECT_EQ(g.rig.led->Ticks(), 0);
}

TEST(SpecialLetterTest, ShowRightAlignedHoldsAtTheRightEdge) {
  WhiteText f;
  f.Run("!3", kRed);
  EXPECT_NEAR(static_cast<double>(f.rig.presented.size()), 182, 2);
  EXPECT_TRUE(InkExactly(f.rig.presented.front(), {{88, 0, 128, 16}}));
  EXPECT_TRUE(InkExactly(f.rig.presented.back(), {{88, 0, 128, 16}}));
}

TEST(SpecialLetterTest, TravelFollowedByTravelOutRunsOneTravelThrough) {
  // "T1t1": v from 0 to 2W = 256 over the strip with the picture at 172.
  ExpectTransitions({
      {"<", 128, 16, 2, 5, "T1t1", 257, {{128, {{44, 0, 84, 16}}}, {200, {{0, 0, 12, 16}}}, {256, {}}}},
      // A long picture: x0 = W, v up to W + pw.
      {"< long", 128, 8, 1, 50, "T1t1", 429, {{300, {{0, 0, 128, 8}}}, {400, {{0, 0, 28, 8}}}, {428, {}}}},
  });
  // At speed 4 a step comes every third tick; the 't' does not run.
  WhiteText f;
  f.Run("T4t2", kRed);
  EXPECT_NEAR(static_cast<double>(f.rig.presented.size()), 3 * 256 + 1, 3);
  EXPECT_TRUE(InkExactly(f.rig.presented.back(), {}));
  EXPECT_EQ(f.player.LastEffect(), '<');
}

TEST(SpecialLetterTest, PansRunOverTheLineAtItsTallestCell) {
  // Font 2 is 16 rows high in an 8-row area: the line renders 16 high.
  // 'Q' rises 16 rows (17 windows) to the picture's lower 8 rows; 'q'
  // runs its window from 16 down to 0 and leaves the area empty.
  ExpectTransitions({
      {"Q q", 64, 8, 2, 2, "Q1q1", 34,
       {{0, {}}, {4, {{24, 4, 40, 8}}}, {16, {{24, 0, 40, 8}}}, {17, {{24, 0, 40, 8}}}, {29, {{24, 4, 40, 8}}},
        {33, {}}}},
  });
}

}  // namespace
