// Stand-ins for the player's display until the rendering layer provides its
// own: a memory framebuffer and a frame player that plays nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The display memory as plain memory: at least 640 x 480 32-bit pixels (the
// size of the start picture), larger when the sign is larger.
class EMemoryScreen {
 public:
  static constexpr int kMinWidth = 640;
  static constexpr int kMinHeight = 480;

  // Allocates the display memory (black); returns 0.
  int ScreenOpen(int signColumns = 0, int signPixelRows = 0);
  void ScreenClose();
  bool IsOpen() const { return open_; }
  // Grows the memory to hold a sign of this size (contents kept).
  void SetSignSize(int columns, int pixelRows);

  uint32_t* DisplayMemory() { return pixels_.data(); }
  size_t PixelCount() const { return pixels_.size(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Copies the start picture (640 x 480 x 4 bytes of "background640x480.bin")
  // into the display memory; a missing file leaves it unchanged, a short one
  // fills only the whole pixels it holds. Returns the pixels copied.
  size_t LoadBackgroundImage(const std::string& path);

 private:
  bool open_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The frame player's flags as the main loop and the schedule use them, over
// an empty message: a pass waits one display frame and returns.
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
