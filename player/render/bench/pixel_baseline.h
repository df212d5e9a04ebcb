// What the player's benchmarks share: the time-per-pixel counter and the
// baseline they are read against, a plain memcpy of the same pixels.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pixel_baseline {

// Reports "per_pixel" (time per pixel) and the bytes of 32-bit pixels
// handled per iteration.
inline void PerPixel(benchmark::State& state, int64_t pixels) {
  state.counters["per_pixel"] = benchmark::Counter(
      static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * pixels * 4);
}

// One memcpy of `pixels` 32-bit pixels per iteration.
inline void Memcpy(benchmark::State& state, int64_t pixels) {
  std::vector<uint32_t> src(static_cast<size_t>(pixels), 1), dst(static_cast<size_t>(pixels));
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), static_cast<size_t>(pixels) * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
}

}  // namespace pixel_baseline
