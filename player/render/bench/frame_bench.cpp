// One full 640 x 480 frame of text over a background logo rendered and
// presented (the lines drawn into the area pictures, the background layer
// stepped, the effect screen composed over it and copied into display
// memory), beside a memcpy of the frame's pixels.
#include <benchmark/benchmark.h>

#include <memory>

#include "player/content/message_model.h"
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

void BM_RenderAndPresentFrame(benchmark::State& state) {
  HardwareSettings settings;
  settings.mode = HardwareSettings::Mode::Pc;
  Hardware::Instance().Configure(settings);
  Hardware::Instance().SetLed(std::make_shared<ReadyLed>());
  ScreenOpen();
  SetPlayerGeometry(kWidth, kRows, kRowHeight);
  EFont font(FontFolder().c_str(), 0);
  EWorkBuffer page;
  EFramePlayer player(page, font);
  TextFrame frame;
  player.SetFrameSource([&] { return std::vector<EPlayableFrame*>{&frame}; });
  player.PlayFrames();  // sizes the screens
  player.PlayFrame(frame);  // the frame stays the current one
  for (auto _ : state) {
    player.ComposeWholeFrame(false);
    player.BackLogoStep();
    player.DrawToScreen(player.FullPicture(), 0, 0);
    player.ShowScreen(0);
  }
  pixel_baseline::PerPixel(state, kPixels);
  ScreenClose();
}
BENCHMARK(BM_RenderAndPresentFrame);

}  // namespace
