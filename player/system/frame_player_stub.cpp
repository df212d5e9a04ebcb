#include "player/system/frame_player_stub.h"

#include <chrono>
#include <thread>

void EFramePlayerStub::PlayFrames(const std::function<void()>& step) {
  Running = true;
  StopRequested = false;
  ClearScreensRequested = false;
  // An empty message: wait one display frame, serving the main thread's
  // housekeeping meanwhile.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 / 60);
  while (!StopRequested && std::chrono::steady_clock::now() < until) {
    if (step) step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Running = false;
}
