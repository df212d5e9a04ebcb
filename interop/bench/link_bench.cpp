// Throughput of the link over loopback TCP, three ways side by side in one
// run, each moving the same 20 MB:
//  - the stop-and-wait ceiling: a plain ping-pong of full frames (65,516
//    bytes: 16 of framing around the largest LAN packet) and 21-byte
//    answers, both sockets with TCP_NODELAY, nothing done with the bytes;
//  - the engine sending a 20 MB file to an engine in the sign's role;
//  - the engine sending the file to the running signplayer (the data phase:
//    the connection and the wake-up come before the timing).
// The three are run in turn in every iteration, so that the ratios compare
// figures taken under the same load. The pause between the last data
// packet and the end packets (three per file: one after each of the
// header, the body and the end record) is what the protocol asks of the
// sender, not work: the timed transfers run without it and it is reported
// apart ("pauses_ms" per file).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "base/wait.h"
#include "interop/tests/running_player.h"
#include "transfer/data_transfer.h"
#include "transfer/tests/sign_thread.h"
#include "transfer/tests/temp_folder.h"

namespace {

constexpr size_t kFileSize = 20 * 1024 * 1024;
constexpr size_t kAnswerSize = 21;  // a packet acknowledgement: 16 + code + int32
// SendFile sends the header, the file's blocks and the end record as three
// streams, each followed by the pause.
constexpr int kPausesPerFile = 3;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

void NoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// The plain ping-pong: a client socket and an answering thread.
class PingPong {
public:
    PingPong() {
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            ::close(listener);
            return;
        }
        client_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(client_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(listener);
            return;
        }
        int server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        NoDelay(client_);
        NoDelay(server);
        answerer_ = std::thread([server]() {
            std::vector<uint8_t> frame(kTransferFrameBufferSize);
            uint8_t answer[kAnswerSize] = {};
            for (;;) {
                if (!ReadAll(server, frame.data(), kTransferHeaderSize)) break;
                size_t length = frame[6] | frame[7] << 8;
                if (!ReadAll(server, frame.data() + kTransferHeaderSize, length + 2)) break;
                if (!WriteAll(server, answer, sizeof answer)) break;
            }
            ::close(server);
        });
        frame_.assign(kTransferFrameBufferSize, 0);
    }
    ~PingPong() {
        if (client_ >= 0) {
            ::shutdown(client_, SHUT_RDWR);
            ::close(client_);
        }
        if (answerer_.joinable()) answerer_.join();
    }
    bool Ok() const { return answerer_.joinable(); }

    // Moves `bytes` in frames of the largest LAN packet, one at a time.
    bool Move(size_t bytes) {
        uint8_t answer[kAnswerSize];
        while (bytes > 0) {
            size_t length = std::min<size_t>(bytes, kTransferMaxPackageSize);
            frame_[6] = static_cast<uint8_t>(length);
            frame_[7] = static_cast<uint8_t>(length >> 8);
            if (!WriteAll(client_, frame_.data(), length + kTransferFrameOverhead)) return false;
            if (!ReadAll(client_, answer, sizeof answer)) return false;
            bytes -= length;
        }
        return true;
    }

private:
    int client_ = -1;
    std::thread answerer_;
    std::vector<uint8_t> frame_;
};

void Configure(TDataTransfer& pc, const std::string& folder, uint16_t port) {
    pc.ProgramFolder = folder;
    pc.UseInternet = true;
    pc.WakeupResponse = true;
    pc.ClockFlag = 0;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(port);
}

void BM_LinkTransfers(benchmark::State& state) {
    SetPumpHook([] {});
    transfer_test::TTempFolder folder;
    std::string path = folder / "bench.bin";
    {
        std::vector<uint8_t> content(kFileSize);
        uint32_t x = 1;
        for (auto& v : content) {
            x = x * 1664525u + 1013904223u;
            v = static_cast<uint8_t>(x >> 24);
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }

    PingPong ping;
    transfer_test::TSignThread signThread;
    signThread.sign.ProgramFolder = folder.Path();
    interop_test::RunningPlayer player;
    if (!ping.Ok() || !signThread.sign.Listen("127.0.0.1", 0) || !player.Listening()) {
        state.SkipWithError("cannot set up the connections");
        return;
    }
    signThread.Start();
    // The probe connection of Listening() is the player's one client until
    // it sees the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    TDataTransfer toEngine, toPlayer;
    Configure(toEngine, folder.Path(), static_cast<uint16_t>(signThread.sign.ListeningPort()));
    Configure(toPlayer, folder.Path(), player.Port());
    toPlayer.TargetSignID = 257;  // the player's default soft ID
    const uint32_t pauseMs = toEngine.Timings.EndPauseMs;
    toEngine.Timings.EndPauseMs = 0;
    toPlayer.Timings.EndPauseMs = 0;
    toEngine.Connect();
    toPlayer.Connect();
    if (!toEngine.Connected() || !toPlayer.Connected()) {
        state.SkipWithError("cannot connect");
        return;
    }

    // The data phase of a transfer ends when the sign has acknowledged the
    // file's last block (the final progress report); what follows is the
    // closing: the end record, the end packets and, on the sign, the flush
    // of the file system once per file.
    Clock::time_point dataDone;
    auto markDataDone = [&dataDone](TDataTransfer*, int64_t sent, int64_t total) {
        if (sent == total) dataDone = Clock::now();
    };
    toEngine.OnDisplayProgress = markDataDone;
    toPlayer.OnDisplayProgress = markDataDone;

    double ceiling = 0, engine = 0, signplayer = 0, engineClosing = 0, playerClosing = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!ping.Move(kFileSize)) state.SkipWithError("ping-pong failed");
        auto t1 = Clock::now();
        if (toEngine.SendFile(path, "bench.bin") != 0) state.SkipWithError("engine to engine failed");
        auto t2 = Clock::now();
        Clock::time_point engineDataDone = dataDone;
        // A log file: the player keeps it under its one name in the program
        // folder, so the runs do not pile up files.
        if (toPlayer.SendFile(path, "BENCH.LOG") != 0) state.SkipWithError("engine to signplayer failed");
        auto t3 = Clock::now();
        ceiling += Seconds(t1 - t0);
        engine += Seconds(engineDataDone - t1);
        engineClosing += Seconds(t2 - engineDataDone);
        signplayer += Seconds(dataDone - t2);
        playerClosing += Seconds(t3 - dataDone);
    }
    toEngine.Disconnect();
    toPlayer.Disconnect();
    signThread.Stop();
    SetPumpHook(nullptr);

    const double bytes = static_cast<double>(kFileSize) * static_cast<double>(state.iterations());
    const double mb = 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * 3);
    state.counters["ceiling_MBps"] = bytes / ceiling / mb;
    state.counters["engine_MBps"] = bytes / engine / mb;
    state.counters["player_MBps"] = bytes / signplayer / mb;
    state.counters["engine_ratio"] = ceiling / engine;
    state.counters["player_ratio"] = ceiling / signplayer;
    state.counters["pauses_ms"] = kPausesPerFile * pauseMs;
    const double perFile = 1000.0 / static_cast<double>(state.iterations());
    state.counters["engine_closing_ms"] = engineClosing * perFile;
    state.counters["player_closing_ms"] = playerClosing * perFile;
}

}  // namespace

BENCHMARK(BM_LinkTransfers)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
