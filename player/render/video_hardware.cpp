/*
 * Chooses the video player's hardware decoder and supplies the FFmpeg decoder that stands in for
 * it on a PC. CreateHardwareDecoder asks the installed factory for a decoder, but only while the
 * switch is on; the switch is read from the environment on first use. The FFmpeg decoder is driven
 * in a fixed order: the caller fills the buffer from GetInBuf, and then calls Exe. The first Exe
 * only checks those bytes for a sequence header. Each later Exe decodes one packet and copies its
 * picture into a post-processor block, whose physical address GetConfig hands out.
 */
#include "player/render/video_hardware.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr int32_t kMaxPictureSide = 4096;

// Pads a side up to the next multiple of 16, the layout of the hardware's pictures: 1080 gives
// 1088, and 1920 stays 1920.
int32_t RoundUpTo16(int32_t v) { return (v + 15) / 16 * 16; }

// Null when the process has no post-processor or when FFmpeg has no decoder for the codec.
std::unique_ptr<HardwareVideoDecoder> MakePcDecoder(HardwareCodec codec) {
  EPostProcessor* pp = PostProcessor();
  if (!pp) return nullptr;
  auto decoder = std::make_unique<FfmpegHardwareDecoder>(codec, pp);
  if (!decoder->Ready()) return nullptr;
  return decoder;
}

HardwareDecoderFactory& Factory() {
  static HardwareDecoderFactory factory = MakePcDecoder;
  return factory;
}

bool& Enabled() {
  // The environment is read once, at first use; if the variable is unset or holds anything but
  // software, the path stays on.
  static bool on = [] {
    const char* v = std::getenv("SIGN_VIDEO_DECODING");
    return !(v && std::strcmp(v, "software") == 0);
  }();
  return on;
}

}  // namespace

std::unique_ptr<HardwareVideoDecoder> CreateHardwareDecoder(HardwareCodec codec) {
  if (!Enabled() || !Factory()) return nullptr;
  return Factory()(codec);
}

void SetHardwareDecoderFactory(HardwareDecoderFactory factory) {
  // An empty factory puts the PC decoder back rather than leaving no factory.
  Factory() = factory ? std::move(factory) : HardwareDecoderFactory(MakePcDecoder);
}

bool HardwareVideoDecodingEnabled() { return Enabled(); }

void SetHardwareVideoDecoding(bool on) { Enabled() = on; }

FfmpegHardwareDecoder::FfmpegHardwareDecoder(HardwareCodec codec, EPostProcessor* postProcessor)
    : kind_(codec), pp_(postProcessor) {
  const AVCodec* c = avcodec_find_decoder(codec == HardwareCodec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG4);
  if (!c) return;
  codec_ = avcodec_alloc_context3(c);
  picture_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  input_ = static_cast<uint8_t*>(av_mallocz(kInputBufferSize + AV_INPUT_BUFFER_PADDING_SIZE));
  // With one thread, FFmpeg adds no frame-threading delay before a picture comes out.
  if (codec_) codec_->thread_count = 1;
  // Freeing the context on any failure makes Ready false; the other allocations are released by
  // the destructor.
  if (!codec_ || !picture_ || !packet_ || !input_ || avcodec_open2(codec_, c, nullptr) < 0)
    avcodec_free_context(&codec_);
}

FfmpegHardwareDecoder::~FfmpegHardwareDecoder() {
  if (!output_.IsNull()) pp_->FreeBlock(output_);
  av_free(input_);
  av_packet_free(&packet_);
  av_frame_free(&picture_);
  avcodec_free_context(&codec_);
}

uint8_t* FfmpegHardwareDecoder::GetInBuf() { return codec_ ? input_ : nullptr; }

bool FfmpegHardwareDecoder::HasSequenceHeader(int32_t length) const {
  // Looks for a 00 00 01 start code. For H.264, the low five bits of the next byte equal to 7 mark
  // a sequence parameter set (00 00 01 67 gives 0x67 & 0x1F = 7). For MPEG-4, codes 0x20 to 0x2F
  // start a video object layer.
  for (int32_t i = 0; i + 3 < length; ++i) {
    if (input_[i] != 0 || input_[i + 1] != 0 || input_[i + 2] != 1) continue;
    const uint8_t code = input_[i + 3];
    if (kind_ == HardwareCodec::H264 && (code & 0x1F) == 7) return true;
    if (kind_ == HardwareCodec::Mpeg4 && code >= 0x20 && code <= 0x2F) return true;
  }
  return false;
}

int32_t FfmpegHardwareDecoder::Exe(int32_t length) {
  if (!codec_ || length <= 0 || length > kInputBufferSize) return -1;
  // FFmpeg needs zeroed padding after the input; the buffer was allocated with that room, so
  // length may reach kInputBufferSize.
  std::memset(input_ + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  if (!configured_) {
    // The configuring bytes are checked here but are not sent to FFmpeg.
    if (!HasSequenceHeader(length)) return -1;
    configured_ = true;
    return 0;
  }
  packet_->data = input_;
  packet_->size = length;
  const int sent = avcodec_send_packet(codec_, packet_);
  // The packet borrows the input buffer without a reference, so sending copies the data; clearing
  // the fields keeps the packet from pointing into the buffer afterwards.
  packet_->data = nullptr;
  packet_->size = 0;
  if (sent < 0 && sent != AVERROR(EAGAIN)) return -1;
  const int got = avcodec_receive_frame(codec_, picture_);
  if (got == AVERROR(EAGAIN)) return 0;  // the picture comes with a later packet
  if (got < 0) return -1;
  const bool stored = StorePicture();
  av_frame_unref(picture_);
  return stored ? 0 : -1;
}

bool FfmpegHardwareDecoder::StorePicture() {
  const AVFrame* f = picture_;
  if (f->format != AV_PIX_FMT_YUV420P && f->format != AV_PIX_FMT_YUVJ420P) return false;
  if (f->width <= 0 || f->height <= 0 || f->width > kMaxPictureSide || f->height > kMaxPictureSide) return false;
  const int32_t w = RoundUpTo16(f->width), h = RoundUpTo16(f->height);
  if (output_.IsNull()) {
    // The block is three halves of the rounded luma size. For example, 1920 x 1080 becomes 1920 x
    // 1088, which is 2,088,960 luma bytes plus 1,044,480 for both chroma planes.
    const uint32_t bytes = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 3 / 2;
    output_ = pp_->AllocKernelMemory(bytes);
    if (output_.IsNull()) return false;
    lumaWidth_ = w;
    lumaHeight_ = h;
    // Black until the first picture.
    std::memset(output_.Virtual, 16, static_cast<size_t>(w) * h);
    std::memset(output_.Virtual + static_cast<size_t>(w) * h, 128, static_cast<size_t>(w) * h / 2);
  }
  // The hardware keeps the picture size of the stream it was configured for.
  if (w != lumaWidth_ || h != lumaHeight_) return false;
  uint8_t* y = output_.Virtual;
  uint8_t* cb = y + static_cast<size_t>(w) * h;
  uint8_t* cr = cb + static_cast<size_t>(w / 2) * (h / 2);
  // Only the picture's own width and height are copied, so the rounded-up margin keeps its black
  // fill.
  for (int32_t row = 0; row < f->height; ++row)
    std::memcpy(y + static_cast<size_t>(row) * w, f->data[0] + static_cast<ptrdiff_t>(row) * f->linesize[0],
                static_cast<size_t>(f->width));
  // Chroma sides round up, so a 1919-wide picture gives 960 samples per chroma row; chroma rows
  // sit w/2 bytes apart.
  const int32_t cw = (f->width + 1) / 2, ch = (f->height + 1) / 2;
  for (int32_t row = 0; row < ch; ++row) {
    std::memcpy(cb + static_cast<size_t>(row) * (w / 2), f->data[1] + static_cast<ptrdiff_t>(row) * f->linesize[1],
                static_cast<size_t>(cw));
    std::memcpy(cr + static_cast<size_t>(row) * (w / 2), f->data[2] + static_cast<ptrdiff_t>(row) * f->linesize[2],
                static_cast<size_t>(cw));
  }
  return true;
}

int32_t FfmpegHardwareDecoder::GetConfig(uint32_t what, uint32_t* out) {
  // Only the decoded-frame address query is answered.
  if (what != kHardwareDecodedFrameAddress || !out) return -1;
  if (output_.IsNull()) {
    // Nothing decoded yet: a black picture of the configured stream's size
    // is not known either; the caller keeps its bitmap.
    return -1;
  }
  *out = output_.Physical;
  return 0;
}
