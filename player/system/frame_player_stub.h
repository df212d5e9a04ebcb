// Stand-in for the frame player until the rendering layer provides it: the
// flags as the main loop and the schedule use them, over an empty message.
#pragma once

#include <atomic>
#include <functional>

// A pass waits one display frame and returns.
class EFramePlayerStub {
 public:
  std::atomic<bool> Running{false};
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> ClearScreensRequested{false};

  void Stop() { StopRequested = true; }
  // One pass over the loaded message; calls step while it waits, returns
  // when done or stopped. Clears the stop request at its start.
  void PlayFrames(const std::function<void()>& step);
};
