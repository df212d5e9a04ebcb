// The display's pacing on the PC's LED driver (60 refreshes a second):
// while the sign shows the start-up screen (the information message the
// player writes at start), a message that scrolls without end and a frame
// held still, the CPU time the playing thread spends per second of display
// ("cpu_per_s") and the pictures presented per second ("fps"). Each is
// measured with the waits for the display sleeping, as the player waits,
// and beside it, in the same run, with the same waits reading the frame
// counter over and over (the "/spinning" baseline): the CPU time falls
// while the frames per second stay.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/content/model_frame.h"
#include "player/content/render_sources.h"
#include "player/content/startup_messages.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/sign_geometry.h"
#include "player/hardware/clock_source.h"
#include "player/hardware/display_hardware.h"
#include "player/hardware/hardware.h"
#include "player/render/bench/frame_rig.h"
#include "player/render/bench/pixel_baseline.h"
#include "player/render/display.h"
#include "player/render/font.h"
#include "player/render/frame_player.h"
#include "player/render/jbitmap.h"
#include "player/render/present_frame.h"

namespace {

constexpr int32_t kColumns = 80, kRows = 2, kRowHeight = 8;
// Seconds of display per measurement.
constexpr double kDisplaySeconds = 3.0;

// The PC's driver with the waits of old: no sleep between two reads of
// the frame counter.
class SpinningLed : public PcLedDriver {
 public:
  using PcLedDriver::PcLedDriver;
  void PauseUntilNextGap() override {}
};

std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/frame_pacing_XXXXXX";
    return std::string(mkdtemp(pattern)) + "/";
  }();
  return folder;
}

// A message that scrolls through the sign again and again: "<" moves a
// line wider than the sign in and out.
frame_rig::TextFrame& Scrolling() {
  static frame_rig::TextFrame frame("<1", kRows, 2, 0);
  return frame;
}

// A frame held for longer than a measurement.
frame_rig::TextFrame& Held() {
  static frame_rig::TextFrame frame("w60", kRows, 2, 0);
  return frame;
}

void PlayFor(benchmark::State& state, bool spinning, const std::function<std::vector<EPlayableFrame*>()>& frames) {
  HardwareSettings settings;
  settings.mode = HardwareSettings::Mode::Pc;
  settings.systemRoot = Folder() + "sysroot";
  settings.systemRootGiven = true;
  Hardware::Instance().Configure(settings);
  auto clock = std::make_shared<SystemClockSource>();
  Hardware::Instance().SetClock(clock);
  if (spinning) Hardware::Instance().SetLed(std::make_shared<SpinningLed>(clock));
  if (ScreenOpen() != 0) {
    state.SkipWithError("the screen did not open");
    return;
  }
  SetPlayerGeometry(kColumns, kRows, kRowHeight);
  if (Hardware::Instance().Led().SetBrightness(kRows * kRowHeight, 100) != 0) {
    state.SkipWithError("the brightness was not set");
    return;
  }
  InstallRenderSources();
  SetFramePresenter([](JBitmap& picture) { picture.PresentFrame(); });
  EFont font(frame_rig::FontFolder().c_str(), 0);
  EWorkBuffer page;
  EFramePlayer player(page, font);
  player.SetFrameSource(frames);

  for (auto _ : state) {
    const int64_t start = clock->MonotonicMicros();
    const uint32_t presented = PresentedFrameCount();
    const double cpu = pixel_baseline::ThreadSeconds();
    SetSingleThreadStep([&] {
      if (clock->MonotonicMicros() - start >= static_cast<int64_t>(kDisplaySeconds * 1e6)) player.Stop();
    });
    while (clock->MonotonicMicros() - start < static_cast<int64_t>(kDisplaySeconds * 1e6)) player.PlayFrames();
    const double seconds = static_cast<double>(clock->MonotonicMicros() - start) / 1e6;
    state.counters["cpu_per_s"] = (pixel_baseline::ThreadSeconds() - cpu) / seconds;
    state.counters["fps"] = static_cast<double>(PresentedFrameCount() - presented) / seconds;
  }
  SetSingleThreadStep(nullptr);
  SetFramePresenter(nullptr);
  ScreenClose();
}

void StartupScreen(benchmark::State& state, bool spinning) {
  SetPlayerFolders(Folder().c_str());
  SetPlayerGeometry(kColumns, kRows, kRowHeight);
  StartupMessageInputs in;
  in.ColourMode = 2;
  in.Columns = kColumns;
  in.Rows = kRows;
  in.PlayerVersion = "V1.941    2014.05.19";
  in.KernelVersion = "6.1.0";
  in.Ip = "192.168.0.250";
  in.Mask = "255.255.255.0";
  in.Gateway = "192.168.0.1";
  in.Mac = "02:4C:19:00:00:01";
  const std::string path = Folder() + "___info___.S89";
  if (!WriteInfoMessage(path.c_str(), in) || LoadMessageFile(path.c_str()) != 0) {
    state.SkipWithError("the start-up screen did not load");
    return;
  }
  PlayFor(state, spinning, LoadedMessageFrames);
}

void BM_StartupScreen(benchmark::State& state) { StartupScreen(state, false); }
void BM_StartupScreenSpinning(benchmark::State& state) { StartupScreen(state, true); }
void BM_ScrollingMessage(benchmark::State& state) {
  PlayFor(state, false, [] { return std::vector<EPlayableFrame*>{&Scrolling()}; });
}
void BM_ScrollingMessageSpinning(benchmark::State& state) {
  PlayFor(state, true, [] { return std::vector<EPlayableFrame*>{&Scrolling()}; });
}
void BM_HeldFrame(benchmark::State& state) {
  PlayFor(state, false, [] { return std::vector<EPlayableFrame*>{&Held()}; });
}
void BM_HeldFrameSpinning(benchmark::State& state) {
  PlayFor(state, true, [] { return std::vector<EPlayableFrame*>{&Held()}; });
}

BENCHMARK(BM_StartupScreen)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupScreenSpinning)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingMessage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingMessageSpinning)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldFrame)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldFrameSpinning)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
