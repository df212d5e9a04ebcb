/*
 * Plays one video file of the video folder through the media library's read and seek callbacks,
 * which pull bytes from `stream_` and descramble ".KRM" files as they are read. `Open` picks the
 * video stream, sizes `frame_`, derives the frame count and, for H.264 or MPEG-4, tries to set up
 * the hardware decoder. `RenderFrame` runs `SeekFrame` and then `DecodeNext`. `DecodeNext` sends
 * video packets either to `HardwareDecode` plus `ShowHardwarePicture` (post-processor conversion)
 * or to the software decoder plus `CopyPicture`. `currentFrame_` counts the pictures decoded since
 * the open or the last rewind, and `Close` resets every per-file field.
 */
#include "player/render/video_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/render/post_processor.h"
#include "player/render/video_hardware.h"
#include "player/render/video_scramble.h"

namespace {

// Frame counts beyond this are cut (a damaged duration).
constexpr double kMaxFrameCount = std::numeric_limits<int32_t>::max();

// Rounds up to a multiple of 8: 250 gives 257 / 8 = 32, times 8 = 256, while 256 stays 256.
int32_t RoundUpTo8(int32_t w) { return (w + 7) / 8 * 8; }

bool IsHardwareCodec(int32_t codecId) { return codecId == kMediaCodecH264 || codecId == kMediaCodecMpeg4; }

}  // namespace

// NaN fails the `> 0` test and infinity fails `isfinite`, so both fall back to the default, as do
// zero and negative rates.
double TVideoPlayer::UsableFrameRate(double framesPerSecond) {
  return framesPerSecond > 0.0 && std::isfinite(framesPerSecond) ? framesPerSecond : kDefaultFramesPerSecond;
}

int32_t TVideoPlayer::FrameCountOf(int64_t durationMs, double framesPerSecond) {
  // For example, 10500 ms at 29.97 fps gives 10.5 * 29.97 = 314.685, which truncates to 314. A
  // negative duration ends up as 0, and a huge one is capped at the int32 maximum before the cast.
  const double count = std::trunc(static_cast<double>(durationMs) / 1000.0 * UsableFrameRate(framesPerSecond));
  return static_cast<int32_t>(count > kMaxFrameCount ? kMaxFrameCount : count > 0 ? count : 0);
}

// Starts with a 16x16 black bitmap, so `RenderFrame` has something to return before any `Open`.
TVideoPlayer::TVideoPlayer() : media_(MediaCreateInstance()) {
  media_->outputKind = kMediaOutputPixels32;
  frame_.SetSize(16, 16);
  frame_.Fill(0);
}

TVideoPlayer::~TVideoPlayer() {
  Close();
  MediaFreeInstance(media_);
}

void TVideoPlayer::FreeMedia() {
  // Replaces an instance that threw with a fresh one; the output kind has to be set again because
  // it belongs to the instance.
  MediaFreeInstance(media_);
  media_ = MediaCreateInstance();
  media_->outputKind = kMediaOutputPixels32;
}

int32_t TVideoPlayer::ReadCallback(void* context, uint8_t* buffer, int32_t size) {
  auto* self = static_cast<TVideoPlayer*>(context);
  if (!self->stream_ || size <= 0) return 0;
  try {
    // The position is taken before reading, so descrambling is keyed to the file offset of the
    // first byte returned. A missing stream reads as 0 bytes and an exception as -1.
    const int32_t position = self->stream_->Position;
    const int32_t n = self->stream_->Read(buffer, size);
    if (self->scrambled_ && n > 0) DescrambleVideoBytes(buffer, n, position);
    return n;
  } catch (...) {
    return -1;
  }
}

int64_t TVideoPlayer::SeekCallback(void* context, int64_t offset, int32_t origin) {
  auto* self = static_cast<TVideoPlayer*>(context);
  // Origins 0 to 2 are the three `TStream` seek origins. Offsets outside the int32 range are
  // refused because the stream seeks with a 32-bit offset.
  if (!self->stream_ || origin < 0 || origin > 2) return -1;
  if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max()) return -1;
  try {
    return self->stream_->Seek(static_cast<int32_t>(offset), static_cast<uint16_t>(origin));
  } catch (...) {
    return -1;
  }
}

void TVideoPlayer::CreateHardwareDecoder(int32_t codecId) {
  const bool h264 = codecId == kMediaCodecH264;
  hardware_ = ::CreateHardwareDecoder(h264 ? HardwareCodec::H264 : HardwareCodec::Mpeg4);
  if (!hardware_) {
    // The init failure is logged only when hardware decoding is switched on; otherwise a null
    // decoder is the expected result.
    if (HardwareVideoDecodingEnabled()) LogPrintf(h264 ? "H264_Dec_Init Failed.\n" : "MPEG4_Dec_Init Failed.\n");
    return;
  }
  hardwareInput_ = hardware_->GetInBuf();
  if (!hardwareInput_) {
    LogPrintf(h264 ? "SsbSipH264DecodeGetInBuf Failed.\n" : "SsbSipMPEG4DecodeGetInBuf Failed.\n");
    ReleaseHardwareDecoder();
    return;
  }
  LogPrintf("pStrmBuf=%p\n", static_cast<void*>(hardwareInput_));
}

void TVideoPlayer::ReleaseHardwareDecoder() {
  hardware_.reset();
  hardwareInput_ = nullptr;
  configured_ = false;
}

int32_t TVideoPlayer::Open(const AnsiString& name) {
  // Only the file-name part counts: a name from a message never leaves the
  // video folder.
  const AnsiString file = ExtractFileName(name);
  const AnsiString path = PlayerFolders().VideoFolder + file;
  // Closing first means every failure path below leaves the player closed.
  Close();
  if (file.IsEmpty()) return -1;
  try {
    stream_ = new TFileStream(path, fmOpenRead);
  } catch (...) {
    return -1;
  }
  // This must be set before `MediaOpen`, because opening already reads the header through
  // `ReadCallback`.
  scrambled_ = ExtractFileExt(name).UpperCase() == ".KRM";

  bool found = false;
  try {
    if (MediaOpen(media_, this, ReadCallback, SeekCallback) != 0 || !media_->opened) {
      LogPrintf("[video] %s: not a video file\n", path.c_str());
      Close();
      return -1;
    }
    // Streams are walked from the last one down, so the highest-numbered video stream (type 0)
    // wins. `found` ends the loop even when its decoder cannot be created.
    for (int32_t s = media_->streamCount - 1; s >= 0 && !found; --s) {
      MediaStreamInfo info;
      if (!MediaGetStreamInfo(media_, s, &info) || info.type != 0) continue;
      found = true;
      decoder_ = MediaCreateDecoder(media_, s);
      if (!decoder_) break;
      videoStream_ = s;
      codecId_ = info.codecId;
      int32_t w = info.width;
      const int32_t h = info.height;
      // Hardware codecs need a width that is a multiple of 8, so a 250-pixel-wide video gets a
      // 256-pixel bitmap. `CopyPicture` blacks out the extra columns.
      if (IsHardwareCodec(codecId_) && w % 8 != 0) w = RoundUpTo8(w);
      frame_.SetSizeInPpMemory(w, h, 1);
      framesPerSecond_ = UsableFrameRate(info.framesPerSecond);
      frameCount_ = FrameCountOf(media_->durationMs, framesPerSecond_);
      currentFrame_ = 0;
      if (IsHardwareCodec(codecId_)) CreateHardwareDecoder(codecId_);
      configured_ = false;
      // The hardware path converts into post-processor memory; without it
      // (or without the hardware decoder) the pictures are decoded in
      // software into an ordinary bitmap.
      if (hardware_ && (!frame_.Surface() || frame_.Surface()->Block.IsNull())) ReleaseHardwareDecoder();
      // When post-processor memory gave no surface, an ordinary bitmap of the same size is used
      // for software decoding.
      if (!frame_.Surface()) frame_.SetSize(w, h);
      frame_.Fill(0);
      if (hardware_ && PostProcessor() && PostProcessor()->SetFrameParams(frame_.Width(), frame_.Height()) != 0)
        LogPrintf("[PP frame size refused]\n");
    }
  } catch (...) {
    // The fresh instance is not opened, so the check below fails and the open is refused.
    FreeMedia();
  }
  if (media_->opened && decoder_ && frame_.Surface()) {
    fileName_ = name;
    return 0;
  }
  LogPrintf(found ? "[video] %s: the video cannot be decoded\n" : "[video] %s: no video stream\n", path.c_str());
  Close();
  return -1;
}

void TVideoPlayer::Close() {
  MediaFreeDecoder(decoder_);
  decoder_ = nullptr;
  delete stream_;
  stream_ = nullptr;
  try {
    MediaClose(media_);
  } catch (...) {
    FreeMedia();
  }
  videoStream_ = -1;
  codecId_ = 0;
  frameCount_ = 0;
  currentFrame_ = 0;
  framesPerSecond_ = 0.0;
  fileName_ = AnsiString();
  ReleaseHardwareDecoder();
}

void TVideoPlayer::CopyPicture() {
  // The copy is bounded by the smaller of bitmap and decoder sizes; pixels are 4 bytes, so a row
  // copies `columns * 4` bytes.
  const int32_t columns = std::min(frame_.Width(), decoder_->width);
  const int32_t rows = std::min(frame_.Height(), decoder_->height);
  for (int32_t y = 0; y < rows; ++y) {
    uint32_t* row = frame_.ScanLine(y);
    const uint8_t* from = decoder_->output + static_cast<size_t>(y) * decoder_->stride;
    std::memcpy(row, from, static_cast<size_t>(columns) * 4);
    // The converter fills the fourth byte; player pixels carry 0 there.
    for (int32_t x = 0; x < columns; ++x) row[x] &= 0x00FFFFFFu;
    // Columns added to round the width up stay black.
    std::fill(row + columns, row + frame_.Width(), 0u);
  }
}

int32_t TVideoPlayer::HardwareDecode(const MediaPacket& packet) {
  const bool h264 = codecId_ == kMediaCodecH264;
  if (packet.size <= 0) return 0;
  // A packet that does not fit the input buffer is refused rather than truncated.
  if (packet.size > hardware_->InBufSize()) {
    LogPrintf("[video] a packet of %d bytes is larger than the decoder's input buffer\n", packet.size);
    return -1;
  }
  std::memcpy(hardwareInput_, packet.data, static_cast<size_t>(packet.size));
  // The first packet is executed twice: once to configure the decoder from its headers, then
  // again, from the same buffer, to decode it.
  if (!configured_) {
    if (hardware_->Exe(packet.size) != 0) {
      LogPrintf(h264 ? "H.264 Decoder Configuration Failed. size=%d\n" : "MPEG4 Decoder Configuration Failed. size=%d\n",
                packet.size);
      return -1;
    }
    configured_ = true;
  }
  if (hardware_->Exe(packet.size) != 0) {
    LogPrintf(h264 ? "H.264 Decoder Exec Failed.\n" : "MPEG4 Decoder Exec Failed.\n");
    return -1;
  }
  return 0;
}

void TVideoPlayer::ShowHardwarePicture() {
  uint32_t picture = 0;
  // The decoder hands back the address of its decoded picture. When that fails, the bitmap keeps
  // its previous picture.
  if (hardware_->GetConfig(kHardwareDecodedFrameAddress, &picture) != 0) return;
  PixelSurface* surface = frame_.Surface();
  EPostProcessor* pp = PostProcessor();
  if (!surface || surface->Block.IsNull() || !pp) {
    LogPrintf("[videobm or inner NULL]\n");
    return;
  }
  if (pp->SetBuffers(picture, surface->Block.Physical) < 0) {
    LogPrintf("[S3C_PP buffers refused]\n");
    return;
  }
  if (pp->Start() < 0) LogPrintf("[S3C_PP_START failure..]\n");
}

int32_t TVideoPlayer::DecodeNext(bool show) {
  for (;;) {
    // Packets of other streams leave `got` at 0, are freed and the loop reads on.
    MediaPacket* packet = MediaReadPacket(media_);
    int32_t got = 0;
    if (!packet) {
      // The end of the file: the software decoder hands out the pictures
      // it still holds.
      if (hardware_ || !MediaDecodePacket(nullptr, decoder_)) return 0;
      got = 1;
    } else if (packet->streamIndex == videoStream_) {
      if (hardware_) {
        const int32_t r = HardwareDecode(*packet);
        MediaFreePacket(packet);
        if (r < 0) return -1;
        if (show) ShowHardwarePicture();
        ++currentFrame_;
        ++decodedPictures_;
        return 1;
      }
      got = MediaDecodePacket(packet, decoder_);
    }
    MediaFreePacket(packet);
    if (got) {
      if (show) CopyPicture();
      ++currentFrame_;
      ++decodedPictures_;
      return 1;
    }
  }
}

int32_t TVideoPlayer::SeekFrame(int32_t n) {
  if (!decoder_ || n == currentFrame_) return 0;
  // Going back rewinds to the start and decodes forward without showing. From frame 10, asking for
  // frame 4 rewinds and then decodes 4 pictures.
  if (n < currentFrame_) {
    if (!MediaSeek(decoder_, 0, 0)) return -1;
    currentFrame_ = 0;
  }
  while (currentFrame_ < n) {
    const int32_t r = DecodeNext(false);
    // Returns 0 at the end of the file, so the caller cannot tell that case from reaching the
    // target.
    if (r <= 0) return r;
  }
  return 0;
}

JBitmap* TVideoPlayer::RenderFrame(int32_t n) {
  if (frameCount_ == 0 || !decoder_) {
    frame_.Fill(0);
    return &frame_;
  }
  // A frame that cannot be reached: the next one the decoder gives is shown,
  // as after a decoding error mid-stream.
  static_cast<void>(SeekFrame(n));
  DecodeNext(true);
  return &frame_;
}
