// The display device: a Linux framebuffer ("/dev/fb0" on the sign) whose
// memory is the LED matrix's display memory. Open() queries and maps it;
// the PC stand-in is plain memory of a configurable size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the kernel tells of the display: visible size and depth, and the
// physical start and length of the display memory.
struct FramebufferInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerPixel = 0;
  uint64_t PhysicalStart = 0;
  uint32_t Length = 0;
};

class Framebuffer {
 public:
  virtual ~Framebuffer() = default;
  // Opens, queries and maps the display; 0, or -1 (with a printed line)
  // when it cannot be opened, queried or mapped.
  [[nodiscard]] virtual int Open() = 0;
  // Closes the descriptor; the mapping stays.
  virtual void Close() = 0;
  const FramebufferInfo& Info() const { return info_; }
  // Start of the mapping (PhysicalStart rounded down to a page) and its
  // length; nullptr before a successful Open().
  uint8_t* Mapping() const { return mapping_; }
  uint64_t MappingLength() const { return mappingLength_; }
  // The descriptor the LED driver's commands go through; -1 when none.
  virtual int Descriptor() const { return -1; }

 protected:
  FramebufferInfo info_;
  uint8_t* mapping_ = nullptr;
  uint64_t mappingLength_ = 0;
};

class DeviceFramebuffer : public Framebuffer {
 public:
  explicit DeviceFramebuffer(std::string path) : path_(std::move(path)) {}
  ~DeviceFramebuffer() override;
  [[nodiscard]] int Open() override;
  void Close() override;
  int Descriptor() const override { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Display memory in ordinary memory, as a framebuffer of the given size
// and depth whose physical start lies `pageOffset` bytes past a page.
class MemoryFramebuffer : public Framebuffer {
 public:
  static constexpr uint64_t kPhysicalBase = 0x5E000000;

  MemoryFramebuffer(int32_t width, int32_t height, int32_t bitsPerPixel = 32, uint32_t pageOffset = 0);
  [[nodiscard]] int Open() override;
  void Close() override {}

 private:
  int32_t width_, height_, bitsPerPixel_;
  uint32_t pageOffset_;
  std::vector<uint8_t> memory_;
};
