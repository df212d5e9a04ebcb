// Palette reduction and whole-document snapshots beside a plain copy of the
// same pixels; the undo steps of Deletes on the frame strip, whole copies
// beside shared frames.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/undo_list.h"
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


// A document of `frames` different frames of 600 x 400.
void FillDocument(gm::ZolImageList& doc, int64_t frames) {
    doc.Clear();
    const TBitmap32 picture = Picture(600, 400);
    for (int64_t i = 0; i < frames; ++i) {
        const int32_t at = doc.AddNew(600, 400);
        doc.Item(at)->Bitmap() = picture;
        doc.Item(at)->Bitmap().SetPixel(0, 0, 0xFF000000u | uint32_t(i));
    }
}

uint64_t ListBytes(const gm::ZolImageList& list) {
    uint64_t bytes = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        bytes += sizeof(gm::ZolImage) + uint64_t(list.Item(i)->Width()) * list.Item(i)->Height() * 4;
    return bytes;
}

// Deletes of the first frame, range(1) of them, on a document of range(0)
// frames of 600 x 400, each after its undo step. The baseline takes the
// step as the graphic creator did before: a whole copy of the list (a
// stream round trip of every frame), the newest fifty kept. Counter
// undo_bytes: what the undo list holds after the Deletes.
void BM_DeleteStepsWholeCopy(benchmark::State& state) {
    gm::ZolImageList doc;
    uint64_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillDocument(doc, state.range(0));
        std::vector<std::unique_ptr<gm::ZolImageList>> steps;
        state.ResumeTiming();
        for (int64_t n = 0; n < state.range(1); ++n) {
            auto step = std::make_unique<gm::ZolImageList>();
            step->Assign(doc);
            steps.push_back(std::move(step));
            if (steps.size() > gm::kUndoCapacity) steps.erase(steps.begin());
            doc.Delete(0);
        }
        state.PauseTiming();
        held = 0;
        for (const auto& step : steps) held += ListBytes(*step);
        steps.clear();
        state.ResumeTiming();
    }
    state.counters["undo_bytes"] = benchmark::Counter(double(held), benchmark::Counter::kDefaults,
                                                      benchmark::Counter::kIs1024);
}
BENCHMARK(BM_DeleteStepsWholeCopy)->Args({64, 8})->Unit(benchmark::kMillisecond);

// The same Deletes with the graphic creator's undo list, whose steps share
// the frames the Delete leaves.
void BM_DeleteStepsShared(benchmark::State& state) {
    gm::ZolImageList doc;
    uint64_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillDocument(doc, state.range(0));
        auto undo = std::make_unique<gm::TUndoList>(gm::kUndoCapacity);
        state.ResumeTiming();
        for (int64_t n = 0; n < state.range(1); ++n) {
            undo->PushList(doc, 0);
            doc.Delete(0);
        }
        state.PauseTiming();
        held = undo->HeldBytes();
        undo.reset();
        state.ResumeTiming();
    }
    state.counters["undo_bytes"] = benchmark::Counter(double(held), benchmark::Counter::kDefaults,
                                                      benchmark::Counter::kIs1024);
}
BENCHMARK(BM_DeleteStepsShared)->Args({64, 8})->Unit(benchmark::kMillisecond);

}  // namespace
