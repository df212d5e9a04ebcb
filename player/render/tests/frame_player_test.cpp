// EFramePlayer: frames played onto the PC display's deterministic 60 Hz
// frame counter (one tick per presented picture), every presented picture
// recorded with its tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/render/frame_player.h"
#include "player/render/tests/frame_fixture.h"
#include "player/render/tests/render_rig.h"

using namespace frame_fixture;

namespace {

TEST(EffectTimingTest, StepAndBackLogoIntervals) {
  const int32_t steps[] = {8, 16, 25, 33, 41, 50, 58, 66, 76, 83};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(StepInterval(i), steps[i]) << i;
  EXPECT_EQ(StepInterval(12), 83);  // larger indexes run at the slowest speed
  struct Case {
    int32_t speed, ms;
  } back[] = {{0, 8}, {3, 25}, {5, 40}, {11, 94}, {20, 200}, {24, 250}, {38, 333},
              {39, 300}, {40, 500}, {59, 500}, {60, 1000}, {69, 10000}, {70, 10000}, {255, 10000}};
  for (const Case& c : back) EXPECT_EQ(BackLogoInterval(c.speed), c.ms) << c.speed;
}

TEST(EffectTimingTest, RandomAndExitSets) {
  EXPECT_EQ(std::string(kEntryEffectSet).size(), 22u);
  EXPECT_EQ(std::string(kExitEffectSet), "tiudfnzxyknes");
  for (char c : std::string("tiudfnzxykes")) EXPECT_TRUE(IsExitEffectLetter(static_cast<uint8_t>(c))) << c;
  for (char c : std::string("hwpaAT<G")) EXPECT_FALSE(IsExitEffectLetter(static_cast<uint8_t>(c))) << c;
}

TEST(FramePlayerTest, TextReachesTheScreenAtItsPlace) {
  PlayerFixture f;
  TestFrame frame({Line("!!"), Line("!", kGreen)}, {"w1", "w1"});
  f.Play({&frame});
  ASSERT_FALSE(f.rig.presented.empty());
  // The top line's hold: "!!" (12 pixels) centred in 64 columns, rows 0 to 7.
  const PresentedPicture& p = f.rig.presented.front();
  EXPECT_EQ(p.width, 64);
  EXPECT_EQ(p.height, 16);
  EXPECT_EQ(p.At(26, 0), kRed);
  EXPECT_EQ(p.At(37, 7), kRed);
  EXPECT_EQ(p.At(25, 0), 0u);
  EXPECT_EQ(p.At(38, 0), 0u);
  EXPECT_EQ(p.At(26, 8), 0u);
  // At the end both lines show; the bottom line's cell at (29, 8).
  const PresentedPicture& last = f.rig.presented.back();
  EXPECT_EQ(last.At(26, 0), kRed);
  EXPECT_EQ(last.At(29, 8), kGreen);
  EXPECT_EQ(last.At(28, 8), 0u);
  // Each hold lasts a second of display ticks.
  EXPECT_NEAR(f.rig.led->Ticks(), 122, 3);
  EXPECT_FALSE(f.player.Running());
}

TEST(FramePlayerTest, PausesHoldOrWaitByTheLastEffect) {
  // effectTicks: the pictures of the letters before the pause ("!" is 6
  // pixels in 64: 't' runs its window from 36 to 70 and empties the area,
  // 36 pictures; 'i' 30 windows and 'h' 33 bands, each with its ending).
  struct Case {
    const char* codes;
    bool presentsDuringPause;
    int32_t pauseTicks, effectTicks;
  } cases[] = {
      {"t1w3", false, 180, 36}, {"t1e1w3", false, 180, 37}, {"i1h1w3", true, 180, 65}, {"G5w1", true, 60, 0},
      {"a1w1", true, 60, 36},   {"p2", true, 7200, 0},
  };
  for (const Case& c : cases) {
    PlayerFixture f;
    f.player.SetRandomChooser([](uint32_t, int32_t) { return 0; });  // "a" picks 't'
    TestFrame frame({Line("!"), Line("")}, {c.codes, ""});
    f.Play({&frame});
    const int32_t ticks = f.rig.led->Ticks() - c.effectTicks;
    const size_t presents = f.rig.presented.size() - static_cast<size_t>(c.effectTicks);
    EXPECT_GE(ticks, c.pauseTicks) << c.codes;
    EXPECT_LE(ticks, c.pauseTicks + 10) << c.codes;
    if (c.presentsDuringPause) {
      EXPECT_GE(presents, static_cast<size_t>(c.pauseTicks)) << c.codes;
      EXPECT_TRUE(PlayerFixture::Shows(f.rig.presented.back(), kRed, 0, 8)) << c.codes;
    } else {
      EXPECT_LE(presents, 5u) << c.codes;
      EXPECT_FALSE(PlayerFixture::Shows(f.rig.presented.back(), kRed, 0, 8)) << c.codes;
      EXPECT_GE(f.rig.led->feeds, c.pauseTicks - 2) << c.codes;  // the watchdog is fed while waiting
    }
  }
}

TEST(FramePlayerTest, WaitAfterAnExitEndsOnStopAndServesTheMainThread) {
  PlayerFixture f;
  TestFrame frame({Line("!"), Line("!")}, {"t1p30", ""});
  int steps = 0;
  SetSingleThreadStep([&] {
    if (++steps == 200) f.player.Stop();
  });
  f.frames = {&frame};
  f.player.PlayFrames();
  EXPECT_GE(steps, 200);
  EXPECT_LT(f.rig.led->Ticks(), 1000);
  EXPECT_FALSE(f.player.Running());
}

TEST(FramePlayerTest, CallFramesAreSkipped) {
  PlayerFixture f;
  TestFrame first({Line("!"), Line("")}, {"w1", ""});
  TestFrame call({Line("!", kGreen), Line("")}, {"w1", ""}, kFrameCall);
  TestFrame third({Line("!", kGreen), Line("")}, {"w1", ""});
  f.Play({&first, &call, &third});
  int green = 0;
  for (const PresentedPicture& p : f.rig.presented) green += PlayerFixture::Shows(p, kGreen);
  EXPECT_NEAR(f.rig.led->Ticks(), 122, 3);  // two holds of a second
  EXPECT_NEAR(green, 61, 2);
}

TEST(FramePlayerTest, FlashingCellsAlternateEvery500Ms) {
  PlayerFixture f;
  TestFrame frame({Line("!"), Line("!", kGreen, kStyleFlash)}, {"", "w3"});
  f.Play({&frame});
  // The bottom line's hold: runs of pictures with and without the green cell.
  std::vector<int> runs;
  bool last = false;
  for (const PresentedPicture& p : f.rig.presented) {
    if (p.tick <= 61) continue;  // the top line's hold
    const bool on = PlayerFixture::Shows(p, kGreen, 8, 16);
    if (runs.empty() || on != last) runs.push_back(0);
    ++runs.back();
    last = on;
  }
  ASSERT_GE(runs.size(), 5u);
  for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 30) << i;
  EXPECT_TRUE(last);  // the hold ends with the full picture
}

TEST(FramePlayerTest, TimeTokenFollowsTheClockAtTheNextFlashPhase) {
  PlayerFixture f;
  TestFrame frame({Line(std::string("\x0c\x06", 2)), Line("")}, {"w2", ""});  // token 6
  f.rig.clock->SetRealtime(RenderRig::Utc(2014, 3, 5, 9, 59, 59));  // "9:59", 4 cells
  int steps = 0;
  SetSingleThreadStep([&] {
    if (++steps == 40) f.rig.clock->SetRealtime(RenderRig::Utc(2014, 3, 5, 10, 0, 0));  // "10:00", 5 cells
  });
  f.Play({&frame});
  // The width of the ink on the top line, picture by picture.
  auto inkWidth = [](const PresentedPicture& p) {
    int n = 0;
    for (int32_t x = 0; x < p.width; ++x) n += p.At(x, 0) == kRed;
    return n;
  };
  int firstWide = -1;
  for (const PresentedPicture& p : f.rig.presented) {
    const int w = inkWidth(p);
    EXPECT_TRUE(w == 24 || w == 30) << p.tick << " " << w;
    if (w == 30 && firstWide < 0) firstWide = p.tick;
  }
  // The minute changed at tick 20; the line is drawn again when the flash
  // phase returns to 0, one second after the area began.
  EXPECT_EQ(inkWidth(f.rig.presented.front()), 24);
  EXPECT_EQ(inkWidth(f.rig.presented.back()), 30);
  EXPECT_NEAR(firstWide, 61, 2);
}

// A held whole frame is composed again only when something changed: every
// presented picture shows the text, the flash phase and the background
// picture of its moment.
TEST(FramePlayerTest, AHeldWholeFrameShowsTheFlashAndTheBackLogoOfEachMoment) {
  PlayerFixture f;
  TestFrame frame({Line("!!"), Line("!", kGreen, kStyleFlash)}, {"w3&a0", ""});
  frame.subType = 2;
  frame.backLogoPictures = 3;
  frame.backLogoSpeed = 39;  // 300 ms
  f.Play({&frame});
  ASSERT_GE(f.rig.presented.size(), 150u);
  std::vector<int> logoRuns, flashRuns;
  uint32_t lastLogo = 0;
  bool lastOn = false;
  for (const PresentedPicture& p : f.rig.presented) {
    const uint32_t logo = p.At(0, 0);
    ASSERT_TRUE(logo == 0x100 || logo == 0x200 || logo == 0x300) << std::hex << logo;
    EXPECT_EQ(p.At(63, 15), logo) << p.tick;
    // "!!" centred on the top line, "!" on the bottom line.
    EXPECT_TRUE(InkExactly(p, {TRect(26, 0, 38, 8)}, kRed)) << p.tick;
    const bool on = p.At(29, 8) == kGreen;
    if (on) EXPECT_TRUE(InkExactly(p, {TRect(29, 8, 35, 16)}, kGreen)) << p.tick;
    else EXPECT_EQ(p.At(29, 8), logo) << p.tick;
    if (logoRuns.empty() || logo != lastLogo) logoRuns.push_back(0);
    ++logoRuns.back();
    if (flashRuns.empty() || on != lastOn) flashRuns.push_back(0);
    ++flashRuns.back();
    lastLogo = logo;
    lastOn = on;
  }
  ASSERT_GE(logoRuns.size(), 4u);
  for (size_t i = 1; i + 1 < logoRuns.size(); ++i) EXPECT_EQ(logoRuns[i], 18) << i;
  ASSERT_GE(flashRuns.size(), 4u);
  for (size_t i = 1; i + 1 < flashRuns.size(); ++i) EXPECT_EQ(flashRuns[i], 30) << i;
}

TEST(FramePlayerTest, BackLogoPicturesArePooledUpToTen) {
  for (int32_t n : {10, 11}) {
    PlayerFixture f;
    TestFrame frame({Line("!"), Line("")}, {"w1", ""});
    frame.backLogoPictures = n;
    frame.backLogoSpeed = 0;
    f.Play({&frame});
    if (n == 10) {
      EXPECT_EQ(f.player.PoolCount(), 10u);
      EXPECT_EQ(frame.backLogoDraws, 10);  // decoded once, before the codes run
    } else {
      EXPECT_EQ(f.player.PoolCount(), 0u);
      EXPECT_GT(frame.backLogoDraws, 60);  // decoded at every background step
    }
  }
}

TEST(FramePlayerTest, BackLogoSpeedPacesTheBackgroundPictures) {
  PlayerFixture f;
  TestFrame frame({Line("!"), Line("")}, {"w2", ""});
  frame.backLogoPictures = 4;
  frame.backLogoSpeed = 39;  // 300 ms
  f.Play({&frame});
  // The background shows at the bottom-left corner: count how long each
  // picture stays.
  std::vector<int> runs;
  uint32_t last = 0xFFFFFFFF;
  for (const PresentedPicture& p : f.rig.presented) {
    if (p.At(0, 15) != last) runs.push_back(0);
    ++runs.back();
    last = p.At(0, 15);
  }
  ASSERT_GE(runs.size(), 4u);
  for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 18) << i;  // 300 ms of ticks
}

TEST(FramePlayerTest, EmptyTextFrameWithBackLogoStillPlaysItsLoop) {
  PlayerFixture f;
  TestFrame frame({Line(""), Line("")}, {"", ""});
  frame.backLogoPictures = 3;
  frame.backLogoSpeed = 60;  // 1 s a picture
  f.Play({&frame});
  // One full cycle of the three pictures ("&a" is added to line 0).
  EXPECT_GE(f.rig.led->Ticks(), 180);
  EXPECT_LE(f.rig.led->Ticks(), 250);
}

TEST(FramePlayerTest, LineGroupsFollowTheSplitBytes) {
  PlayerFixture f;
  TestFrame split({Line("!"), Line("!", kGreen)}, {"w1", "w1"});
  f.Play({&split});
  EXPECT_NEAR(f.rig.led->Ticks(), 122, 3);  // two areas, a second each
  PlayerFixture g;
  TestFrame joined({Line("!"), Line("!", kGreen)}, {"w5", "w1"});
  joined.splits[0] = 255;
  g.Play({&joined});
  EXPECT_NEAR(g.rig.led->Ticks(), 61, 3);  // one group, the codes of line 0
  // The group shows the cells of its lowest line, at the bottom of the area.
  EXPECT_FALSE(PlayerFixture::Shows(g.rig.presented.front(), kRed));
  EXPECT_TRUE(PlayerFixture::Shows(g.rig.presented.front(), kGreen, 8, 16));
}

TEST(FramePlayerTest, TheCodeObserverHearsEveryCodeOnceItHasRun) {
  PlayerFixture f;
  std::string heard;
  size_t presentedAtU = 0;
  f.player.SetCodeObserver([&](uint8_t letter, bool extended) {
    if (extended) heard += '&';
    heard += static_cast<char>(letter);
    if (letter == 'U') presentedAtU = f.rig.presented.size();
  });
  // "Tt" runs as one code, '<'; the background logo adds "&a" to line 0.
  TestFrame lines({Line("!"), Line("!", kGreen)}, {"U0Tt", "w1G"});
  lines.backLogoPictures = 1;
  f.Play({&lines});
  EXPECT_EQ(heard, "U<wG&a");
  EXPECT_GT(presentedAtU, 0u) << "told after the code's pictures";
  // A whole-frame 'T' is told by the line groups that travel in.
  heard.clear();
  TestFrame whole({Line("!"), Line("!", kGreen)}, {"T0w0", ""});
  whole.subType = 2;
  f.Play({&whole});
  EXPECT_EQ(heard, "TTw");
}

TEST(FramePlayerTest, WholeFrameHoldsItsGroupsWhereTheTravelLeftThem) {
  PlayerFixture f;
  // 64 columns: "!!" (12 pixels) fits and ends centred; twelve characters
  // (72 pixels) travel until their end reaches the right edge.
  TestFrame whole({Line("!!"), Line("!!!!!!!!!!!!", kGreen)}, {"T0w1", ""});
  whole.subType = 2;
  size_t travelled = 0;
  f.player.SetCodeObserver([&](uint8_t letter, bool) {
    if (letter == 'T') travelled = f.rig.presented.size();
  });
  f.Play({&whole});
  ASSERT_GT(travelled, 0u);
  const PresentedPicture& end = f.rig.presented[travelled - 1];
  const PresentedPicture& held = f.rig.presented.back();
  EXPECT_EQ(held.pixels, end.pixels) << "the hold starts from where the travel ended";
  EXPECT_EQ(held.At(26, 0), kRed);
  EXPECT_EQ(held.At(37, 0), kRed);
  EXPECT_NE(held.At(38, 0), kRed);
  EXPECT_EQ(held.At(0, 8), kGreen);
  EXPECT_EQ(held.At(63, 8), kGreen);
}

TEST(FramePlayerTest, RandomLettersAreSeededWithTheSecondAndInjectable) {
  PlayerFixture f;
  std::vector<std::pair<uint32_t, int32_t>> asked;
  f.player.SetRandomChooser([&](uint32_t seed, int32_t range) {
    asked.push_back({seed, range});
    return 1;  // 'I' of the entry set, 'i' of the exit set
  });
  TestFrame frame({Line(""), Line("!")}, {"", "AaAw1"});
  f.Play({&frame});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].second, 22);
  EXPECT_EQ(asked[1].second, 13);
  EXPECT_EQ(asked[0].first, static_cast<uint32_t>(RenderRig::Utc(2014, 3, 5, 0, 7, 0) / 1000000));
  EXPECT_EQ(f.player.LastEffect(), 'A');
}

TEST(FramePlayerTest, FixedFrameStaysLeftOfTheNextFramesOffset) {
  PlayerFixture f;
  TestFrame fixed({Line("!"), Line("")}, {"w9", ""}, kFrameFixed);
  TestFrame next({Line("!", kGreen), Line("")}, {"w1", ""});
  next.fixedOffset = 40;
  f.Play({&fixed, &next});
  const PresentedPicture& last = f.rig.presented.back();
  EXPECT_EQ(last.At(0, 0), kRed);     // the fixed picture at x = 0
  EXPECT_EQ(last.At(49, 0), kGreen);  // centred in columns 40 to 63
  // The fixed frame's codes ("w9") do not run: its groups show once.
  EXPECT_GE(f.rig.led->Ticks(), 60);
  EXPECT_LE(f.rig.led->Ticks(), 70);
}

TEST(FramePlayerTest, StopEndsALongHold) {
  PlayerFixture f;
  TestFrame frame({Line("!"), Line("")}, {"w60", ""});
  int steps = 0;
  SetSingleThreadStep([&] {
    if (++steps == 100) f.player.Stop();
  });
  f.Play({&frame, &frame});
  EXPECT_LT(f.rig.led->Ticks(), 120);
  EXPECT_FALSE(f.player.Running());
}

// The live view gets what the panel shows: the picture at the panel's
// brightness, black while the display is off (the on/off schedule's OFF).
TEST(PresentFrameTest, TheLiveViewShowsThePictureAsThePanelShowsIt) {
  RenderRig rig;
  struct DimmingLed : TickLed {
    int SetBrightness(uint8_t, uint8_t level) override {
      NotePanelLevel(level);
      return 0;
    }
  };
  auto led = std::make_shared<DimmingLed>();
  Hardware::Instance().SetLed(led);
  JBitmap picture;
  picture.SetSize(2, 1);
  picture.SetPixel(0, 0, 0xC86432);
  picture.SetPixel(1, 0, 0xFFFFFF);
  std::vector<uint32_t> live;
  SetLiveViewSink([&live](const JBitmap& b) {
    live.clear();
    for (int32_t x = 0; x < b.Width(); ++x) live.push_back(b.GetPixel(x, 0));
  });
  const struct {
    uint8_t level;
    std::vector<uint32_t> pixels;
  } cases[] = {{100, {0xC86432, 0xFFFFFF}}, {0, {0, 0}}, {50, {0x643219, 0x7F7F7F}}, {100, {0xC86432, 0xFFFFFF}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.level});
    led->SetBrightness(16, c.level);
    picture.PresentFrame();
    EXPECT_EQ(live, c.pixels);
    // The picture itself, which the display keeps drawing on, is untouched.
    EXPECT_EQ(picture.GetPixel(0, 0), 0xC86432u);
  }
  SetLiveViewSink(nullptr);
}

}  // namespace

TEST(EntryTransitionTest, PicturesFollowTheGeometry) {
  ExpectTransitions({
      // 40-pixel picture in 128: strip column 172 (x0 = W + 44) enters at
      // the right edge; after k steps the picture starts at 172 - k.
      {"T fits", 128, 16, 2, 5, "T1", 129, {{0, {}}, {100, {{72, 0, 112, 16}}}, {128, {{44, 0, 84, 16}}}}},
      // 300-pixel picture: x0 = W, the window travels pw = 300 steps.
      {"T long", 128, 8, 1, 50, "T1", 301, {{50, {{78, 0, 128, 8}}}, {300, {{0, 0, 128, 8}}}}},
      // The picture enters from the left: ink [k - 40, k), ends centred.
      {"I", 128, 16, 2, 5, "I1", 85, {{10, {{0, 0, 10, 16}}}, {84, {{44, 0, 84, 16}}}}},
      // 104-pixel picture (wider than the 100 area: placed at 0, cut).
      {"U", 100, 16, 2, 13, "U1", 17, {{5, {{0, 11, 100, 16}}}, {16, {{0, 0, 100, 16}}}}},
      {"D", 100, 16, 2, 13, "D1", 17, {{5, {{0, 0, 100, 5}}}, {16, {{0, 0, 100, 16}}}}},
      {"F", 100, 16, 2, 13, "F1", 101, {{30, {{0, 0, 30, 16}}}, {100, {{0, 0, 100, 16}}}}},
      {"H", 100, 16, 2, 13, "H1", 51, {{20, {{0, 0, 20, 16}, {50, 0, 70, 16}}}, {50, {{0, 0, 100, 16}}}}},
      // Zooms: 20 sizes, then the hold's two pictures; at s = 5k.
      {"Z", 100, 16, 2, 13, "Z1", 22, {{0, {}}, {2, {{45, 7, 55, 8}}}, {10, {{25, 4, 75, 12}}}, {21, {{0, 0, 100, 16}}}}},
      {"X", 100, 16, 2, 13, "X1", 22, {{10, {{0, 8, 50, 16}}}}},
      {"Y", 100, 16, 2, 13, "Y1", 22, {{10, {{50, 8, 100, 16}}}}},
      {"C", 100, 16, 2, 13, "C1", 22, {{10, {{25, 8, 75, 16}}}}},
      // Rotations: 84 and 28 steps (the last ends the loop undrawn), then
      // the hold; nothing is drawn before the first step.
      {"R", 100, 16, 2, 13, "R1", 86, {{0, {}}, {1, {{2, 0, 97, 16}}}, {21, {}}, {22, {{47, 0, 52, 16}}}}},
      // Leak: bands of 8 rows, u = 12: a triangle 12 and 24 wide, then the
      // lower band widens to the full width, then the upper one.
      {"L", 100, 16, 2, 13, "L1", 22,
       {{0, {{44, 0, 56, 8}}},
        {4, {{44, 0, 56, 8}, {32, 8, 68, 16}}},
        {10, {{44, 0, 56, 8}, {0, 8, 100, 16}}},
        {12, {{38, 0, 62, 8}, {0, 8, 100, 16}}},
        {21, {{0, 0, 100, 16}}}}},
      // Fall on: steps of 2 pixels; 8 empty pictures, then the bottom row
      // lands and row 14 starts at the top; 72 steps land the 16 rows.
      {"N", 100, 16, 2, 13, "N1", 73,
       {{7, {}}, {8, {{0, 0, 100, 1}, {0, 15, 100, 16}}}, {9, {{0, 2, 100, 3}, {0, 15, 100, 16}}}, {72, {{0, 0, 100, 16}}}}},
      // Peels: the corner point moves W + H = 116 steps; at step 30 it is
      // at (70, 0) ('E') or (30, 0) ('O') and the flap covers row i from
      // the point over 16 - i pixels (both ends drawn).
      {"E", 100, 16, 2, 13, "E1", 117, {{30, PeelRows(87, 100, -1)}, {116, {{0, 0, 100, 16}}}}},
      {"O", 100, 16, 2, 13, "O1", 117, {{30, PeelRows(0, 14, 1)}, {116, {{0, 0, 100, 16}}}}},
      {"V", 100, 16, 2, 13, "V1", 30, {{0, {}}, {1, {{0, 1, 100, 14}}}, {29, {{0, 0, 100, 16}}}}},
  });
}

// Sparkle on and off: each due step sets one cell of every 8 x 8 block, 32
// pixels of a 128 x 16 area, and presents; after 64 steps every pixel is
// set (to the picture, or emptied).
TEST(TransitionTest, SparkleSetsOneCellOfEveryBlockPerStep) {
  struct Case {
    const char* codes;
    size_t first, pictures;
    int32_t red, change;
  } cases[] = {{"K1", 0, 64, 0, 32}, {"S0k1", 2, 67, 2048, -32}};
  for (const Case& c : cases) {
    PlayerFixture f(128, 1, 16);
    TestFrame frame({Line(std::string(16, '!'), kRed, 0, 2)}, {c.codes});
    f.Play({&frame});
    ASSERT_EQ(f.rig.presented.size(), c.pictures) << c.codes;
    for (size_t i = 0; i < 64; ++i) {
      int32_t red = 0;
      for (uint32_t v : f.rig.presented[c.first + i].pixels) red += v == kRed;
      EXPECT_EQ(red, c.red + c.change * static_cast<int32_t>(i + 1)) << c.codes << " " << i;
    }
  }
}

// Areas too small for the letters' steps (a fall of H / 8 or a widening of
// W / 8 pixels) still end.
TEST(TransitionTest, SmallAreasStillEnd) {
  struct Case {
    const char* codes;
    int32_t width, rowHeight;
    bool shows;  // entries end with the picture, exits empty
  } cases[] = {{"N1", 64, 4, true}, {"L1", 6, 8, true}, {"N1", 6, 8, true}, {"L1", 64, 4, true}, {"S0n1", 64, 4, false}, {"S0s1", 6, 8, false}, {"S0s1", 64, 3, false}};
  for (const Case& c : cases) {
    PlayerFixture f(c.width, 1, c.rowHeight);
    TestFrame frame({Line("!!!!!!!!!!!")}, {c.codes});
    f.Play({&frame});
    ASSERT_FALSE(f.rig.presented.empty()) << c.codes;
    EXPECT_LT(f.rig.presented.size(), 2000u) << c.codes;
    EXPECT_EQ(PlayerFixture::Shows(f.rig.presented.back(), kRed, 0, c.rowHeight), c.shows) << c.codes;
  }
}

// Exits after "S0" (two pictures of the picture in place) start from the
// area's content; each ends with one picture of the empty area.
TEST(ExitTransitionTest, PicturesFollowTheGeometry) {
  ExpectTransitions({
      // 40 pixels in 128: windows v = 84 down to 0, 85 of them; the picture
      // at area column 128 - v.
      {"i", 128, 16, 2, 5, "i1", 86, {{0, {{44, 0, 84, 16}}}, {60, {{104, 0, 128, 16}}}, {84, {}}, {85, {}}}},
      // From one pixel left of centre (v = 85) to v = W + pw = 168.
      {"t", 128, 16, 2, 5, "t1", 85, {{0, {{43, 0, 83, 16}}}, {40, {{3, 0, 43, 16}}}, {83, {}}}},
      // After "T" with 300 pixels (and a hold there), "t" starts
      // right-aligned (v = 300).
      {"T t", 128, 8, 1, 50, "T1S0t1", 433, {{303, {{0, 0, 128, 8}}}, {403, {{0, 0, 28, 8}}}, {432, {}}}},
      {"f", 100, 16, 2, 13, "S0f1", 104, {{32, {{0, 0, 70, 16}}}, {102, {}}, {103, {}}}},
      {"h", 100, 16, 2, 13, "S0h1", 54, {{22, {{0, 0, 30, 16}, {50, 0, 80, 16}}}, {52, {}}}},
      {"u", 100, 16, 2, 13, "S0u1", 20, {{7, {{0, 0, 100, 11}}}, {18, {}}}},
      {"d", 100, 16, 2, 13, "S0d1", 20, {{7, {{0, 5, 100, 16}}}, {18, {}}}},
      // Zoom outs: 100 % down to 5 %, 20 sizes.
      {"z", 100, 16, 2, 13, "z1", 21, {{0, {{0, 0, 100, 16}}}, {10, {{25, 4, 75, 12}}}, {20, {}}}},
      {"x", 100, 16, 2, 13, "x1", 21, {{10, {{0, 8, 100 / 2, 16}}}}},
      {"y", 100, 16, 2, 13, "y1", 21, {{10, {{50, 8, 100, 16}}}}},
      // Fall off: the bottom row leaves first; row r starts at its place
      // and falls 2 pixels a step.
      {"n", 100, 16, 2, 13, "S0n1", 76,
       {{3, {{0, 0, 100, 16}}}, {4, {{0, 0, 100, 15}}}, {6, {{0, 0, 100, 13}, {0, 15, 100, 16}}}, {75, {}}}},
      {"e", 100, 16, 2, 13, "S0e1", 3, {{2, {}}}},
      // Sink: the bottom quarter (4 rows) narrows by u = 12 a step.
      {"s", 100, 16, 2, 13, "S0s1", 40, {{3, {{0, 0, 100, 12}, {6, 12, 94, 16}}}, {39, {}}}},
  });
}
