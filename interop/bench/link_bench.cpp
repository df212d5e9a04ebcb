// Throughput of the link over loopback TCP, three ways side by side in one
// run, each moving the same 20 MB file:
//  - the same-work ceiling: each packet of the largest LAN size read from
//    the file, its CRC computed and the frame written to the socket; the
//    receiver reads it, checks the CRC, writes the data to a file and
//    answers with 21 bytes before the next packet goes (both sockets with
//    TCP_NODELAY): the work of a transfer done in turn, without the
//    engines;
//  - the engine sending the file to an engine in the sign's role;
//  - the engine sending the file to the running signplayer (the data phase:
//    the connection and the wake-up come before the timing).
// "engine_ratio" and "player_ratio" are the ceiling's time over the
// engine's: above 1 where the engine overlaps the reading of the next
// packet with the wait for the answer. The three are run in turn in every
// iteration, so that the ratios compare figures taken under the same load.
// The pause between the last data packet and the end packets (three per
// file: one after each of the header, the body and the end record) is what
// the protocol asks of the sender, not work: the timed transfers run
// without it and it is reported apart ("pauses_ms" per file).
// library_bench.cpp in the same program times the transfer library with and
// without its windows.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "base/crc.h"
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

// The same work as a transfer without the engines: the sender reads each
// packet of the file, computes its CRC and writes the frame to the socket;
// the receiver reads the frame, checks its CRC, writes the data to a file
// and answers with 21 bytes; the next packet waits for the answer. Both
// sockets with TCP_NODELAY.
class SameWork {
public:
    explicit SameWork(const std::string& folder) : target_(folder + "/same_work.bin") {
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
        answerer_ = std::thread([server, this]() {
            std::vector<uint8_t> frame(kTransferFrameBufferSize);
            uint8_t answer[kAnswerSize] = {};
            int out = -1;
            for (;;) {
                if (!ReadAll(server, frame.data(), kTransferHeaderSize)) break;
                const size_t length = frame[6] | frame[7] << 8;
                int32_t number = 0;
                std::memcpy(&number, frame.data() + 10, 4);
                if (!ReadAll(server, frame.data() + kTransferHeaderSize, length + 2)) break;
                const uint8_t* data = frame.data() + kTransferHeaderSize;
                const uint16_t crc = static_cast<uint16_t>(data[length] | data[length + 1] << 8);
                if (Crc16Xmodem(data, length) != crc) break;
                if (number == 0) {
                    if (out >= 0) ::close(out);
                    out = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                }
                if (out < 0 || ::write(out, data, length) != static_cast<ssize_t>(length)) break;
                if (!WriteAll(server, answer, sizeof answer)) break;
            }
            if (out >= 0) ::close(out);
            ::close(server);
        });
        frame_.assign(kTransferFrameBufferSize, 0);
    }
    ~SameWork() {
        if (client_ >= 0) {
            ::shutdown(client_, SHUT_RDWR);
            ::close(client_);
        }
        if (answerer_.joinable()) answerer_.join();
    }
    bool Ok() const { return answerer_.joinable(); }

    // Moves the file in packets of the largest LAN package, one at a time.
    bool Move(const std::string& path) {
        int in = ::open(path.c_str(), O_RDONLY);
        if (in < 0) return false;
        uint8_t answer[kAnswerSize];
        bool ok = true;
        for (int32_t number = 0;; ++number) {
            uint8_t* data = frame_.data() + kTransferHeaderSize;
            const ssize_t got = ::read(in, data, kTransferMaxPackageSize);
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            const size_t length = static_cast<size_t>(got);
            const uint16_t crc = Crc16Xmodem(data, length);
            frame_[6] = static_cast<uint8_t>(length);
            frame_[7] = static_cast<uint8_t>(length >> 8);
            std::memcpy(frame_.data() + 10, &number, 4);
            data[length] = static_cast<uint8_t>(crc);
            data[length + 1] = static_cast<uint8_t>(crc >> 8);
            if (!WriteAll(client_, frame_.data(), length + kTransferFrameOverhead) ||
                !ReadAll(client_, answer, sizeof answer)) {
                ok = false;
                break;
            }
        }
        ::close(in);
        return ok;
    }

private:
    std::string target_;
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

    SameWork ceilingLink(folder.Path());
    transfer_test::TSignThread signThread;
    signThread.sign.ProgramFolder = folder.Path();
    interop_test::RunningPlayer player;
    if (!ceilingLink.Ok() || !signThread.sign.Listen("127.0.0.1", 0) || !player.Listening()) {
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
        if (!ceilingLink.Move(path)) state.SkipWithError("same-work ceiling failed");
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
