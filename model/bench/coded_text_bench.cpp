/*
 * Times the two directions of coding a full 24 x 255 text grid: FromWorkBuffer compiling cells
 * into sign code and ToWorkBuffer expanding it back. FillStyledGrid sets the process-wide
 * SignLines to 24 before filling, and both benchmarks depend on that. The expand benchmark
 * compiles once outside the loop and times only the expansion into the same grid.
 */
#include <benchmark/benchmark.h>

#include "model/coded_text.h"
#include "model/program_data.h"
#include "model/text_grid.h"

namespace {

// A full 24-line grid whose cells alternate between two styles, so that
// every cell carries a complete run of attribute codes.
void FillStyledGrid(EWorkBuffer& g) {
    ProgramData().SignLines = 24;
    for (int l = 0; l < 24; ++l) {
        for (int c = 0; c < 255; ++c) {
            ETextCell& cell = g.cells[l][c];
            // Neighbouring columns always take opposite style sets, and the letter codes cycle
            // through A..Z.
            const bool odd = c % 2;
            cell.code = static_cast<uint8_t>('A' + c % 26);
            cell.flags = odd ? 2 : 1;
            cell.font = odd ? 2 : 0;
            cell.extFont = odd ? 0 : 1;
            cell.color = odd ? 2 : 1;
            cell.charColors = odd ? 1 : 2;
            cell.shadowColors = odd ? 3 : 4;
        }
        g.count[l] = 255;
    }
}

void BM_CompileFullGrid(benchmark::State& state) {
    EWorkBuffer g;
    FillStyledGrid(g);
    EMessage m;
    for (auto _ : state) {
        m.FromWorkBuffer(g);
        benchmark::DoNotOptimize(m.SignCode().data());
    }
}
BENCHMARK(BM_CompileFullGrid);

void BM_ExpandFullGrid(benchmark::State& state) {
    EWorkBuffer g;
    FillStyledGrid(g);
    EMessage m;
    m.FromWorkBuffer(g);
    for (auto _ : state) {
        m.ToWorkBuffer(g);
        benchmark::DoNotOptimize(g.count.data());
    }
}
BENCHMARK(BM_ExpandFullGrid);

}  // namespace
