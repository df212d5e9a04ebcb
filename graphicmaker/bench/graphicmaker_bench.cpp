// Palette reduction and whole-document snapshots beside a plain copy of the
// same pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/zol_image.h"

namespace {

TBitmap32 Picture(int32_t w, int32_t h) {
    TBitmap32 b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF000000u | uint32_t(x * 0x010305 + y * 0x070503));
    return b;
}

void BM_MemcpyPicture(benchmark::State& state) {
    const TBitmap32 src = Picture(600, 400);
    TBitmap32 dst(600, 400);
    for (auto _ : state) {
        std::memcpy(dst.Bits(), src.Bits(), 600 * 400 * 4);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_MemcpyPicture);

void BM_QuantizeToPalette(benchmark::State& state) {
    gm::GraphicData().ColorMode = static_cast<int32_t>(state.range(0));
    gm::BuildPalettes();
    const TBitmap32 src = Picture(600, 400);
    TBitmap32 dst;
    for (auto _ : state) {
        gm::QuantizeToPalette(src, dst);
        benchmark::DoNotOptimize(dst.Bits());
    }
    gm::ReleasePalettes();
}
BENCHMARK(BM_QuantizeToPalette)->Arg(9)->Arg(255);

void BM_ListSnapshot(benchmark::State& state) {
    gm::ZolImageList doc;
    for (int i = 0; i < 20; ++i) doc.AddNew(600, 400);
    gm::ZolImageList copy;
    for (auto _ : state) {
        copy.Assign(doc);
        benchmark::DoNotOptimize(copy.Item(0));
    }
}
BENCHMARK(BM_ListSnapshot);

void BM_MemcpyTwentyPictures(benchmark::State& state) {
    std::vector<uint32_t> src(20 * 600 * 400, 0xFF000000u), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_MemcpyTwentyPictures);

}  // namespace
