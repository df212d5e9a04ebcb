// What the player's benchmarks share: the time-per-pixel counter and the
// baseline they are read against, a plain memcpy of the same pixels.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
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

// CPU time of the calling thread in seconds: the figures are read against
// each other on a machine that may be busy with other work.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of one memcpy of `pixels` 32-bit pixels, the best of a few
// rounds of repeated copies, taken in the benchmark itself.
inline double MemcpySeconds(int64_t pixels) {
  std::vector<uint32_t> src(static_cast<size_t>(pixels), 1), dst(static_cast<size_t>(pixels));
  constexpr int kCopies = 50;
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const double t0 = ThreadSeconds();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(dst.data(), src.data(), static_cast<size_t>(pixels) * 4);
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, (ThreadSeconds() - t0) / kCopies);
  }
  return best;
}

// Reports "x_memcpy": the CPU time of one unit of work (`units` of them
// done in `seconds` of thread CPU time) over that of a memcpy of `pixels`
// pixels measured beside it.
inline void TimesMemcpy(benchmark::State& state, double seconds, double units, int64_t pixels) {
  if (units > 0) state.counters["x_memcpy"] = seconds / units / MemcpySeconds(pixels);
}

}  // namespace pixel_baseline
