// Text cells drawn by EFont and copied into a line picture, beside a memcpy
// of as many pixels: the time per pixel shows what a rendered line costs.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <fstream>
#include <string>

#include "player/render/font.h"
#include "player/render/bench/pixel_baseline.h"
#include "player/render/jbitmap.h"

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 16;
constexpr int kCells = 80;
// 8 x 16 pixels for each of 80 cells, so 10240 pixels per line; the memcpy baseline and the
// per-pixel counter both use this count.
constexpr int64_t kPixels = int64_t{kWidth} * kHeight * kCells;

// A folder with the nine built-in font files, each 8 x 16 with glyphs of
// a striped pattern.
std::string FontFolder() {
  // Built on first call only; every later call returns the same folder, so each EFont in the
  // program reads these files.
  static const std::string folder = [] {
    char pattern[] = "/tmp/font_bench_XXXXXX";
    std::string path = mkdtemp(pattern);
    std::string ptn;
    // Header of three 16-bit values, each written low byte first.
    for (uint16_t v : {uint16_t{148}, uint16_t{kHeight}, uint16_t{kWidth}}) {
      ptn.push_back(static_cast<char>(v & 0xFF));
      ptn.push_back(static_cast<char>(v >> 8));
    }
    // 146 glyph slots of 16 one-byte rows: the first two slots are blank, the rest alternate 0x55
    // on even rows and 0xAA on odd rows.
    for (int slot = 0; slot < 146; ++slot)
      for (int row = 0; row < kHeight; ++row) ptn.push_back(slot < 2 ? 0 : static_cast<char>(0x55 << (row & 1)));
    for (const char* name : {"FONT1.PTN", "FONT2.PTN", "FONT3.PTN", "FONT4.PTN", "FONT5.PTN", "FONT1P7.PTN",
                             "FONT2P7.PTN", "FONT9P7.PTN", "FONT64.PTN"})
      std::ofstream(path + "/" + name, std::ios::binary) << ptn;
    return path + "/";
  }();
  return folder;
}

void PerPixel(benchmark::State& state) { pixel_baseline::PerPixel(state, kPixels); }

void BM_MemcpyLine(benchmark::State& state) { pixel_baseline::Memcpy(state, kPixels); }
BENCHMARK(BM_MemcpyLine);

void DrawLine(benchmark::State& state, uint8_t style) {
  EFont font(FontFolder().c_str(), 0);
  JBitmap line;
  // 8 * 80 * 2 + 80 * 2 = 1440 pixels wide, so all 80 cells fit as long as CellW stays at most 18.
  line.SetSize(kWidth * kCells * 2 + kCells * 2, kHeight);
  const double t0 = pixel_baseline::ThreadSeconds();
  for (auto _ : state) {
    int32_t x = 0;
    for (int i = 0; i < kCells; ++i) {
      // Codes 33 to 112, one per cell.
      font.Cell.Code = static_cast<uint8_t>(33 + i);
      font.Cell.FontAndToken = 1;
      font.Cell.Style = style;
      font.Cell.ForeColour = 0xFFFF00;
      JBitmap* cell = font.DrawCell();
      cell->DrawTo(line, x, 0);
      // Advances by the width the font reports, which can vary with the style.
      x += font.CellW;
    }
    benchmark::DoNotOptimize(line.Bits());
  }
  const double spent = pixel_baseline::ThreadSeconds() - t0;
  PerPixel(state);
  // Each iteration is one whole line of 80 cells, read against a memcpy of its 10240 pixels.
  pixel_baseline::TimesMemcpy(state, spent, static_cast<double>(state.iterations()), kPixels);
}

void BM_DrawPlainCells(benchmark::State& state) { DrawLine(state, 0); }
BENCHMARK(BM_DrawPlainCells);

void BM_DrawShadowedCells(benchmark::State& state) { DrawLine(state, kStyleShadow); }
BENCHMARK(BM_DrawShadowedCells);

}  // namespace
