/*
 * Keeps the display memory as a plain vector of 32-bit pixels, at least 640 x 480 and grown to fit
 * the sign, and copies a raw start picture into it. The frame player's pass only waits about one
 * 60 Hz frame while it runs the caller's step.
 */
#include "player/system/display_stub.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int EMemoryScreen::ScreenOpen(int signColumns, int signPixelRows) {
  width_ = std::max(kMinWidth, signColumns);
  height_ = std::max(kMinHeight, signPixelRows);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  open_ = true;
  return 0;
}

void EMemoryScreen::ScreenClose() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  open_ = false;
}

void EMemoryScreen::SetSignSize(int columns, int pixelRows) {
  // The memory only grows. A closed screen, or a sign that already fits, leaves it as it is; 640 x
  // 480 with an 800 x 32 sign becomes 800 x 480.
  if (!open_ || (columns <= width_ && pixelRows <= height_)) return;
  int w = std::max(width_, columns), h = std::max(height_, pixelRows);
  std::vector<uint32_t> bigger(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // Rows are copied one at a time because the row stride changes from width_ to w; the new columns
  // and rows stay black.
  for (int y = 0; y < height_; ++y)
    std::copy_n(&pixels_[static_cast<size_t>(y) * width_], width_, &bigger[static_cast<size_t>(y) * w]);
  pixels_.swap(bigger);
  width_ = w;
  height_ = h;
}

size_t EMemoryScreen::LoadBackgroundImage(const std::string& path) {
  constexpr size_t kBytes = 640u * 480u * 4u;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<uint8_t> buffer(kBytes);
  size_t n = std::fread(buffer.data(), 1, kBytes, f);
  std::fclose(f);
  // Only whole 4-byte pixels count, capped at the memory size, so a 10-byte file gives 2 pixels.
  size_t count = std::min(n / 4, pixels_.size());
  // The picture is 640 pixels wide; the display memory may be wider.
  for (size_t i = 0; i < count; ++i) {
    size_t x = i % 640, y = i / 640;
    // Picture pixel i is at row i/640, column i%640; in memory 800 wide, pixel 640 lands at index
    // 800.
    size_t at = y * static_cast<size_t>(width_) + x;
    if (at < pixels_.size()) std::memcpy(&pixels_[at], &buffer[i * 4], 4);
  }
  return count;
}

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
