// Loading a big message file (about 8 MB: 2,200 frames, 200 of them
// graphic frames with pictures of two image files, and 480 back-logo
// pictures) beside a plain read of the same file, in the raw and the
// compressed form: BM_ReadMessageFile, and "x_read", the CPU time of one
// load over that of a read measured in the benchmark itself. For the
// compressed form, BM_ZlibInflateOnly and BM_LibdeflateInflateOnly are the
// share of the inflating alone, with zlib and with libdeflate.
#include <benchmark/benchmark.h>
#include <time.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/stream.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"

namespace {

constexpr int kFrames = 2200;
constexpr int kGraphicFrames = 200;
constexpr int kBackLogoEntries = 24;
constexpr int kPicturesPerEntry = 20;  // 480 pictures
constexpr int kBackLogoBytes = 16384;  // per picture

class TBigMessage {
public:
    TBigMessage() {
        std::string pattern = (std::filesystem::temp_directory_path() / "message_load_XXXXXX").string();
        folder_ = ::mkdtemp(&pattern[0]) ? pattern + "/" : std::string("./");
        SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
        TProgramData& data = ProgramData();
        data.SignWidth = 192;
        data.SignLines = 4;
        data.RowHeight = 8;
        data.SignColorMode = 4;

        // Two picture files with 8 pictures each.
        std::vector<std::string> pictureFiles;
        for (int f = 0; f < 2; ++f) {
            std::vector<TImagePicture> pictures;
            for (int p = 0; p < 8; ++p)
                pictures.push_back({"P" + std::to_string(p), 32, 16, std::vector<uint32_t>(32 * 16, (p + f) % 4)});
            TMemoryStream image;
            WriteImageFile(image, kImagePlanes4, pictures);
            pictureFiles.push_back(folder_ + "PICS" + std::to_string(f) + ".CX4");
            image.SaveToFile(pictureFiles.back());
        }

        EMessageDocument& doc = MessageDocument();
        doc.Clear();
        TMemoryStream list;
        uint32_t noise = 1;
        list.WriteU16(kBackLogoEntries);
        for (int e = 0; e < kBackLogoEntries; ++e) {
            list.WriteString16(folder_ + "BACK" + std::to_string(e) + ".CX4");
            list.WriteU8(4);
            list.WriteU16(kPicturesPerEntry);
            for (int p = 0; p < kPicturesPerEntry; ++p) {
                list.WriteU16(256);
                list.WriteU16(64);
                list.WriteU32(kBackLogoBytes);
                // Stored pictures are zlib streams: bytes that do not pack again.
                for (int i = 0; i < kBackLogoBytes; ++i) {
                    noise = noise * 1103515245u + 12345u;
                    list.WriteU8(static_cast<uint8_t>(noise >> 16));
                }
            }
        }
        list.SetPosition(0);
        doc.backLogos.LoadFromStream(list);

        for (int n = 0; n < kFrames; ++n) {
            auto frame = std::make_unique<EFrame>(data.SignWidth, data.SignLines);
            if (n % (kFrames / kGraphicFrames) == 0) {
                // A new frame is empty: it is never refused.
                static_cast<void>(frame->MakeGraphicFrame());
                for (int i = 0; i < 4; ++i) {
                    auto item = std::make_unique<GLogoItem>(pictureFiles[static_cast<size_t>(i % 2)],
                                                            static_cast<uint8_t>((n + i) % 8));
                    item->x = static_cast<int16_t>(i * 40);
                    frame->items->Add(std::move(item));
                }
            } else {
                const std::string text = "FRAME " + std::to_string(n) + " OF THE BIG MESSAGE";
                std::vector<uint8_t> code(text.begin(), text.end());
                code.insert(code.end(), {10, 10, 13});
                frame->message.SetTexts(code, {13});
            }
            frame->backLogo = static_cast<uint16_t>(n % kBackLogoEntries);
            frame->firstPicture = 0;
            frame->lastPicture = kPicturesPerEntry - 1;
            doc.frames.push_back(std::move(frame));
        }
        TLinkSettings link;
        raw_ = folder_ + "BIG.S8B";
        packed_ = folder_ + "BIG.QEL";
        SaveMessageFile(raw_, link);
        SaveMessageFile(packed_, link);
        doc.Clear();
    }
    ~TBigMessage() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Path(bool packed) const { return packed ? packed_ : raw_; }

private:
    std::string folder_, raw_, packed_;
};

const TBigMessage& BigMessage() {
    static TBigMessage message;
    return message;
}

// CPU time of the calling thread in seconds (kernel time included): the
// figures are read against each other on a machine that may be busy.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of one plain read of the file, the best of a few rounds.
double ReadSeconds(const std::string& path) {
    constexpr int kReads = 10;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(ReadWholeFile(path).data());
        best = std::min(best, (ThreadSeconds() - t0) / kReads);
    }
    return best;
}

// Reports "x_read": the CPU time of one iteration over that of a plain read
// of the file (read measured before the iterations, while the heap is still
// as the read benchmark found it).
void TimesRead(benchmark::State& state, double spent, double read) {
    if (state.iterations() > 0) state.counters["x_read"] = spent / static_cast<double>(state.iterations()) / read;
}

void BM_ReadMessageFile(benchmark::State& state) {
    const std::string& path = BigMessage().Path(state.range(0) != 0);
    int64_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> b = ReadWholeFile(path);
        bytes = static_cast<int64_t>(b.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadMessageFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadMessageFile(benchmark::State& state) {
    const std::string& path = BigMessage().Path(state.range(0) != 0);
    TLinkSettings link;
    const double read = ReadSeconds(path);
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        if (!LoadMessageFile(path, link) || MessageDocument().frames.size() != kFrames) {
            state.SkipWithError("the message did not load");
            break;
        }
    }
    TimesRead(state, ThreadSeconds() - t0, read);
    MessageDocument().Clear();
}
BENCHMARK(BM_LoadMessageFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of the packed form's load: zlib alone inflating (and checking)
// the packed file's stream, already in memory, into a buffer made once.
void BM_ZlibInflateOnly(benchmark::State& state) {
    const std::string& path = BigMessage().Path(true);
    const std::vector<uint8_t> packed = ReadWholeFile(path);
    uint32_t length = 0;
    if (packed.size() > 8) std::memcpy(&length, packed.data() + 4, 4);
    std::vector<uint8_t> image(length);
    const double read = ReadSeconds(path);
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        uLongf size = length;
        if (packed.size() <= 8 ||
            uncompress(image.data(), &size, packed.data() + 8, static_cast<uLong>(packed.size() - 8)) != Z_OK) {
            state.SkipWithError("the stream did not inflate");
            break;
        }
        benchmark::DoNotOptimize(image.data());
    }
    TimesRead(state, ThreadSeconds() - t0, read);
}
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMillisecond);

// The same with libdeflate, which the load uses: one call over the whole
// stream, the Adler-32 check included.
void BM_LibdeflateInflateOnly(benchmark::State& state) {
    const std::string& path = BigMessage().Path(true);
    const std::vector<uint8_t> packed = ReadWholeFile(path);
    uint32_t length = 0;
    if (packed.size() > 8) std::memcpy(&length, packed.data() + 4, 4);
    std::vector<uint8_t> image(length);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    const double read = ReadSeconds(path);
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        if (!d || packed.size() <= 8 ||
            libdeflate_zlib_decompress(d, packed.data() + 8, packed.size() - 8, image.data(), length, nullptr) !=
                LIBDEFLATE_SUCCESS) {
            state.SkipWithError("the stream did not inflate");
            break;
        }
        benchmark::DoNotOptimize(image.data());
    }
    TimesRead(state, ThreadSeconds() - t0, read);
    libdeflate_free_decompressor(d);
}
BENCHMARK(BM_LibdeflateInflateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
