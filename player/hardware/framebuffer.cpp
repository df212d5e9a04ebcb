/*
 * Opens the display either as a Linux framebuffer device or as ordinary memory, and fills the
 * shared FramebufferInfo and mapping. In both, the display memory lies PhysicalStart's offset
 * within a page into the mapping. The device path queries the screen info, maps the memory and
 * then starts the driver's on-screen window. The memory path checks its configured size and
 * allocates once.
 */
#include "player/hardware/framebuffer.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// OSD commands of the sign's framebuffer driver: the window's depth,
// position and size, then its start.
constexpr unsigned long kSetOsdInfo = 0x401446D1;
constexpr unsigned long kStartOsd = 0x46C9;
constexpr uint64_t kPageSize = 4096;

}  // namespace

DeviceFramebuffer::~DeviceFramebuffer() { Close(); }

int DeviceFramebuffer::Open() {
  fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    std::printf("Error opening %s: %s. Check kernel config\n", path_.c_str(), std::strerror(errno));
    std::fflush(stdout);
    return -1;
  }
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  if (ioctl(fd_, FBIOGET_VSCREENINFO, &var) < 0) {
    std::printf("ioctl FBIOGET_VSCREENINFO\n");
    // Each failure closes the descriptor, leaving fd_ at -1 so that a later Open() starts afresh.
    Close();
    return -1;
  }
  if (ioctl(fd_, FBIOGET_FSCREENINFO, &fix) < 0) {
    std::printf("ioctl FBIOGET_FSCREENINFO\n");
    Close();
    return -1;
  }
  info_.Width = static_cast<int32_t>(var.xres);
  info_.Height = static_cast<int32_t>(var.yres);
  info_.BitsPerPixel = static_cast<int32_t>(var.bits_per_pixel);
  info_.PhysicalStart = fix.smem_start;
  info_.Length = fix.smem_len;
  std::printf("screen phys address = %p\n", reinterpret_cast<void*>(static_cast<uintptr_t>(fix.smem_start)));
  std::printf("screen width=%d  height=%d\n", info_.Width, info_.Height);

  // The map starts at file offset 0 and is lengthened by PhysicalStart's place in its page: with
  // PhysicalStart 512 bytes past a page and Length 1228800, 1229312 bytes are mapped.
  uint64_t offset = info_.PhysicalStart % kPageSize;
  void* p = mmap(nullptr, info_.Length + offset, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) {
    std::printf("mmap error! mem:%d offset:%d\n", -1, static_cast<int>(offset));
    Close();
    return -1;
  }
  mapping_ = static_cast<uint8_t*>(p);
  mappingLength_ = info_.Length + offset;

  // Depth 24 at the origin is asked for whatever BitsPerPixel reads. A failed set is only printed,
  // the start command follows only a successful set, and Open() returns 0 either way.
  int32_t osd[5] = {24, 0, 0, info_.Width, info_.Height};
  if (ioctl(fd_, kSetOsdInfo, osd) < 0)
    std::printf("Some problem with the ioctl SET_OSD_INFO\n");
  else
    ioctl(fd_, kStartOsd);
  std::fflush(stdout);
  return 0;
}

void DeviceFramebuffer::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// The offset is taken modulo a page, so 5000 becomes 904, as the device path derives it from
// PhysicalStart.
MemoryFramebuffer::MemoryFramebuffer(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t pageOffset)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel), pageOffset_(pageOffset % kPageSize) {}

int MemoryFramebuffer::Open() {
  // The size is a setting: checked before any memory is taken.
  if (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192 ||
      (bitsPerPixel_ != 8 && bitsPerPixel_ != 16 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32)) {
    std::printf("Error opening memory display %dx%d at %d bits\n", width_, height_, bitsPerPixel_);
    std::fflush(stdout);
    return -1;
  }
  info_.Width = width_;
  info_.Height = height_;
  info_.BitsPerPixel = bitsPerPixel_;
  info_.PhysicalStart = kPhysicalBase + pageOffset_;
  // 24-bit colour is kept in 32-bit words, as on the sign.
  uint32_t bytes = bitsPerPixel_ == 24 ? 4 : static_cast<uint32_t>(bitsPerPixel_) / 8;
  info_.Length = static_cast<uint32_t>(width_) * static_cast<uint32_t>(height_) * bytes;
  // Memory is allocated, zeroed, on the first successful Open() only, so reopening keeps drawn
  // pixels. The default 640x480 at 32 bits gives 1228800 bytes, plus pageOffset_ bytes ahead of
  // the display memory.
  if (memory_.empty()) memory_.assign(info_.Length + pageOffset_, 0);
  mapping_ = memory_.data();
  mappingLength_ = memory_.size();
  return 0;
}
