// Full-screen copies of the player's pixel surfaces beside a plain memcpy
// of the same bytes: the time per pixel shows how close the keyed and the
// scaled copy come to memory speed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "player/render/bench/pixel_baseline.h"
#include "player/render/pixel_surface.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// A source with a key pixel in every 8, so that the keyed copy has to test
// and skip.
PixelSurface* Source(int32_t width, int32_t height) {
  PixelSurface* s = CreateSurface(32, width, height);
  auto* p = reinterpret_cast<uint32_t*>(s->Data);
  for (int64_t i = 0; i < int64_t{width} * height; ++i)
    p[i] = i % 8 == 0 ? kEmptyColour : static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return s;
}

void PerPixel(benchmark::State& state) { pixel_baseline::PerPixel(state, kPixels); }

void BM_Memcpy(benchmark::State& state) { pixel_baseline::Memcpy(state, kPixels); }
BENCHMARK(BM_Memcpy);

// Runs one copy of src into a full-screen destination per iteration.
template <typename Copy>
void RunCopy(benchmark::State& state, PixelSurface* src, Copy copy) {
  PixelSurface* dst = CreateSurface(32, kWidth, kHeight);
  FillSurfaceRect(dst, 0, 0, kWidth - 1, kHeight - 1, 0x123456);
  for (auto _ : state) {
    copy(src, dst);
    benchmark::DoNotOptimize(dst->Data);
    benchmark::ClobberMemory();
  }
  PerPixel(state);
  FreeSurface(src);
  FreeSurface(dst);
}

void BM_PlainCopy(benchmark::State& state) {
  RunCopy(state, Source(kWidth, kHeight),
          [](PixelSurface* s, PixelSurface* d) { CopySurfaceRect(s, d, 0, 0, 0, 0, kWidth, kHeight); });
}
BENCHMARK(BM_PlainCopy);

void BM_KeyedCopy(benchmark::State& state) {
  RunCopy(state, Source(kWidth, kHeight),
          [](PixelSurface* s, PixelSurface* d) { CopySurfaceRectKeyed(s, d, 0, 0, 0, 0, kWidth, kHeight); });
}
BENCHMARK(BM_KeyedCopy);

// A 320 x 240 picture scaled up to the full 640 x 480 screen; and a larger
// picture squeezed into it (the zoom effects' case).
void BM_ScaledCopy(benchmark::State& state) {
  int32_t sw = static_cast<int32_t>(state.range(0)), sh = static_cast<int32_t>(state.range(1));
  RunCopy(state, Source(sw, sh), [sw, sh](PixelSurface* s, PixelSurface* d) {
    StretchSurfaceRect(s, d, 0, 0, sw, sh, 0, 0, kWidth, kHeight);
  });
}
BENCHMARK(BM_ScaledCopy)->Args({320, 240})->Args({700, 520});

void BM_ScaledCopyKeyed(benchmark::State& state) {
  RunCopy(state, Source(320, 240), [](PixelSurface* s, PixelSurface* d) {
    StretchSurfaceRectKeyed(s, d, 0, 0, 320, 240, 0, 0, kWidth, kHeight);
  });
}
BENCHMARK(BM_ScaledCopyKeyed);

}  // namespace
