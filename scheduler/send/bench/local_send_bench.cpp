// Local mode's "Send Schedule" of a schedule whose entries all play one
// message, twice in a row as an operator does, into the start folder's
// "Movie/", beside the baseline of one copy of the message in the same run.
// The argument is the number of entries: 1, 100 and 1000. Each file is
// copied once per send whatever the number of entries, and the second send
// names again the copy the first one left (the player on the PC has not
// taken it yet): "copies" is the number of files in "Movie/" after both.
#include <stdexcept>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "base/file_util.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "schedule/schedule_data.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A message of some tens of KB, written by the PC's model.
void SaveMessage(const std::string& path) { send_test::SaveTextMessage(path, 400, 80, 2); }

struct Bench {
    Bench() {
        send_test::EnsureApplication();
        folder = std::filesystem::temp_directory_path().string() + "/local_send_bench_" + std::to_string(::getpid()) +
                 "/";
        if (!ForceDirectories(folder)) throw std::runtime_error("cannot make the folder " + std::string(folder));
        message = folder + "BENCH.S8B";
        SaveMessage(message);
        sender.Settings.StartFolder = folder;
        sender.Settings.ArchiveFolder = folder + "Archive/";
        sender.Settings.Local = true;
    }
    ~Bench() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder, message;
    send_test::TRecordedMessages boxes;
    TDataTransfer pc;
    TScheduleSender sender{pc};
};

void BM_LocalScheduleOfOneMessage(benchmark::State& state) {
    static Bench b;
    ScheduleList schedule;
    Scheduledata entry;
    entry.Name = b.message;
    for (int64_t i = 0; i < state.range(0); ++i) schedule.Add(entry);
    const std::string movie = b.folder + "Movie/";
    double sendSeconds = 0, baselineSeconds = 0;
    size_t copies = 0;
    for (auto _ : state) {
        std::error_code ec;
        std::filesystem::remove_all(movie, ec);
        if (!ForceDirectories(movie)) throw std::runtime_error("cannot make the folder " + std::string(movie));
        const auto t0 = Clock::now();
        std::filesystem::copy_file(b.message, movie + "baseline.S8B", ec);
        const auto t1 = Clock::now();
        std::filesystem::remove(movie + "baseline.S8B", ec);
        if (!b.sender.SendSchedule(schedule) || !b.sender.SendSchedule(schedule))
            state.SkipWithError("the local send failed");
        const auto t2 = Clock::now();
        copies = ListFolder(movie).size();
        baselineSeconds += std::chrono::duration<double>(t1 - t0).count();
        sendSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineSeconds * perRun;
    state.counters["two_sends_ms"] = sendSeconds * perRun;
    state.counters["over_baseline"] = sendSeconds / baselineSeconds;
    state.counters["copies"] = static_cast<double>(copies);
}

}  // namespace

BENCHMARK(BM_LocalScheduleOfOneMessage)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->UseManualTime();
