// Throughput of the transfer engine over loopback TCP for a 20 MB file,
// next to a plain socket copy of the same bytes in the same run.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "base/wait.h"
#include "transfer/data_transfer.h"
#include "transfer/tests/sign_thread.h"
#include "transfer/tests/temp_folder.h"

namespace {
// Twenty MiB, or 20,971,520 bytes. Each benchmark reports this many bytes per iteration, so the
// two throughputs compare like with like.
constexpr size_t kFileSize = 20 * 1024 * 1024;

// Fills the buffer from a 32-bit linear congruential sequence seeded with 1. Only the top byte of
// each state is kept, because the low bits of such a sequence repeat quickly. The same seed makes
// both benchmarks move identical bytes.
std::vector<uint8_t> Content() {
    std::vector<uint8_t> b(kFileSize);
    uint32_t x = 1;
    for (auto& v : b) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(x >> 24);
    }
    return b;
}

void BM_EngineSendFileTcp(benchmark::State& state) {
    // Installs a pump hook that does nothing for the whole run. The hook is removed at the end
    // with nullptr.
    SetPumpHook([] {});
    transfer_test::TTempFolder folder;
    std::vector<uint8_t> content = Content();
    std::string path = folder / "bench.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));

    transfer_test::TSignThread signThread;
    signThread.sign.ProgramFolder = folder.Path();
    // Port 0 lets the system pick a free port, and ListeningPort reports the one it picked.
    if (!signThread.sign.Listen("127.0.0.1", 0)) {
        state.SkipWithError("cannot listen");
        return;
    }
    signThread.Start();
    TDataTransfer pc;
    pc.ProgramFolder = folder.Path();
    pc.UseInternet = true;
    pc.WakeupResponse = true;
    pc.ClockFlag = 0;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(signThread.sign.ListeningPort());
    pc.Connect();
    if (!pc.Connected()) {
        state.SkipWithError("cannot connect");
        return;
    }
    // Each iteration sends the whole file again over the one connection. A nonzero result marks
    // the run as skipped, but the loop goes on.
    for (auto _ : state) {
        if (pc.SendFile(path, "bench.bin") != 0) state.SkipWithError("send failed");
    }
    // With Iterations(5) this reports 5 × 20 MiB, from which the library derives the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
    pc.Disconnect();
    signThread.Stop();
    SetPumpHook(nullptr);
}

void BM_PlainSocketCopyTcp(benchmark::State& state) {
    std::vector<uint8_t> content = Content();
    TTcpServerSocket listener;
    if (!listener.Listen("127.0.0.1", 0)) {
        state.SkipWithError("cannot listen");
        return;
    }
    TTcpClientSocket client;
    // The accept below waits for the connection either way.
    static_cast<void>(client.Open("127.0.0.1", listener.LocalPort()));
    // Each turn advances the client's pending connect and tries Accept again, until Accept yields
    // a descriptor.
    int fd = -1;
    while (fd < 0) {
        static_cast<void>(client.CheckConnected());
        fd = listener.Accept();
    }
    while (!client.CheckConnected()) SleepMs(1);
    TTcpClientSocket server;
    server.Attach(fd);
    std::atomic<size_t> received{0};
    std::atomic<bool> stop{false};
    // The 5 ms poll timeout makes the reader recheck stop at least every 5 ms, so join returns
    // soon after stop is set.
    std::thread reader([&]() {
        std::vector<uint8_t> buf(256 * 1024);
        while (!stop) {
            pollfd p{server.Handle(), POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            long n = server.Receive(buf.data(), buf.size());
            if (n > 0) received += static_cast<size_t>(n);
        }
    });
    for (auto _ : state) {
        // The target is taken from the running total, so each iteration waits until its own 20 MiB
        // have actually arrived, not just been handed to the socket.
        size_t target = received + kFileSize;
        client.Send(content.data(), content.size(), 60000);
        while (received < target) std::this_thread::yield();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
    stop = true;
    reader.join();
}
}  // namespace

// Real time is measured because the receiving work runs on other threads.
BENCHMARK(BM_EngineSendFileTcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainSocketCopyTcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
