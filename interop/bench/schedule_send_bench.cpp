// The scheduler's "Send Schedule" of a schedule whose entries all play one
// message, to the running signplayer, beside the baseline of one send of
// that message by the transfer engine (connect, the file, disconnect), in
// the same run. The argument is the number of entries: 1, 100 and 1000.
// The message goes to the sign once per send however many entries play
// it, so the schedule's send stays near the baseline plus its own checks
// and its command file ("over_baseline" is the ratio of the two). Before
// every send the message gets a new date, so that the sign takes it again.
// The sender's own pauses (1 s after the command file) are left out.
#include <stdexcept>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "base/file_util.h"
#include "interop/tests/running_player.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "schedule/schedule_data.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSignWidth = 80;
constexpr int kSignLines = 2;
constexpr uint16_t kPlayerSignId = 257;
// Frames of text in the message: some tens of KB, as messages are.
constexpr int kFrames = 400;

// A message for the player's sign, written by the PC's model.
void SaveMessage(const std::string& path) { send_test::SaveTextMessage(path, kFrames, kSignWidth, kSignLines); }

// The sign's player and the PC's engine pointed at it, shared by the runs.
struct Bench {
    Bench() {
        send_test::EnsureApplication();
        folder = std::filesystem::temp_directory_path().string() + "/schedule_send_bench_" +
                 std::to_string(::getpid()) + "/";
        if (!ForceDirectories(folder)) throw std::runtime_error("cannot make the folder " + std::string(folder));
        TransferGlobals().ProgramFolder = folder;
        message = folder + "BENCH.S8B";
        SaveMessage(message);
        ok = player.Listening();
        // The probe connection of Listening() is the player's one client
        // until it sees the close.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pc.ProgramFolder = folder;
        pc.UseInternet = true;
        pc.WakeupResponse = true;
        pc.ClockFlag = 0;
        pc.SetTargetIP("127.0.0.1");
        pc.SetTcpPort(player.Port());
        pc.TargetSignID = kPlayerSignId;
        sender.Settings.StartFolder = folder;
        sender.Settings.ArchiveFolder = folder + "Archive/";
        sender.Settings.SettingsFile = folder + "signscheduler.ini";
        sender.Settings.Local = false;
        sender.Settings.SignWidth = kSignWidth;
        sender.Settings.SignHeight = kSignLines * 8;
        sender.Settings.FileSizeLimit = 64 * 1024 * 1024;
        sender.Pauses = TSchedulerSendPauses{0, 0, 0, 0};
    }
    ~Bench() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A date the sign has not seen for the message.
    void Touch() {
        static int n = 0;
        std::filesystem::last_write_time(message,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::minutes(++n));
    }
    bool SendOnce() {
        pc.ClearError();
        pc.CommandCancel = false;
        pc.Connect();
        const bool sent = pc.Connected() && pc.SendFile(message, "BENCH.S8B") == 0;
        pc.Disconnect();
        return sent;
    }

    interop_test::RunningPlayer player;
    std::string folder, message;
    bool ok = false;
    send_test::TRecordedMessages boxes;
    TDataTransfer pc;
    TScheduleSender sender{pc};
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_ScheduleOfOneMessage(benchmark::State& state) {
    Bench& b = Shared();
    if (!b.ok) {
        state.SkipWithError("the player does not listen");
        return;
    }
    ScheduleList schedule;
    Scheduledata entry;
    entry.Name = b.message;
    for (int64_t i = 0; i < state.range(0); ++i) schedule.Add(entry);
    double scheduleSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        b.Touch();
        const auto t0 = Clock::now();
        if (!b.SendOnce()) state.SkipWithError("the baseline send failed");
        const auto t1 = Clock::now();
        b.Touch();
        if (!b.sender.SendSchedule(schedule)) state.SkipWithError("the schedule's send failed");
        const auto t2 = Clock::now();
        baselineSeconds += std::chrono::duration<double>(t1 - t0).count();
        scheduleSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    // The send log's state is a static made after this run's shared bench,
    // so it is closed here rather than when the bench goes at exit.
    CloseSendLog();
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineSeconds * perRun;
    state.counters["schedule_ms"] = scheduleSeconds * perRun;
    state.counters["over_baseline"] = scheduleSeconds / baselineSeconds;
    state.counters["message_KB"] = static_cast<double>(FileSize(b.message)) / 1024.0;
}

}  // namespace

BENCHMARK(BM_ScheduleOfOneMessage)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->UseManualTime();
