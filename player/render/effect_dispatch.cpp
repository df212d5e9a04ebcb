// The effect letters of a function-code text: the letter dispatch, the random
// sets of "A" and "a", the pause rule of "w" and "p", the step timer that
// turns a speed index into display ticks, and the hold letters.
#include <array>
#include <climits>
#include <cstring>
#include <random>

#include "player/foundation/clocks.h"
#include "player/hardware/display_hardware.h"
#include "player/hardware/hardware.h"
#include "player/render/frame_player.h"
#include "player/foundation/sign_geometry.h"

// Turns the effect letters of a function-code text into player routines and timed waits. RunEffect
// is the entry point: "w" and "p" become a pause, and any other letter is looked up by RoutineOf,
// run through a member pointer, then kept in lastEffect_. A later pause reads that letter to
// choose between waiting on an empty area (after an exit letter) and holding the picture. "A" and
// "a" draw a letter from the entry or exit set and run it through RunEffect again.
const char kEntryEffectSet[] = "TIUDwZXYCFHRVEOKPLNWBS";
const char kExitEffectSet[] = "tiudfnzxyknes";

namespace {

constexpr int32_t kSpeeds = 10;
constexpr int32_t kBackSpeeds = 70;

}  // namespace

bool IsExitEffectLetter(uint8_t letter) {
  return letter != 0 && std::memchr(kExitEffectSet, letter, sizeof kExitEffectSet - 1) != nullptr;
}

// Index i maps to 1000 / (120 / (i + 1)) with integer division: index 0 gives 1000 / 120 = 8,
// index 2 gives 1000 / 40 = 25, and index 9 gives 1000 / 12 = 83. Negative indexes count as 0.
int32_t StepInterval(int32_t speed) {
  static const auto table = [] {
    std::array<int32_t, kSpeeds> t{};
    for (int32_t i = 0; i < kSpeeds; ++i) t[i] = 1000 / (120 / (i + 1));
    return t;
  }();
  // The composer writes one digit; larger indexes run at the slowest speed.
  return table[static_cast<size_t>(speed < 0 ? 0 : (speed >= kSpeeds ? kSpeeds - 1 : speed))];
}

int32_t BackLogoInterval(int32_t speed) {
  static const auto table = [] {
    std::array<int32_t, kBackSpeeds> t{};
    // Below 60 the StepInterval formula is used, and 120 / (i + 1) stays at 2 or more (index 59
    // gives 500), so it never divides by zero. Indexes 60 to 69 give 1000 up to 10000, and the six
    // indexes set below replace their formula values.
    for (int32_t i = 0; i < 60; ++i) t[i] = 1000 / (120 / (i + 1));
    for (int32_t i = 60; i < kBackSpeeds; ++i) t[i] = (i - 59) * 1000;
    t[3] = 25;
    t[5] = 40;
    t[7] = 58;
    t[9] = 78;
    t[11] = 94;
    t[39] = 300;
    return t;
  }();
  return table[static_cast<size_t>(speed < 0 ? 0 : (speed >= kBackSpeeds ? kBackSpeeds - 1 : speed))];
}

EFramePlayer::Routine EFramePlayer::RoutineOf(uint8_t letter) {
  switch (letter) {
    case 'A': return &EFramePlayer::AutoIn;
    case 'a': return &EFramePlayer::AutoOut;
    case 'B': return &EFramePlayer::Blink;
    case 'S': return &EFramePlayer::Snap;
    case '!': return &EFramePlayer::ShowRightAligned;
    case 'T': return &EFramePlayer::TravelIn;
    case 'I': return &EFramePlayer::FrameIn;
    case 'U': return &EFramePlayer::ScrollUp;
    case 'D': return &EFramePlayer::ScrollDown;
    case 'F': return &EFramePlayer::FullOpen;
    case 'H': return &EFramePlayer::HalfOpen;
    case 'Z': return &EFramePlayer::ZoomIn1;
    case 'X': return &EFramePlayer::ZoomIn2;
    case 'Y': return &EFramePlayer::ZoomIn3;
    case 'C': return &EFramePlayer::ZoomIn4;
    case 'R': return &EFramePlayer::RotateH;
    case 'V': return &EFramePlayer::RotateV;
    case 'K': return &EFramePlayer::SparkleOn;
    case 'E': return &EFramePlayer::PeelOnLeft;
    case 't': return &EFramePlayer::TravelOut;
    case 'i': return &EFramePlayer::FrameOut;
    case 'u': return &EFramePlayer::ShiftUp;
    case 'd': return &EFramePlayer::ShiftDown;
    case 'f': return &EFramePlayer::FullClose;
    case 'h': return &EFramePlayer::HalfClose;
    case 'z': return &EFramePlayer::ZoomOut1;
    case 'x': return &EFramePlayer::ZoomOut2;
    case 'y': return &EFramePlayer::ZoomOut3;
    case 'k': return &EFramePlayer::SparkleOff;
    case 'n': return &EFramePlayer::FallOff;
    case 's': return &EFramePlayer::Sink;
    case 'e': return &EFramePlayer::EraseFrame;
    case 'O': return &EFramePlayer::PeelOnRight;
    case 'L': return &EFramePlayer::Leak;
    case 'N': return &EFramePlayer::FallOn;
    case 'P': return &EFramePlayer::Pitch;
    case 'W': return &EFramePlayer::Weave;
    case '<': return &EFramePlayer::TravelThrough;
    case 'Q': return &EFramePlayer::PanDown;
    case 'q': return &EFramePlayer::PanUp;
    // Letters of no routine (G, J, M, ...) run nothing.
    default: return &EFramePlayer::Nothing;
  }
}

void EFramePlayer::RunEffect(uint8_t letter, int32_t count) {
  // These two letters return before lastEffect_ is written, so back-to-back pauses all follow the
  // last effect run before them.
  if (letter == 'w' || letter == 'p') {
    // Counts too large for 32-bit milliseconds wait the longest time that fits.
    const int64_t unit = letter == 'p' ? 60000 : 1000;
    // Negative counts wait zero. For example, "p" with 40000 gives 2400000000 ms, which is past
    // INT32_MAX, so ms becomes INT32_MAX and seconds becomes INT32_MAX / 1000 = 2147483.
    const int64_t ms = static_cast<int64_t>(count < 0 ? 0 : count) * unit;
    const int64_t seconds = ms / 1000;
    Pause(ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms),
          seconds > INT32_MAX / 1000 ? INT32_MAX / 1000 : static_cast<int32_t>(seconds));
    return;
  }
  (this->*RoutineOf(letter))(count);
  lastEffect_ = letter;
}

void EFramePlayer::Pause(int32_t ms, int32_t holdSeconds) {
  // After an exit letter the area is empty, so only the milliseconds are waited out; otherwise the
  // picture stays up for whole seconds through Hold.
  if (IsExitEffectLetter(lastEffect_))
    WaitEmpty(ms);
  else
    Hold(holdSeconds);
}

void EFramePlayer::WaitEmpty(int64_t ms) {
  // The area is empty: nothing is presented. The wait still ends on Stop,
  // keeps the housekeeping and the link served and the watchdog fed, so
  // that a long pause leaves the sign reachable.
  const uint32_t start = static_cast<uint32_t>(GetFrameClockMs());
  // Elapsed time is an unsigned 32-bit difference, so a clock that wraps past 2^32 ms still gives
  // the right elapsed count.
  while (!stop_ && static_cast<int64_t>(static_cast<uint32_t>(GetFrameClockMs()) - start) < ms) {
    WaitForFrameCount(ScreenHeight());
    WatchdogFeed();
    // Once a refresh: the gap just found is left asleep.
    Hardware::Instance().Led().PauseUntilNextGap();
  }
}

uint32_t EFramePlayer::RandomSeed() const {
  // The seed is whole seconds of real time, so two picks within the same second get the same seed
  // and, with the default generator, the same letter.
  return static_cast<uint32_t>(Hardware::Instance().Clock().RealtimeMicros() / 1000000);
}

void EFramePlayer::AutoIn(int32_t count) {
  const int32_t range = static_cast<int32_t>(sizeof kEntryEffectSet - 1);
  const uint32_t seed = RandomSeed();
  const int32_t pick = chooser_ ? chooser_(seed, range) : static_cast<int32_t>(std::minstd_rand(seed)() % range);
  // The double modulo maps any chooser result into the set: a pick of -3 with the 22 entry letters
  // gives -3 + 22 = 19. The entry set also holds "w", which RunEffect runs as a pause.
  RunEffect(static_cast<uint8_t>(kEntryEffectSet[(pick % range + range) % range]), count);
}

void EFramePlayer::AutoOut(int32_t count) {
  const int32_t range = static_cast<int32_t>(sizeof kExitEffectSet - 1);
  const uint32_t seed = RandomSeed();
  const int32_t pick = chooser_ ? chooser_(seed, range) : static_cast<int32_t>(std::minstd_rand(seed)() % range);
  RunEffect(static_cast<uint8_t>(kExitEffectSet[(pick % range + range) % range]), count);
}

void EFramePlayer::ShowEmptied(int32_t) {
  effectScreen_.FillRect(areaRect_, kEmptyColour);
  BackLogoStep();
  ShowScreen(0);
}

void EFramePlayer::Snap(int32_t tenths) {
  const int64_t ms = static_cast<int64_t>(tenths) * 100;
  HoldMs(ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms));
}

void EFramePlayer::Blink(int32_t seconds) {
  int32_t x;
  // Fixed frames blink at x 0, and a picture at least as wide as the area starts at its left. A
  // narrower picture is centred: 60 pixels in a 96-wide area start 18 in.
  if (frame_ && frame_->Type() == kFrameFixed)
    x = 0;
  else if (full_.Width() >= areaWidth_)
    x = areaLeft_;
  else
    x = areaLeft_ + (areaWidth_ - full_.Width()) / 2;
  const int64_t total = static_cast<int64_t>(seconds < 0 ? 0 : seconds) * 1000;
  effectScreen_.FillRect(areaRect_, kEmptyColour);
  BackLogoStep();
  UpdateElapsed();
  const uint32_t start = elapsed_;
  // k starts even, so the first half period shows the empty area and the picture appears in the
  // second. Each half period that passes flips k once.
  uint32_t next = elapsed_ + kBlinkHalfPeriodMs;
  int k = 0;
  while (!stop_) {
    if (next < elapsed_) {
      next = elapsed_ + kBlinkHalfPeriodMs;
      ++k;
    }
    BackLogoStep();
    if (k & 1)
      DrawToScreen(full_, x, areaTop_);
    else
      effectScreen_.FillRect(areaRect_, kEmptyColour);
    ShowScreen(0);
    UpdateElapsed();
    if (static_cast<int64_t>(elapsed_ - start) > total || stop_) break;
  }
  // However the loop ends, by Stop or by time, the blink finishes with the picture shown.
  BackLogoStep();
  DrawToScreen(full_, x, areaTop_);
  ShowScreen(0);
}

void EFramePlayer::ShowRightAligned(int32_t seconds) {
  // The picture's right edge meets the area's right edge: 60 pixels in a 96-wide area at left 0
  // start at x 36, and a wider picture starts left of the area.
  const int32_t x = frame_ && frame_->Type() == kFrameFixed ? 0 : areaLeft_ + areaWidth_ - AreaPicture().Width();
  HoldAt(x, static_cast<int64_t>(seconds) * 1000);
}
