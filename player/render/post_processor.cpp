/*
 * Drives the post-processor through a PostProcessorDevice: DevicePostProcessor passes commands to
 * the kernel driver by ioctl and maps its reserved memory, while SoftwarePostProcessor answers the
 * same commands from heap memory at synthetic physical addresses and converts with swscale.
 * EPostProcessor opens the device and maps the reserved region when constructed, then serves
 * blocks from that region by first fit on a free list or from a rising bottom mark; other blocks
 * go to and from the driver as kernel memory. A conversion takes SetFrameParams, then SetBuffers
 * with the physical addresses of both pictures, then Start. One EPostProcessor pointer is shared
 * process-wide behind a mutex.
 */
#include "player/render/post_processor.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "player/foundation/player_utils.h"

namespace {

// Largest frame side the converter takes, and the largest block of kernel
// memory or reserved memory the player asks for or accepts.
constexpr uint32_t kMaxFrameSide = 4096;
constexpr uint32_t kMaxBlockBytes = 256u * 1024u * 1024u;

// Not owned: SetPostProcessor only records the pointer, and the mutex guards this read and write,
// not the object's use.
std::mutex g_instanceMutex;
EPostProcessor* g_instance = nullptr;

// Rounds up to a multiple of 16: 100 gives 112, and 112 stays 112.
uint32_t RoundUp16(uint32_t value) { return (value + 15u) & ~15u; }

}  // namespace

// --- the kernel driver ---

DevicePostProcessor::~DevicePostProcessor() { Close(); }

bool DevicePostProcessor::Open() {
  fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
  return fd_ >= 0;
}

void DevicePostProcessor::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

long DevicePostProcessor::Command(unsigned long request, void* argument) {
  if (fd_ < 0) return -1;
  return ioctl(fd_, request, argument);
}

uint8_t* DevicePostProcessor::MapReserved(uint32_t size) {
  if (fd_ < 0) return nullptr;
  // A shared mapping at device offset 0, so writes reach the memory the driver sees.
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

// --- the PC stand-in ---

SoftwarePostProcessor::SoftwarePostProcessor(uint32_t reservedBytes) : reservedBytes_(reservedBytes) {}

SoftwarePostProcessor::~SoftwarePostProcessor() {
  std::free(reserved_);
  for (KernelBlock& b : kernel_) std::free(b.Virtual);
}

uint8_t* SoftwarePostProcessor::MapReserved(uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The whole region is allocated and zeroed on the first request, and the same pointer is
  // returned after that; 0 and sizes above the region are refused.
  if (size == 0 || size > reservedBytes_) return nullptr;
  if (!reserved_) reserved_ = static_cast<uint8_t*>(std::calloc(reservedBytes_, 1));
  return reserved_;
}

int SoftwarePostProcessor::KernelBlocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(kernel_.size());
}

uint8_t* SoftwarePostProcessor::Resolve(uint32_t physical, uint64_t size) const {
  // Offsets are 64-bit: physical 0x57000100 with size 0x100 in a 0x1000-byte reserved region gives
  // offset 0x100 and ends at 0x200, inside the region.
  auto inside = [&](uint8_t* base, uint32_t start, uint32_t length) -> uint8_t* {
    if (!base || physical < start) return nullptr;
    uint64_t offset = physical - start;
    if (offset + size > length) return nullptr;
    return base + offset;
  };
  if (uint8_t* p = inside(reserved_, kReservedPhysicalBase, reservedBytes_)) return p;
  for (const KernelBlock& b : kernel_)
    if (uint8_t* p = inside(b.Virtual, b.Physical, b.Size)) return p;
  return nullptr;
}

long SoftwarePostProcessor::Convert() {
  const PpParams& p = params_;
  if (p.SrcColourSpace != pp::kYCbCr420 || p.DstColourSpace != pp::kRgb24In32) return -1;
  // Every size of the record is checked before memory is touched.
  for (uint32_t side : {p.SrcFullWidth, p.SrcFullHeight, p.DstFullWidth, p.DstFullHeight, p.SrcWidth, p.SrcHeight,
                        p.DstWidth, p.DstHeight})
    if (side == 0 || side > kMaxFrameSide) return -1;
  // Chroma holds one sample per 2 x 2 luma pixels, so the full sizes and the start corner must be
  // even for the halved offsets below to be exact.
  if (p.SrcFullWidth % 2 || p.SrcFullHeight % 2 || p.SrcStartX % 2 || p.SrcStartY % 2) return -1;
  if (uint64_t{p.SrcStartX} + p.SrcWidth > p.SrcFullWidth || uint64_t{p.SrcStartY} + p.SrcHeight > p.SrcFullHeight ||
      uint64_t{p.DstStartX} + p.DstWidth > p.DstFullWidth || uint64_t{p.DstStartY} + p.DstHeight > p.DstFullHeight)
    return -1;
  // Full-size luma, then quarter-size Cb and Cr: a 112 x 64 source needs 7168 + 1792 + 1792 =
  // 10752 bytes.
  uint64_t lumaBytes = uint64_t{p.SrcFullWidth} * p.SrcFullHeight;
  uint8_t* src = Resolve(p.SrcBuffer, lumaBytes * 3 / 2);
  uint8_t* dst = Resolve(p.DstBuffer, uint64_t{p.DstFullWidth} * p.DstFullHeight * 4);
  if (!src || !dst) return -1;

  // The accurate path converts every pixel of widths that are not a
  // multiple of 16 as well.
  SwsContext* context =
      sws_getContext(static_cast<int>(p.SrcWidth), static_cast<int>(p.SrcHeight), AV_PIX_FMT_YUV420P,
                     static_cast<int>(p.DstWidth), static_cast<int>(p.DstHeight), AV_PIX_FMT_BGR0,
                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                     nullptr, nullptr, nullptr);
  if (!context) return -1;
  uint32_t chromaWidth = p.SrcFullWidth / 2;
  uint8_t* cb = src + lumaBytes;
  uint8_t* cr = cb + lumaBytes / 4;
  // Each plane starts at the crop corner; chroma uses halved coordinates and the half-width
  // stride.
  const uint8_t* planes[3] = {src + uint64_t{p.SrcStartY} * p.SrcFullWidth + p.SrcStartX,
                              cb + uint64_t{p.SrcStartY / 2} * chromaWidth + p.SrcStartX / 2,
                              cr + uint64_t{p.SrcStartY / 2} * chromaWidth + p.SrcStartX / 2};
  const int strides[3] = {static_cast<int>(p.SrcFullWidth), static_cast<int>(chromaWidth),
                          static_cast<int>(chromaWidth)};
  // BGR0 writes the bytes B, G, R and an unused fourth byte per pixel, starting at the destination
  // corner.
  uint8_t* out[1] = {dst + (uint64_t{p.DstStartY} * p.DstFullWidth + p.DstStartX) * 4};
  const int outStride[1] = {static_cast<int>(p.DstFullWidth * 4)};
  sws_scale(context, planes, strides, 0, static_cast<int>(p.SrcHeight), out, outStride);
  sws_freeContext(context);
  ++conversions_;
  return 0;
}

long SoftwarePostProcessor::Command(unsigned long request, void* argument) {
  // One lock covers every command, so a conversion started by kStart finishes before any other
  // command, kernel frees included, is answered.
  std::lock_guard<std::mutex> lock(mutex_);
  switch (request) {
    case pp::kReservedSize: return static_cast<long>(reservedBytes_);
    case pp::kReservedPhysical: return static_cast<long>(kReservedPhysicalBase);
    case pp::kSetParams:
      if (!argument) return -1;
      // kSetParams replaces the whole record; the buffer commands take one field from the record
      // they are given, which SetBuffers sends whole.
      params_ = *static_cast<PpParams*>(argument);
      return 0;
    case pp::kSetSrcBuffer:
      if (!argument) return -1;
      params_.SrcBuffer = static_cast<PpParams*>(argument)->SrcBuffer;
      return 0;
    case pp::kSetDstBuffer:
      if (!argument) return -1;
      params_.DstBuffer = static_cast<PpParams*>(argument)->DstBuffer;
      return 0;
    case pp::kStart: return Convert();
    case pp::kAllocKernelMemory: {
      auto* a = static_cast<PpMemoryArgument*>(argument);
      if (!a || a->Size <= 0 || static_cast<uint32_t>(a->Size) > kMaxBlockBytes) return -1;
      // Synthetic addresses advance in 4 KiB pages: a 5000-byte request takes 8192, moving the
      // next address from 0x60000000 to 0x60002000.
      uint32_t span = (static_cast<uint32_t>(a->Size) + 4095u) & ~4095u;
      if (uint64_t{nextKernelPhysical_} + span > 0xFFFFF000u) return -1;
      auto* memory = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(a->Size), 1));
      if (!memory) return -1;
      kernel_.push_back({memory, nextKernelPhysical_, static_cast<uint32_t>(a->Size)});
      a->Virtual = reinterpret_cast<uintptr_t>(memory);
      a->Physical = nextKernelPhysical_;
      nextKernelPhysical_ += span;
      return 0;
    }
    case pp::kFreeKernelMemory: {
      auto* a = static_cast<PpMemoryArgument*>(argument);
      if (!a) return -1;
      for (auto it = kernel_.begin(); it != kernel_.end(); ++it) {
        // A block is freed only when its virtual address, physical address and size all match a
        // handed-out block; otherwise the result is -1 and nothing is freed.
        if (reinterpret_cast<uintptr_t>(it->Virtual) == a->Virtual && it->Physical == a->Physical &&
            it->Size == static_cast<uint32_t>(a->Size)) {
          std::free(it->Virtual);
          kernel_.erase(it);
          return 0;
        }
      }
      return -1;
    }
    default: return -1;
  }
}

// --- the allocator and converter ---

EPostProcessor::EPostProcessor(std::unique_ptr<PostProcessorDevice> device) : device_(std::move(device)) {
  if (!device_ || !device_->Open()) {
    LogPrintf("Post processor open error\n");
    return;
  }
  open_ = true;
  long size = device_->Command(pp::kReservedSize, nullptr);
  LogPrintf("pp reserved memory size = %ld\n", size);
  // A size the driver reports is checked before anything is mapped.
  if (size <= 0 || static_cast<unsigned long>(size) > kMaxBlockBytes) return;
  reserved_ = device_->MapReserved(static_cast<uint32_t>(size));
  if (!reserved_) {
    // A failed mapping closes the device, so every later command is refused.
    device_->Close();
    open_ = false;
    LogPrintf("Post processor mmap failed\n");
    return;
  }
  reservedSize_ = static_cast<int32_t>(size);
  LogPrintf("pp reserved memory ptr = %p\n", static_cast<void*>(reserved_));
  // Each reserved block's physical address is this base plus its offset in the region.
  reservedPhysical_ = static_cast<uint32_t>(device_->Command(pp::kReservedPhysical, nullptr));
  LogPrintf("pp reserved memory phy_addr = %p\n", reinterpret_cast<void*>(uintptr_t{reservedPhysical_}));
}

EPostProcessor::~EPostProcessor() {
  if (device_ && open_) device_->Close();
  freeBlocks_.clear();
}

bool EPostProcessor::InReserved(const PpBlock& block) const {
  return reserved_ && block.Virtual >= reserved_ && block.Virtual < reserved_ + reservedSize_;
}

PpBlock EPostProcessor::AllocBlock(uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (size == 0 || !reserved_) return PpBlock{};
  for (auto it = freeBlocks_.begin(); it != freeBlocks_.end(); ++it) {
    // First fit: the whole given-back block is returned even when it is larger, and it keeps its
    // extra bytes; free blocks are never split or merged.
    if (it->Size >= size) {
      PpBlock block = *it;
      freeBlocks_.erase(it);
      return block;
    }
  }
  // The sum is 64-bit, so size cannot wrap. With 1 MiB reserved and 900 KiB used, a 200 KiB
  // request fails here even if smaller free blocks exist.
  if (int64_t{used_} + size > reservedSize_) return PpBlock{};
  PpBlock block{reserved_ + used_, reservedPhysical_ + static_cast<uint32_t>(used_), size};
  used_ += static_cast<int32_t>(size);
  return block;
}

void EPostProcessor::FreeBlock(const PpBlock& block) {
  if (block.IsNull()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (InReserved(block)) {
      freeBlocks_.push_back(block);
      return;
    }
  }
  FreeKernelMemory(block);
}

PpBlock EPostProcessor::AllocKernelMemory(uint32_t size) {
  PpMemoryArgument argument;
  argument.Size = static_cast<int32_t>(size);
  // The checks short-circuit, so a bad size or a closed device issues no command, and the 256 MiB
  // cap keeps the size within int32_t. A zero virtual address also counts as failure.
  if (!open_ || size == 0 || size > kMaxBlockBytes || device_->Command(pp::kAllocKernelMemory, &argument) < 0 ||
      argument.Virtual == 0) {
    LogPrintf("ioctl S3C_PP_ALLOC_KMEM failed\n");
    return PpBlock{};
  }
  return PpBlock{reinterpret_cast<uint8_t*>(argument.Virtual), static_cast<uint32_t>(argument.Physical), size};
}

void EPostProcessor::FreeKernelMemory(const PpBlock& block) {
  PpMemoryArgument argument;
  argument.Size = static_cast<int32_t>(block.Size);
  argument.Virtual = reinterpret_cast<uintptr_t>(block.Virtual);
  argument.Physical = block.Physical;
  if (!open_ || device_->Command(pp::kFreeKernelMemory, &argument) < 0)
    LogPrintf("Post processor free kernel memory failed\n");
}

int32_t EPostProcessor::SetFrameParams(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxFrameSide ||
      static_cast<uint32_t>(height) > kMaxFrameSide)
    return -1;
  uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  // The source is taken as 16-aligned while the visible area keeps the exact size: a 100 x 60
  // frame has a 112 x 64 source and a 100 x 60 destination.
  params_.SrcFullWidth = RoundUp16(w);
  params_.SrcFullHeight = RoundUp16(h);
  params_.SrcStartX = 0;
  params_.SrcStartY = 0;
  params_.SrcWidth = w;
  params_.SrcHeight = h;
  params_.SrcColourSpace = pp::kYCbCr420;
  params_.DstFullWidth = w;
  params_.DstFullHeight = h;
  params_.DstStartX = 0;
  params_.DstStartY = 0;
  params_.DstWidth = w;
  params_.DstHeight = h;
  params_.DstColourSpace = pp::kRgb24In32;
  params_.OutPath = 0;
  // The record is filled even on a closed device, so Params() shows it although -1 is returned.
  if (!open_) return -1;
  return static_cast<int32_t>(device_->Command(pp::kSetParams, &params_));
}

int32_t EPostProcessor::SetBuffers(uint32_t sourcePhysical, uint32_t destinationPhysical) {
  if (!open_) return -1;
  params_.SrcBuffer = sourcePhysical;
  device_->Command(pp::kSetSrcBuffer, &params_);
  params_.DstBuffer = destinationPhysical;
  return static_cast<int32_t>(device_->Command(pp::kSetDstBuffer, &params_));
}

int32_t EPostProcessor::Start() {
  if (!open_) return -1;
  return static_cast<int32_t>(device_->Command(pp::kStart, nullptr));
}

EG2DDevice::EG2DDevice(const std::string& path) {
  if (path.empty()) return;
  fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) LogPrintf("S3CG2D driver open error!!\n");
}

EG2DDevice::~EG2DDevice() {
  if (fd_ >= 0) close(fd_);
}

EPostProcessor* PostProcessor() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  return g_instance;
}

void SetPostProcessor(EPostProcessor* instance) {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  g_instance = instance;
}

std::unique_ptr<PostProcessorDevice> MakePostProcessorDevice(bool sign, const std::string& devicePath,
                                                             uint32_t pcReservedBytes) {
  // devicePath matters only on the sign, and pcReservedBytes only elsewhere.
  if (sign) return std::make_unique<DevicePostProcessor>(devicePath);
  return std::make_unique<SoftwarePostProcessor>(pcReservedBytes);
}
