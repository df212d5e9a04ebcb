// The post-processor of the sign's controller ("/dev/s3c-pp"): the allocator
// of physically contiguous memory for the pictures that hardware reads or
// writes (screen pictures, the video frame), and the converter of hardware-
// decoded YCbCr 4:2:0 video frames into 32-bit pixels.
//
// EPostProcessor speaks the driver's command set through a
// PostProcessorDevice: on the sign the kernel driver, on a PC a software
// stand-in with a heap region at synthetic physical addresses that runs the
// conversions itself.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

// A block of post-processor memory. The null block has no address and
// size 0.
struct PpBlock {
  uint8_t* Virtual = nullptr;
  uint32_t Physical = 0;
  uint32_t Size = 0;
  bool IsNull() const { return Virtual == nullptr; }
};

// The conversion parameter record of the driver: 19 little-endian uint32.
struct PpParams {
  uint32_t SrcFullWidth = 0;
  uint32_t SrcFullHeight = 0;
  uint32_t SrcStartX = 0;
  uint32_t SrcStartY = 0;
  uint32_t SrcWidth = 0;
  uint32_t SrcHeight = 0;
  uint32_t SrcBuffer = 0;
  uint32_t SrcNextBuffer = 0;
  uint32_t SrcColourSpace = 0;
  uint32_t DstFullWidth = 0;
  uint32_t DstFullHeight = 0;
  uint32_t DstStartX = 0;
  uint32_t DstStartY = 0;
  uint32_t DstWidth = 0;
  uint32_t DstHeight = 0;
  uint32_t DstBuffer = 0;
  uint32_t DstColourSpace = 0;
  uint32_t OutPath = 0;
  uint32_t ScanMode = 0;
};
static_assert(sizeof(PpParams) == 19 * 4, "the driver's record is 19 words");

// Argument of the kernel-memory commands: size, virtual and physical address.
struct PpMemoryArgument {
  int32_t Size = 0;
  uintptr_t Virtual = 0;
  uintptr_t Physical = 0;
};

// The driver's commands.
namespace pp {
constexpr unsigned long kSetParams = 0x5000;
constexpr unsigned long kStart = 0x5001;
constexpr unsigned long kSetSrcBuffer = 0x5003;
constexpr unsigned long kSetDstBuffer = 0x5006;
constexpr unsigned long kAllocKernelMemory = 0x5007;
constexpr unsigned long kFreeKernelMemory = 0x5008;
constexpr unsigned long kReservedSize = 0x5009;
constexpr unsigned long kReservedPhysical = 0x500A;
// Colour spaces of the parameter record.
constexpr uint32_t kYCbCr420 = 12;
constexpr uint32_t kRgb24In32 = 9;
}  // namespace pp

class PostProcessorDevice {
 public:
  virtual ~PostProcessorDevice() = default;
  // Opens the device; false when it cannot be opened.
  [[nodiscard]] virtual bool Open() = 0;
  virtual void Close() = 0;
  // One driver command; the driver's result (negative on failure).
  virtual long Command(unsigned long request, void* argument) = 0;
  // Maps `size` bytes of the reserved memory; nullptr on failure.
  virtual uint8_t* MapReserved(uint32_t size) = 0;
};

// The kernel driver at a device path.
class DevicePostProcessor : public PostProcessorDevice {
 public:
  explicit DevicePostProcessor(std::string path) : path_(std::move(path)) {}
  ~DevicePostProcessor() override;
  [[nodiscard]] bool Open() override;
  void Close() override;
  long Command(unsigned long request, void* argument) override;
  uint8_t* MapReserved(uint32_t size) override;

 private:
  std::string path_;
  int fd_ = -1;
};

// The PC stand-in: reserved memory is a heap region of the given size at a
// synthetic physical address; kernel memory comes from the heap at further
// synthetic addresses; a conversion (YCbCr 4:2:0 planar into 32-bit pixels)
// runs in software between the blocks that hold the two physical addresses.
class SoftwarePostProcessor : public PostProcessorDevice {
 public:
  static constexpr uint32_t kReservedPhysicalBase = 0x57000000;
  static constexpr uint32_t kKernelPhysicalBase = 0x60000000;

  explicit SoftwarePostProcessor(uint32_t reservedBytes);
  ~SoftwarePostProcessor() override;
  [[nodiscard]] bool Open() override { return true; }
  void Close() override {}
  long Command(unsigned long request, void* argument) override;
  uint8_t* MapReserved(uint32_t size) override;

  // Kernel blocks handed out and not yet given back (tests).
  int KernelBlocks() const;
  int Conversions() const { return conversions_; }

 private:
  // The memory at a physical address, or nullptr when [physical,
  // physical + size) is not inside one known block.
  uint8_t* Resolve(uint32_t physical, uint64_t size) const;
  [[nodiscard]] long Convert();

  struct KernelBlock {
    uint8_t* Virtual;
    uint32_t Physical;
    uint32_t Size;
  };
  mutable std::mutex mutex_;
  uint32_t reservedBytes_;
  uint8_t* reserved_ = nullptr;
  std::list<KernelBlock> kernel_;
  uint32_t nextKernelPhysical_ = kKernelPhysicalBase;
  PpParams params_;
  int conversions_ = 0;
};

class EPostProcessor {
 public:
  // Opens the device and maps its reserved memory; without the device (or
  // the mapping) there is no reserved memory.
  explicit EPostProcessor(std::unique_ptr<PostProcessorDevice> device);
  ~EPostProcessor();
  EPostProcessor(const EPostProcessor&) = delete;
  EPostProcessor& operator=(const EPostProcessor&) = delete;

  // A block of reserved memory: the first given-back block large enough
  // (whole), else the next bytes from the bottom; the null block when none
  // is left.
  PpBlock AllocBlock(uint32_t size);
  // Gives a block back: reserved memory to the free list, anything else as
  // kernel memory to the driver.
  void FreeBlock(const PpBlock& block);
  PpBlock AllocKernelMemory(uint32_t size);
  void FreeKernelMemory(const PpBlock& block);

  // Parameters for converting a width x height YCbCr 4:2:0 frame into a
  // 32-bit picture of the same size; the driver's result (-1 for a size the
  // driver cannot take).
  [[nodiscard]] int32_t SetFrameParams(int32_t width, int32_t height);
  [[nodiscard]] int32_t SetBuffers(uint32_t sourcePhysical, uint32_t destinationPhysical);
  // Runs one conversion; negative on failure.
  [[nodiscard]] int32_t Start();

  const PpParams& Params() const { return params_; }
  int32_t ReservedSize() const { return reservedSize_; }
  uint32_t ReservedPhysical() const { return reservedPhysical_; }
  int32_t Used() const { return used_; }
  PostProcessorDevice* Device() { return device_.get(); }

 private:
  bool InReserved(const PpBlock& block) const;

  std::mutex mutex_;
  std::unique_ptr<PostProcessorDevice> device_;
  bool open_ = false;
  int32_t used_ = 0;
  std::list<PpBlock> freeBlocks_;
  PpParams params_;
  uint8_t* reserved_ = nullptr;
  uint32_t reservedPhysical_ = 0;
  int32_t reservedSize_ = 0;
};

// The 2-D accelerator: opened at start-up and closed at shut-down; the
// player issues no operation on it. An empty path opens nothing.
class EG2DDevice {
 public:
  explicit EG2DDevice(const std::string& path);
  ~EG2DDevice();
  EG2DDevice(const EG2DDevice&) = delete;
  EG2DDevice& operator=(const EG2DDevice&) = delete;
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The process's post-processor (created at start-up); nullptr when none.
EPostProcessor* PostProcessor();
void SetPostProcessor(EPostProcessor* instance);
// The device for this machine: the driver at `devicePath` on the sign, the
// software stand-in with `pcReservedBytes` elsewhere.
std::unique_ptr<PostProcessorDevice> MakePostProcessorDevice(bool sign, const std::string& devicePath,
                                                             uint32_t pcReservedBytes);
