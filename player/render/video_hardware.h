// The controller's hardware video decoder: one call set for H.264 and one
// for MPEG-4 Visual (create, input stream buffer, decode, query, release).
// On the sign it is the vendor's decoder; on a PC, FfmpegHardwareDecoder
// plays its part: it decodes with FFmpeg into post-processor memory, so
// the post-processor converts its pictures as it does on the sign. The
// hardware path can be switched off; the video player then decodes in
// software.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "player/render/post_processor.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

enum class HardwareCodec { H264, Mpeg4 };

// The query of GetConfig that gives the physical address of the picture
// just decoded (YCbCr 4:2:0 planar; rows and lines rounded up to 16).
constexpr uint32_t kHardwareDecodedFrameAddress = 0x1002;

class HardwareVideoDecoder {
 public:
  virtual ~HardwareVideoDecoder() = default;  // releases the decoder
  // The input stream buffer (which the caller fills before Exe) and its
  // capacity in bytes; null when there is none.
  virtual uint8_t* GetInBuf() = 0;
  virtual int32_t InBufSize() const = 0;
  // Decodes the length bytes placed in the input buffer; the first call
  // after creation configures the decoder from them instead. 0 on success.
  virtual int32_t Exe(int32_t length) = 0;
  // A value of the decoder into out; 0 on success.
  virtual int32_t GetConfig(uint32_t what, uint32_t* out) = 0;
};

// Makes a decoder of the codec; null when none can be had.
using HardwareDecoderFactory = std::function<std::unique_ptr<HardwareVideoDecoder>(HardwareCodec)>;

// The decoder the video player uses: null when the hardware path is off or
// the factory gives none. The factory of the PC decoder is installed by
// default; it needs the process's post-processor.
std::unique_ptr<HardwareVideoDecoder> CreateHardwareDecoder(HardwareCodec codec);
void SetHardwareDecoderFactory(HardwareDecoderFactory factory);
// On unless the environment's SIGN_VIDEO_DECODING is "software".
bool HardwareVideoDecodingEnabled();
void SetHardwareVideoDecoding(bool on);

// The PC's stand-in for the hardware decoder.
class FfmpegHardwareDecoder : public HardwareVideoDecoder {
 public:
  // Capacity of the input stream buffer.
  static constexpr int32_t kInputBufferSize = 2 * 1024 * 1024;

  // Decodes into blocks of the post-processor's kernel memory.
  FfmpegHardwareDecoder(HardwareCodec codec, EPostProcessor* postProcessor);
  ~FfmpegHardwareDecoder() override;
  FfmpegHardwareDecoder(const FfmpegHardwareDecoder&) = delete;
  FfmpegHardwareDecoder& operator=(const FfmpegHardwareDecoder&) = delete;

  // False when FFmpeg has no decoder for the codec.
  bool Ready() const { return codec_ != nullptr; }
  uint8_t* GetInBuf() override;
  int32_t InBufSize() const override { return kInputBufferSize; }
  int32_t Exe(int32_t length) override;
  int32_t GetConfig(uint32_t what, uint32_t* out) override;

 private:
  // The bytes hold the sequence header (H.264: a sequence parameter set;
  // MPEG-4: a video object layer) that configuring needs.
  bool HasSequenceHeader(int32_t length) const;
  // Writes the decoded picture into the output block; false when the
  // picture is not one the hardware gives (size, sampling).
  [[nodiscard]] bool StorePicture();

  HardwareCodec kind_;
  EPostProcessor* pp_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVPacket* packet_ = nullptr;
  uint8_t* input_ = nullptr;
  bool configured_ = false;
  // The picture block: luma of lumaWidth x lumaHeight, then the two chroma
  // planes of a quarter of that each.
  PpBlock output_;
  int32_t lumaWidth_ = 0;
  int32_t lumaHeight_ = 0;
};
