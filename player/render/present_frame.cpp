#include "player/render/present_frame.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "player/foundation/clocks.h"
#include "player/foundation/player_utils.h"
#include "player/hardware/display_hardware.h"
#include "player/hardware/hardware.h"
#include "player/render/display.h"
#include "player/render/jbitmap.h"
#include "player/foundation/sign_geometry.h"

namespace {

std::mutex gHooksMutex;
std::function<void(const JBitmap&)> gLiveView;
std::function<void(const JBitmap&, int32_t)> gObserver;
std::atomic<uint32_t> gPresented{0};
// Frame-rate report: frames since the last report and its clock time.
uint32_t gRateFrames = 0;
int32_t gRateStartMs = 0;

// The live view gets the picture as the panel shows it: at the panel's
// brightness, black while the display is off (the on/off schedule sets
// the level to 0), as the mirror does.
void ShowLive(const JBitmap& picture, const std::function<void(const JBitmap&)>& liveView) {
  const int level = std::clamp(Hardware::Instance().Led().PanelLevel(), 0, 100);
  if (level == 100) {
    liveView(picture);
    return;
  }
  // Only the display thread presents: one picture kept for it.
  static JBitmap& shown = *new JBitmap;
  shown.Assign(picture);
  uint32_t* bits = shown.Bits();
  if (!bits) return;
  const size_t count = static_cast<size_t>(shown.Width()) * static_cast<size_t>(shown.Height());
  const auto dim = [level](uint32_t pixel, int shift) {
    return (((pixel >> shift) & 0xFFu) * static_cast<uint32_t>(level) / 100u) << shift;
  };
  for (size_t i = 0; i < count; ++i)
    bits[i] = (bits[i] & 0xFF000000u) | dim(bits[i], 16) | dim(bits[i], 8) | dim(bits[i], 0);
  liveView(shown);
}

}  // namespace

void SetLiveViewSink(std::function<void(const JBitmap&)> sink) {
  std::lock_guard<std::mutex> lock(gHooksMutex);
  gLiveView = std::move(sink);
}

void SetPresentObserver(std::function<void(const JBitmap&, int32_t)> observer) {
  std::lock_guard<std::mutex> lock(gHooksMutex);
  gObserver = std::move(observer);
}

uint32_t PresentedFrameCount() { return gPresented; }

void JBitmap::PresentFrame() {
  // One picture per refresh: wait for the gap after the panel's rows, and,
  // when this refresh has shown a picture already, for the next one.
  static int32_t lastTick = -1;
  for (;;) {
    WaitForFrameCount(PlayerGeometry().Height());
    int32_t tick = 0;
    if (!Hardware::Instance().Led().ReadFrameTicks(tick) || tick != lastTick) {
      lastTick = tick;
      break;
    }
    RunSingleThreadStep();
    Hardware::Instance().Led().PauseUntilNextGap();
  }
  std::function<void(const JBitmap&)> liveView;
  std::function<void(const JBitmap&, int32_t)> observer;
  {
    std::lock_guard<std::mutex> lock(gHooksMutex);
    liveView = gLiveView;
    observer = gObserver;
  }
  if (liveView) ShowLive(*this, liveView);
  CopySurfaceToScreen(Surface());
  ++gPresented;
  if (observer) observer(*this, lastTick);
  if (++gRateFrames >= 60) {
    const int32_t now = GetFrameClockMs();
    const double seconds = static_cast<uint32_t>(now - gRateStartMs) / 1000.0;
    LogPrintf("  FR=%3.1f ", seconds > 0 ? 60 / seconds : 0.0);
    gRateFrames = 0;
    gRateStartMs = now;
  }
}
