// One full 640 x 480 frame of text over a background logo rendered and
// presented (the lines drawn into the area pictures, the background layer
// stepped, the effect screen composed over it and copied into display
// memory), and the loop passes of a frame held on the sign, still and over
// a background logo that changes at every pass, each beside a memcpy of the
// frame's pixels: BM_MemcpyFrame, and "x_memcpy", the CPU time of one
// frame over that of a memcpy measured in the benchmark itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

void BM_MemcpyFrame(benchmark::State& state) { pixel_baseline::Memcpy(state, kPixels); }
BENCHMARK(BM_MemcpyFrame);

void SetUpSign() {
  HardwareSettings settings;
  settings.mode = HardwareSettings::Mode::Pc;
  Hardware::Instance().Configure(settings);
  Hardware::Instance().SetLed(std::make_shared<ReadyLed>());
  // Timings without a screen would measure nothing.
  if (ScreenOpen() != 0) {
    std::fprintf(stderr, "the screen did not open\n");
    std::exit(1);
  }
  SetPlayerGeometry(kWidth, kRows, kRowHeight);
}

void BM_RenderAndPresentFrame(benchmark::State& state) {
  SetUpSign();
  EFont font(FontFolder().c_str(), 0);
  EWorkBuffer page;
  EFramePlayer player(page, font);
  TextFrame frame;
  player.SetFrameSource([&] { return std::vector<EPlayableFrame*>{&frame}; });
  player.PlayFrames();  // sizes the screens
  player.PlayFrame(frame);  // the frame stays the current one
  const double t0 = pixel_baseline::ThreadSeconds();
  for (auto _ : state) {
    player.ComposeWholeFrame(false);
    player.BackLogoStep();
    player.DrawToScreen(player.FullPicture(), 0, 0);
    player.ShowScreen(0);
  }
  const double spent = pixel_baseline::ThreadSeconds() - t0;
  pixel_baseline::PerPixel(state, kPixels);
  pixel_baseline::TimesMemcpy(state, spent, static_cast<double>(state.iterations()), kPixels);
  ScreenClose();
}
BENCHMARK(BM_RenderAndPresentFrame);

// A frame held for 10 s of display clock: per presented picture. Without a
// background logo the picture does not change between passes; with one of
// speed 0 a new background picture comes at every pass.
void BM_HoldFrame(benchmark::State& state, int32_t backLogoPictures) {
  SetUpSign();
  EFont font(FontFolder().c_str(), 0);
  EWorkBuffer page;
  EFramePlayer player(page, font);
  TextFrame frame("G", kRows, 2, backLogoPictures);
  player.SetFrameSource([&] { return std::vector<EPlayableFrame*>{&frame}; });
  player.PlayFrames();
  player.PlayFrame(frame);
  player.ComposeWholeFrame(false);
  const uint32_t before = PresentedFrameCount();
  const double t0 = pixel_baseline::ThreadSeconds();
  for (auto _ : state) player.HoldMs(10000);
  const double spent = pixel_baseline::ThreadSeconds() - t0;
  const double pictures = static_cast<double>(PresentedFrameCount() - before);
  state.counters["pictures"] = benchmark::Counter(pictures, benchmark::Counter::kAvgIterations);
  state.counters["per_pixel"] = benchmark::Counter(pictures * static_cast<double>(kPixels),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pixel_baseline::TimesMemcpy(state, spent, pictures, kPixels);
  ScreenClose();
}
BENCHMARK_CAPTURE(BM_HoldFrame, still, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoldFrame, over_back_logo, 4)->Unit(benchmark::kMillisecond);

}  // namespace
