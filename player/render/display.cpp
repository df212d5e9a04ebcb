#include "player/render/display.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <vector>

#include "player/foundation/player_utils.h"
#include "player/hardware/hardware.h"
#include "player/hardware/system_paths.h"

namespace {

constexpr uint64_t kPageSize = 4096;
// More than a background picture file ever holds.
constexpr size_t kMostBackgroundBytes = 16u << 20;

// 0xRRGGBB of a pixel value of the surface's depth.
uint32_t Rgb(uint32_t value, int32_t bpp) {
  if (bpp == 16) {
    uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
  }
  if (bpp == 8) return value * 0x010101;
  return value & 0xFFFFFF;
}

}  // namespace

bool WriteSurfacePpm(const std::string& path, const PixelSurface& surface, int32_t width, int32_t height,
                     int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  const auto dim = [percent](uint32_t channel) { return static_cast<uint8_t>((channel & 0xFF) * percent / 100); };
  int32_t bpp = surface.BitsPerPixel;
  if (width <= 0 || height <= 0 || width > surface.Width || height > surface.Height || !surface.Data) return false;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  char header[32];
  int headerBytes = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, height);
  std::vector<uint8_t> bytes(header, header + headerBytes);
  bytes.reserve(bytes.size() + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  int32_t p = BytesPerPixel(bpp);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = surface.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* px = row + x * p;
      uint32_t value = 0;
      for (int32_t i = 0; i < p; ++i) value |= uint32_t{px[i]} << (8 * i);
      uint32_t rgb = Rgb(value, bpp);
      bytes.push_back(dim(rgb >> 16));
      bytes.push_back(dim(rgb >> 8));
      bytes.push_back(dim(rgb));
    }
  }
  // Readers see the old picture or the new one, never a part; whatever
  // stands under the temporary name (a FIFO, a link to another file) is
  // removed, never opened. Rewritten every frame: not synced.
  return WriteWholeFile(path, bytes.data(), bytes.size(), false);
}

int EDisplay::ScreenOpen() {
  if (screen_) ScreenClose();
  Hardware& hw = Hardware::Instance();
  std::shared_ptr<Framebuffer> device = hw.SharedScreen();
  Framebuffer& fb = *device;
  if (fb.Open() != 0) return -1;
  const FramebufferInfo& info = fb.Info();
  int32_t bpp = info.BitsPerPixel == 24 ? 32 : info.BitsPerPixel;
  int64_t pitch = bpp >= 8 ? int64_t{info.Width} * BytesPerPixel(bpp) : bpp == 4 ? info.Width / 2 : info.Width / 8;
  uint64_t offset = info.PhysicalStart % kPageSize;
  // What the driver reports is checked against the mapping before the
  // memory is described, let alone written.
  if (info.Width <= 0 || info.Height <= 0 || pitch <= 0 || !fb.Mapping() ||
      offset + static_cast<uint64_t>(pitch) * static_cast<uint64_t>(info.Height) > fb.MappingLength()) {
    LogPrintf("Screen memory too small: %dx%d at %d bits in %llu bytes\n", info.Width, info.Height,
              info.BitsPerPixel, static_cast<unsigned long long>(fb.MappingLength()));
    fb.Close();
    return -1;
  }
  uint8_t* data = fb.Mapping() + offset;
  PpBlock block{data, static_cast<uint32_t>(info.PhysicalStart),
                static_cast<uint32_t>(int64_t{info.Width} * info.Height * BytesPerPixel(bpp))};
  PixelSurface* screen = CreateSurfaceOver(bpp, info.Width, info.Height, data, static_cast<int32_t>(pitch), block);
  if (!screen) {
    fb.Close();
    return -2;
  }
  screen_ = screen;
  framebuffer_ = device;
  // The LED driver's commands go through the display's descriptor.
  if (auto* led = dynamic_cast<DeviceLedDriver*>(&hw.Led()); led && fb.Descriptor() >= 0)
    led->AttachDescriptor(fb.Descriptor());
  LogPrintf("Screen memory address: %p\n", static_cast<void*>(data));
  return 0;
}

void EDisplay::ScreenClose() {
  if (!framebuffer_) return;
  if (auto* led = dynamic_cast<DeviceLedDriver*>(&Hardware::Instance().Led());
      led && framebuffer_->Descriptor() >= 0)
    led->AttachDescriptor(-1);
  framebuffer_->Close();
  FreeSurface(screen_);
  screen_ = nullptr;
  framebuffer_.reset();
}

void EDisplay::CopySurfaceToScreen(const PixelSurface* surface) {
  if (!surface || !screen_) return;
  CopySurfaceRect(surface, screen_, 0, 0, 0, 0, surface->Width, surface->Height);
  MirrorPresented();
}

size_t EDisplay::LoadBackgroundImage(const std::string& path) {
  constexpr int32_t kWidth = 640, kHeight = 480;
  if (!screen_) return 0;
  // Only a regular file is read (never a FIFO or a device put in its
  // place); bytes past the picture are not used.
  std::string bytes;
  if (!ReadRegularFile(path, bytes, kMostBackgroundBytes)) return 0;
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
  const size_t used = std::min(bytes.size(), buffer.size());
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used), buffer.begin());
  size_t pixels = used / 4;
  PixelSurface* picture = CreateSurfaceOver(32, kWidth, kHeight, buffer.data(), kWidth * 4, PpBlock{});
  if (!picture) return 0;
  // Only the rows the file holds, the last one perhaps in part.
  int32_t rows = static_cast<int32_t>(pixels / kWidth);
  CopySurfaceRect(picture, screen_, 0, 0, 0, 0, kWidth, rows);
  CopySurfaceRect(picture, screen_, 0, rows, 0, rows, static_cast<int32_t>(pixels % kWidth), 1);
  FreeSurface(picture);
  return pixels;
}

void EDisplay::SetMirrorFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mirrorMutex_);
  mirrorPath_ = path;
  mirrorFailed_ = false;
  mirrorPending_ = false;
  mirrorWritten_ = false;
}

void EDisplay::SetSignSizeSource(std::function<void(int32_t&, int32_t&)> source) {
  std::lock_guard<std::mutex> lock(mirrorMutex_);
  signSize_ = std::move(source);
}

bool EDisplay::WriteMirror() {
  if (mirrorPath_.empty() || !screen_) return false;
  int32_t width = screen_->Width, height = screen_->Height;
  if (signSize_) signSize_(width, height);
  width = std::min(width, screen_->Width);
  height = std::min(height, screen_->Height);
  // The face as the panel shows it: at its brightness, dark when it is off.
  mirrorLevel_ = Hardware::Instance().Led().PanelLevel();
  if (!WriteSurfacePpm(mirrorPath_, *screen_, width, height, mirrorLevel_)) {
    // Said once until a write succeeds again: an old face left in the file
    // must not pass for the one shown.
    if (!mirrorFailed_) LogPrintf("cannot write the face mirror %s: %s\n", mirrorPath_.c_str(), std::strerror(errno));
    mirrorFailed_ = true;
    return false;
  }
  if (mirrorFailed_) LogPrintf("the face mirror %s is written again\n", mirrorPath_.c_str());
  mirrorFailed_ = false;
  ++mirrorWrites_;
  return true;
}

void EDisplay::MirrorScreen() {
  std::lock_guard<std::mutex> lock(mirrorMutex_);
  int32_t tick = 0;
  // A driver without a tick counter leaves tick 0.
  static_cast<void>(Hardware::Instance().Led().ReadFrameTicks(tick));
  if (WriteMirror()) {
    mirrorTick_ = tick;
    mirrorWritten_ = true;
    mirrorPending_ = false;
  }
}

void EDisplay::MirrorPresented() {
  std::lock_guard<std::mutex> lock(mirrorMutex_);
  if (mirrorPath_.empty()) return;
  int32_t tick = 0;
  // A driver without a tick counter leaves tick 0.
  static_cast<void>(Hardware::Instance().Led().ReadFrameTicks(tick));
  // One file a frame tick at most; a later picture of the same tick waits
  // for MirrorStep.
  if (mirrorWritten_ && tick == mirrorTick_) {
    mirrorPending_ = true;
    return;
  }
  // The mirror is for a viewer only: a picture it misses is written with the next.
  static_cast<void>(WriteMirror());
  mirrorTick_ = tick;
  mirrorWritten_ = true;
  mirrorPending_ = false;
}

void EDisplay::MirrorStep() {
  std::lock_guard<std::mutex> lock(mirrorMutex_);
  if (mirrorWritten_ && !mirrorPending_ && Hardware::Instance().Led().PanelLevel() != mirrorLevel_) {
    static_cast<void>(WriteMirror());
    return;
  }
  if (!mirrorPending_) return;
  int32_t tick = 0;
  // A driver without a tick counter leaves tick 0.
  static_cast<void>(Hardware::Instance().Led().ReadFrameTicks(tick));
  if (tick == mirrorTick_) return;
  static_cast<void>(WriteMirror());
  mirrorTick_ = tick;
  mirrorPending_ = false;
}

EDisplay& Display() {
  static EDisplay display;
  return display;
}

int ScreenOpen() { return Display().ScreenOpen(); }
void ScreenClose() { Display().ScreenClose(); }
void CopySurfaceToScreen(const PixelSurface* surface) { Display().CopySurfaceToScreen(surface); }
