// Per-pixel passes over sign-sized pictures: key colour, shadow making and
// logo decoding.
#include <benchmark/benchmark.h>

#include "base/stream.h"
#include "base/report.h"
#include "model/file_source.h"
#include "model/image_format.h"
#include "model/jbitmap.h"
#include "model/logo_file.h"

namespace {

void BM_DrawWithKeyColour(benchmark::State& state) {
    JBitmap src, dst;
    src.SetSize(192, 64);
    dst.SetSize(192, 64);
    // Every pixel starts as the key colour, so only the 64 diagonal pixels set below differ from
    // it.
    src.Fill(0x6F0B01);
    for (int i = 0; i < 64; ++i) src.SetPixel(i, i, 0x00FF00);
    for (auto _ : state) {
        src.DrawTo(dst, 0, 0);
        // ClobberMemory keeps the writes into dst from being dropped as unused work.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawWithKeyColour);

void BM_MakeOutline(benchmark::State& state) {
    JBitmap src;
    src.SetSize(192, 64);
    src.Fill(0);
    // DoNotOptimize keeps the returned picture alive, so each iteration really builds it from the
    // 192 x 64 source.
    for (auto _ : state) benchmark::DoNotOptimize(MakeOutlineBitmap(src, 0, 0xFFFFFF));
}
BENCHMARK(BM_MakeOutline);

// Hands out a new memory stream made from the same bytes for any name asked for, so the logo file
// below finds its picture whatever path it uses.
class OneFileSource : public TFileSource {
public:
    std::unique_ptr<TMemoryStream> GetStream(const std::string&) override {
        return std::make_unique<TMemoryStream>(bytes);
    }
    std::vector<uint8_t> bytes;
};

void BM_DecodeFourPlanePicture(benchmark::State& state) {
    OneFileSource source;
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes4Scrambled, {{"P", 192, 64, std::vector<uint32_t>(192 * 64, 10)}});
    source.bytes = s.Bytes();
    SetFileSource(&source);
    // Reports are swallowed so that a failing decode does not stop the run with a message.
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    {
        ELogoFile f("P.CX9");
        const int e = f.UsePictureByNumber(0);
        for (auto _ : state) benchmark::DoNotOptimize(f.GetPictureBitmap(e));
    }
    SetFileSource(nullptr);
}
BENCHMARK(BM_DecodeFourPlanePicture);

}  // namespace
