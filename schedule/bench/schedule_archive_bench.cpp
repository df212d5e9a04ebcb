// "Save Schedule As" a schedule archive of N entries that play ten
// messages, then opening it, beside the baseline of the work they cannot go
// without, in the same run: the ten files read and written once each. The
// argument is the number of entries (1,000 and 10,000). "records" is the
// number of file records the archive holds, "archive_kb" its size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"
#include "schedule/schedule_files.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 10;
constexpr size_t kMessageBytes = 4000;

struct Bench {
    Bench() {
        folder = std::filesystem::temp_directory_path().string() + "/schedule_archive_bench_" +
                 std::to_string(::getpid()) + "/";
        // A folder that could not be made fails the writes below.
        static_cast<void>(ForceDirectories(folder + "msgs"));
        for (int i = 0; i < kMessages; ++i) {
            const std::string path = folder + "msgs/M" + std::to_string(i) + ".S8B";
            const std::vector<uint8_t> bytes(kMessageBytes, static_cast<uint8_t>('a' + i));
            WriteFileAtomic(path, bytes);
            messages.push_back(path);
        }
    }
    ~Bench() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::vector<std::string> messages;
};

void BM_ArchiveSaveAndOpen(benchmark::State& state) {
    static Bench b;
    const std::string archive = b.folder + "big.sar";
    double saveSeconds = 0, openSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        ScheduleDocument doc;
        doc.ArchiveFolder = b.folder + "unpack/";
        doc.Reset(ScheduleKind::Archive);
        for (int64_t i = 0; i < state.range(0); ++i) {
            Scheduledata e;
            e.Name = b.messages[static_cast<size_t>(i % kMessages)];
            doc.Schedule.Add(e);
        }
        doc.LoadShown();
        const auto t0 = Clock::now();
        for (const std::string& m : b.messages) {
            const std::vector<uint8_t> bytes = ReadWholeFile(m);
            WriteFileAtomic(b.folder + "copy.bin", bytes);
        }
        const auto t1 = Clock::now();
        doc.SaveScheduleFile(archive);
        const auto t2 = Clock::now();
        ScheduleDocument opened;
        opened.ArchiveFolder = b.folder + "unpack/";
        opened.LoadScheduleFile(archive);
        const auto t3 = Clock::now();
        opened.RemoveArchivedFiles();
        baselineSeconds += std::chrono::duration<double>(t1 - t0).count();
        saveSeconds += std::chrono::duration<double>(t2 - t1).count();
        openSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t1).count());
    }
    TMemoryStream ms;
    ms.LoadFromFile(archive);
    ScheduleList entries;
    ReadPeriodSchedule(ms, entries, true);
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineSeconds * perRun;
    state.counters["save_ms"] = saveSeconds * perRun;
    state.counters["open_ms"] = openSeconds * perRun;
    state.counters["over_baseline"] = (saveSeconds + openSeconds) / baselineSeconds;
    state.counters["records"] = ms.ReadU16();
    state.counters["archive_kb"] = static_cast<double>(FileSize(archive)) / 1024.0;
}

}  // namespace

BENCHMARK(BM_ArchiveSaveAndOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
