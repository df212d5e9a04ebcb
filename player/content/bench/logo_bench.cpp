// Decoding a full-screen picture of a picture file (640 x 480, four bit
// planes, scrambled) beside a memcpy of the same pixels.
#include <benchmark/benchmark.h>

#include <string>

#include "player/foundation/file_container.h"
#include "player/content/logo_file.h"
#include "player/foundation/streams.h"
#include "player/render/bench/pixel_baseline.h"
#include "player/render/jbitmap.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

void PerPixel(benchmark::State& state) { pixel_baseline::PerPixel(state, kPixels); }

void BM_MemcpyScreen(benchmark::State& state) { pixel_baseline::Memcpy(state, kPixels); }
BENCHMARK(BM_MemcpyScreen);

// The picture file as the only file of the embedded-file container.
void EmbedPicture() {
  // One bit per pixel: 640 / 8 x 480 = 38,400 bytes a plane, which fits a u16.
  const uint16_t planeSize = kWidth / 8 * kHeight;
  std::string file(128, '\0');
  file[0] = 98;
  file += std::string("BIG\0\0\0\0\0", 8);
  // Width, height and plane size, each little-endian.
  for (uint16_t v : {uint16_t{kWidth}, uint16_t{kHeight}, planeSize}) {
    file.push_back(static_cast<char>(v & 0xFF));
    file.push_back(static_cast<char>(v >> 8));
  }
  // Four planes, 153,600 bytes, filled from a multiplicative hash of the index.
  for (int64_t i = 0; i < 4 * int64_t{planeSize}; ++i) file.push_back(static_cast<char>(i * 2654435761u >> 13));
  TMemoryStream container;
  // Container layout: int32 count, int32 name length, the name, int32 size, then the file bytes.
  const int32_t count = 1, nameLength = 7, size = static_cast<int32_t>(file.size());
  container.WriteBuffer(&count, 4);
  container.WriteBuffer(&nameLength, 4);
  container.WriteBuffer("BIG.CX9", 7);
  container.WriteBuffer(&size, 4);
  container.WriteBuffer(file.data(), size);
  container.Position = 0;
  EmbeddedFileContainer().LoadFromStream(container);
}

void BM_DecodeFourPlanePicture(benchmark::State& state) {
  EmbedPicture();
  ELogoFile file("BIG.CX9");
  const int32_t entry = file.AddPictureByName("BIG");
  // The same entry is decoded on every iteration.
  for (auto _ : state) benchmark::DoNotOptimize(file.LoadPicture(entry)->Bits());
  PerPixel(state);
  // Emptied so that no later benchmark finds the picture in the container.
  EmbeddedFileContainer().Clear();
}
BENCHMARK(BM_DecodeFourPlanePicture);

}  // namespace
