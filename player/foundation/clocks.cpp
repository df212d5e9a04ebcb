#include "player/foundation/clocks.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>

#include "player/hardware/hardware.h"

namespace {

// The second of the first call; kNotStarted until then. The first caller
// fixes it in one atomic step, so a thread that comes at the same moment
// uses that start and never a stale one.
const int64_t kNotStarted = INT64_MIN;
std::atomic<int64_t> gStartSeconds{kNotStarted};

}  // namespace

uint32_t GetElapsedMs() {
  int64_t now = Hardware::Instance().Clock().RealtimeMicros();
  int64_t seconds = now / 1000000;
  int64_t start = gStartSeconds.load();
  if (start == kNotStarted && gStartSeconds.compare_exchange_strong(start, seconds)) start = seconds;
  int64_t ms = (seconds - start) * 1000 + (now % 1000000) / 1000;
  return static_cast<uint32_t>(ms);
}

void ResetElapsedMs() { gStartSeconds = kNotStarted; }

int32_t GetFrameClockMs() {
  Hardware& hw = Hardware::Instance();
  int32_t ticks = 0;
  if (!hw.Led().ReadFrameTicks(ticks)) {
    // Without the driver's counter the waits would never end: fall back to
    // the monotonic clock.
    return static_cast<int32_t>(static_cast<uint32_t>(hw.Clock().MonotonicMicros() / 1000));
  }
  // 64-bit product, wrapped to 32 bits like the tick counter itself.
  int64_t ms = static_cast<int64_t>(static_cast<uint32_t>(ticks)) * 1000 / LedDriver::kTicksPerSecond;
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}
