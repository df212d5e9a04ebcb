// One effect of each family run over a full 640 x 480 area (a sign of one
// line 480 rows high, the line's text 640 pixels wide, over a background
// logo), reported as time per presented pixel: every loop pass composes
// the effect screen over the background layer and copies it into display
// memory. BM_MemcpyFrame in the same program is the baseline; "x_memcpy"
// is the CPU time of the whole pass per presented picture over that of a
// memcpy of the frame measured in the benchmark itself, "step_x_memcpy"
// the same without the frame's set-up (the pass of a frame without
// effect, timed beside it).
#include <benchmark/benchmark.h>

#include <string>

#include "player/foundation/sign_geometry.h"
#include "player/render/present_frame.h"
#include "player/hardware/hardware.h"
#include "player/render/bench/frame_rig.h"
#include "player/render/bench/pixel_baseline.h"
#include "player/render/display.h"
#include "player/render/font.h"
#include "player/render/frame_player.h"

namespace {

using namespace frame_rig;

void BM_Effect(benchmark::State& state, const std::string& codes) {
  HardwareSettings settings;
  settings.mode = HardwareSettings::Mode::Pc;
  Hardware::Instance().Configure(settings);
  Hardware::Instance().SetLed(std::make_shared<ReadyLed>());
  if (ScreenOpen() != 0) {
    state.SkipWithError("the screen did not open");
    return;
  }
  SetPlayerGeometry(kWidth, 1, kRows * kRowHeight);
  EFont font(FontFolder().c_str(), 0);
  EWorkBuffer page;
  EFramePlayer player(page, font);
  // "&a0" keeps the background-logo loop out of the measured passes.
  TextFrame frame(codes + "&a0", 1, 0);
  player.SetFrameSource([&] { return std::vector<EPlayableFrame*>{&frame}; });
  const uint32_t before = PresentedFrameCount();
  const double t0 = pixel_baseline::ThreadSeconds();
  for (auto _ : state) player.PlayFrames();
  const double spent = pixel_baseline::ThreadSeconds() - t0;
  const double pixels = static_cast<double>(PresentedFrameCount() - before) * static_cast<double>(kPixels);
  state.counters["pictures"] =
      benchmark::Counter(static_cast<double>(PresentedFrameCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["per_pixel"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pixel_baseline::TimesMemcpy(state, spent, static_cast<double>(PresentedFrameCount() - before), kPixels);
  // The same pass with "&a0" alone (the frame set up, no effect) as often:
  // what is left per presented picture is the effect's own step,
  // "step_x_memcpy".
  TextFrame bare("&a0", 1, 0);
  player.SetFrameSource([&] { return std::vector<EPlayableFrame*>{&bare}; });
  const uint32_t bareBefore = PresentedFrameCount();
  const double t1 = pixel_baseline::ThreadSeconds();
  for (int64_t i = 0; i < static_cast<int64_t>(state.iterations()); ++i) player.PlayFrames();
  const double bareSpent = pixel_baseline::ThreadSeconds() - t1;
  const double stepPictures =
      static_cast<double>(bareBefore - before) - static_cast<double>(PresentedFrameCount() - bareBefore);
  if (stepPictures > 0)
    state.counters["step_x_memcpy"] = (spent - bareSpent) / stepPictures / pixel_baseline::MemcpySeconds(kPixels);
  ScreenClose();
}

// The families: window entries and exits, wipes, zooms, rotations, peels,
// sparkles, pitch, weave, leak, falls, sink, the '&' fades, fill-in and
// rainbow, and the special letters.
BENCHMARK_CAPTURE(BM_Effect, travel_in_T, std::string("T0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, full_open_F, std::string("F0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, zoom_in_Z, std::string("Z0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, rotate_R, std::string("R0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, peel_on_E, std::string("E0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, sparkle_on_K, std::string("K0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, pitch_P, std::string("P0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, weave_W, std::string("W0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, leak_L, std::string("L0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, fall_on_N, std::string("N0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, travel_out_t, std::string("S0t0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, full_close_f, std::string("S0f0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, zoom_out_z, std::string("S0z0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, sparkle_off_k, std::string("S0k0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, fall_off_n, std::string("S0n0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, sink_s, std::string("S0s0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, fade_in_D, std::string("&D1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, fade_out_d, std::string("S0&d1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, frame_fade_out_f, std::string("S0&f1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, fill_in_F, std::string("&F0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, rainbow_R, std::string("&R1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, travel_through_lt, std::string("T0t0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Effect, pan_down_up_Qq, std::string("Q0q0"))->Unit(benchmark::kMillisecond);

}  // namespace
