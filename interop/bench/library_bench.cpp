// The transfer library's send of a 20 MiB file, run by a host program
// (schedlink_probe, SendQelFileEx kind 0) twice in every iteration: with
// its windows on Qt's offscreen platform, and with no display at all; the
// argument is the least length of the file's path, which the progress
// window shows (0: the temporary folder's own). The
// sign is an engine in the sign's role served by this program; the data
// phase is timed where it accepts the packets: from the acceptance of the
// file's header packet to that of its last block. The ratio
// "windows_ratio" is the data phase without a display over the one with
// the windows (1.0: the windows cost nothing).
#include <stdexcept>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "schedlink/tests/host_program.h"
#include "transfer/tests/loopback_sign.h"

namespace {

constexpr size_t kFileSize = 20 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

// The packets accepted by the sign: when each number became the expected
// one, per transfer.
class AcceptanceLog {
public:
    explicit AcceptanceLog(TDataTransfer& sign) : sign_(sign) {}
    // One pass of the sign's input; notes a change of the expected number.
    void Serve() {
        sign_.ServiceIo(5);
        const int32_t expected = sign_.ExpectedPacketNumber();
        if (expected == last_) return;
        last_ = expected;
        if (expected == 1) transfers_.emplace_back();
        if (!transfers_.empty()) transfers_.back().push_back({expected, Clock::now()});
    }
    // Seconds from the header's acceptance to the last block's in the
    // longest transfer since the last call (the end record is the last
    // data packet); negative when none was seen.
    double TakeDataPhase() {
        double seconds = -1;
        size_t most = 0;
        for (const auto& t : transfers_) {
            if (t.size() < 3 || t.size() <= most) continue;
            most = t.size();
            // Entries: expected 1 (header taken), ..., K + 1 (last block
            // taken), K + 2 (end record taken).
            seconds = std::chrono::duration<double>(t[t.size() - 2].at - t.front().at).count();
        }
        transfers_.clear();
        return seconds;
    }

private:
    struct Step {
        int32_t expected;
        Clock::time_point at;
    };
    TDataTransfer& sign_;
    int32_t last_ = -1;
    std::vector<std::vector<Step>> transfers_;
};

void BM_LibrarySend(benchmark::State& state) {
    transfer_test::TLoopbackSign sign;
    transfer_test::TTempFolder host;
    if (!sign.listening) {
        state.SkipWithError("the sign does not listen");
        return;
    }
    transfer_test::WriteLoopbackIni(host.Path(), sign.Port());
    // Folders below the host's folder until the path is long enough.
    std::string folder = host.Path();
    while (folder.size() + 9 < static_cast<size_t>(state.range(0))) {
        folder = IncludeTrailingPathDelimiter(folder) + "signs-of-the-north-lobby";
        if (!ForceDirectories(folder)) throw std::runtime_error("cannot make the folder " + std::string(folder));
    }
    const std::string path = IncludeTrailingPathDelimiter(folder) + "BENCH.TAR";
    state.SetLabel("path of " + std::to_string(path.size()) + " characters");
    {
        std::vector<char> content(kFileSize);
        uint32_t x = 7;
        for (char& v : content) {
            x = x * 1664525u + 1013904223u;
            v = static_cast<char>(x >> 24);
        }
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // The command file that goes after the file.
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    AcceptanceLog log(sign.sign);
    auto send = [&](schedlink_test::Display display) {
        std::string out = schedlink_test::RunFromFolder(SCHEDLINK_PROBE, {SCHEDLINK_LIBRARY, "send", "0", path},
                                                        host.Path(), [&] { log.Serve(); }, 120000, display);
        if (out.find("result 1") == std::string::npos) state.SkipWithError(("send failed: " + out).c_str());
        return log.TakeDataPhase();
    };
    double windows = 0, bare = 0;
    for (auto _ : state) {
        const double withWindows = send(schedlink_test::Display::Offscreen);
        const double without = send(schedlink_test::Display::None);
        if (withWindows <= 0 || without <= 0) {
            state.SkipWithError("no data phase seen");
            break;
        }
        windows += withWindows;
        bare += without;
        state.SetIterationTime(withWindows + without);
    }
    const double bytes = static_cast<double>(kFileSize) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * 2);
    state.counters["windows_MBps"] = bytes / windows / 1e6;
    state.counters["no_display_MBps"] = bytes / bare / 1e6;
    state.counters["windows_ratio"] = bare / windows;
}

}  // namespace

BENCHMARK(BM_LibrarySend)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
