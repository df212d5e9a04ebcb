// The main window's Save of a file schedule of N entries and its Paste of
// N entries, beside the baseline of the work they cannot go without, in the
// same run: the schedule's bytes made and written once (Save), the entries
// copied into the schedule once (Paste). "redraw_ms" is one rebuild of the
// grid of N rows, which both show once. The argument is the number of
// entries (1,000 and 10,000). Runs offscreen.
//
// Measured on a shared 8-core machine under load, 10,000 entries: when the
// grid was rebuilt around the write (three times), save_ms was about 1,100
// beside a save_baseline_ms of about 35; with the grid left as it is when
// it shows the same entries, save_ms is about 60 to 90. One rebuild of the
// grid (redraw_ms) went from about 650 to about 400 once each different
// text is measured once; a paste is one rebuild.
#include <stdexcept>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/file_util.h"
#include "base/stream.h"
#include "schedule/schedule_files.h"
#include "scheduler/schedule_edit_form.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

QApplication& Application() {
    static int argc = 1;
    static char name[] = "scheduler_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct TFolder {
    TFolder() {
        path = std::filesystem::temp_directory_path().string() + "/schedule_window_bench_" + std::to_string(::getpid()) + "/";
        if (!ForceDirectories(path)) throw std::runtime_error("cannot make the folder " + std::string(path));
    }
    ~TFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void Fill(ScheduleList& list, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        Scheduledata e;
        e.Name = "/signs/messages/MESSAGE" + std::to_string(i % 100) + ".S8B";
        e.StartHour = static_cast<uint8_t>(i % 24);
        e.TriggerKind = static_cast<uint8_t>(i % 4);
        list.Add(e);
    }
}

void BM_SaveAndPasteInTheWindow(benchmark::State& state) {
    Application();
    TFolder folder;
    double baselineSave = 0, save = 0, baselinePaste = 0, paste = 0, redraw = 0;
    for (auto _ : state) {
        TScheduleEditForm::TOptions options;
        options.startFolder = folder.path;
        auto form = std::make_unique<TScheduleEditForm>(options);
        form->show();
        QApplication::processEvents();
        ScheduleDocument& doc = form->Document();

        // Paste: N entries into the empty schedule.
        ScheduleList entries;
        Fill(entries, state.range(0));
        const auto p0 = Clock::now();
        ScheduleList copied;
        copied.Assign(entries);
        const auto p1 = Clock::now();
        form->ClipboardList().Assign(entries);
        form->Paste1Click();
        const auto p2 = Clock::now();
        form->RedrawGrid();
        const auto p3 = Clock::now();

        // Save: the schedule under its name.
        const std::string file = folder.path + "big.sfh";
        const auto s0 = Clock::now();
        TMemoryStream ms;
        WritePeriodSchedule(ms, doc.Shown, DisplayRect{}, true);
        WriteFileAtomic(file, ms.Bytes());
        const auto s1 = Clock::now();
        doc.FileName = file;
        form->SaveSchedule1Click();
        const auto s2 = Clock::now();

        baselinePaste += Seconds(p0, p1);
        paste += Seconds(p1, p2);
        redraw += Seconds(p2, p3);
        baselineSave += Seconds(s0, s1);
        save += Seconds(s1, s2);
        state.SetIterationTime(Seconds(p1, p2) + Seconds(s1, s2));
        doc.Modified = false;
    }
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["save_baseline_ms"] = baselineSave * perRun;
    state.counters["save_ms"] = save * perRun;
    state.counters["paste_baseline_ms"] = baselinePaste * perRun;
    state.counters["paste_ms"] = paste * perRun;
    state.counters["redraw_ms"] = redraw * perRun;
}

}  // namespace

BENCHMARK(BM_SaveAndPasteInTheWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
