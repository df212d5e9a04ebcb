/*
 * Holds one pump hook, shared by all threads, behind a mutex and reads a monotonic millisecond
 * clock. PumpMessages runs the hook or, with none set, sleeps one millisecond.
 */
#include "base/wait.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex g_hookMutex;
std::function<void()> g_pumpHook;
}  // namespace

uint64_t TickCountMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetPumpHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_pumpHook = std::move(hook);
}

std::function<void()> PumpHook() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_pumpHook;
}

void PumpMessages() {
    // The hook is copied under the lock and run outside it, so a hook that calls SetPumpHook does
    // not deadlock.
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_pumpHook;
    }
    if (hook)
        hook();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
