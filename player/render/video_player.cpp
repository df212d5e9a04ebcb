#include "player/render/video_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "player/content/file_utils.h"
#include "player/content/player_folders.h"
#include "player/content/player_utils.h"
#include "player/content/streams.h"
#include "player/render/video_scramble.h"

void VideoFrameBitmap::SetSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) width = height = 0;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

uint32_t VideoFrameBitmap::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void VideoFrameBitmap::Fill(uint32_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

namespace {

// Frame counts beyond this are cut (a damaged duration).
constexpr double kMaxFrameCount = std::numeric_limits<int32_t>::max();

int32_t RoundUpTo8(int32_t w) { return (w + 7) / 8 * 8; }

}  // namespace

TVideoPlayer::TVideoPlayer() : media_(MediaCreateInstance()) {
  media_->outputKind = kMediaOutputPixels32;
  frame_.SetSize(16, 16);
}

TVideoPlayer::~TVideoPlayer() {
  Close();
  MediaFreeInstance(media_);
}

void TVideoPlayer::FreeMedia() {
  MediaFreeInstance(media_);
  media_ = MediaCreateInstance();
  media_->outputKind = kMediaOutputPixels32;
}

int32_t TVideoPlayer::ReadCallback(void* context, uint8_t* buffer, int32_t size) {
  auto* self = static_cast<TVideoPlayer*>(context);
  if (!self->stream_ || size <= 0) return 0;
  try {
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
  if (!self->stream_ || origin < 0 || origin > 2) return -1;
  if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max()) return -1;
  try {
    return self->stream_->Seek(static_cast<int32_t>(offset), static_cast<uint16_t>(origin));
  } catch (...) {
    return -1;
  }
}

int32_t TVideoPlayer::Open(const AnsiString& name) {
  // Only the file-name part counts: a name from a message never leaves the
  // video folder.
  const AnsiString file = ExtractFileName(name);
  const AnsiString path = PlayerFolders().VideoFolder + file;
  Close();
  if (file.IsEmpty()) return -1;
  try {
    stream_ = new TFileStream(path, fmOpenRead);
  } catch (...) {
    return -1;
  }
  scrambled_ = ExtractFileExt(name).UpperCase() == ".KRM";

  bool found = false;
  try {
    MediaOpen(media_, this, ReadCallback, SeekCallback);
    if (!media_->opened) {
      LogPrintf("[video] %s: not a video file\n", path.c_str());
      Close();
      return -1;
    }
    for (int32_t s = media_->streamCount - 1; s >= 0 && !found; --s) {
      MediaStreamInfo info;
      if (!MediaGetStreamInfo(media_, s, &info) || info.type != 0) continue;
      found = true;
      decoder_ = MediaCreateDecoder(media_, s);
      if (!decoder_) break;
      videoStream_ = s;
      int32_t w = info.width;
      const int32_t h = info.height;
      if ((info.codecId == kMediaCodecH264 || info.codecId == kMediaCodecMpeg4) && w % 8 != 0) w = RoundUpTo8(w);
      frame_.SetSize(w, h);
      framesPerSecond_ = info.framesPerSecond;
      if (!(framesPerSecond_ > 0.0) || !std::isfinite(framesPerSecond_)) framesPerSecond_ = kDefaultFramesPerSecond;
      const double count = std::trunc(static_cast<double>(media_->durationMs) / 1000.0 * framesPerSecond_);
      frameCount_ = static_cast<int32_t>(count > kMaxFrameCount ? kMaxFrameCount : count < 0 ? 0 : count);
      currentFrame_ = 0;
    }
  } catch (...) {
    FreeMedia();
  }
  if (media_->opened && decoder_) {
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
  frameCount_ = 0;
  currentFrame_ = 0;
  framesPerSecond_ = 0.0;
  fileName_ = AnsiString();
}

void TVideoPlayer::CopyPicture() {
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

int32_t TVideoPlayer::DecodeNext(bool show) {
  for (;;) {
    MediaPacket* packet = MediaReadPacket(media_);
    int32_t got = 0;
    if (!packet) {
      // The end of the file: the decoder hands out the pictures it holds.
      got = MediaDecodePacket(nullptr, decoder_);
      if (!got) return 0;
    } else if (packet->streamIndex == videoStream_) {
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
  if (n < currentFrame_) {
    MediaSeek(decoder_, 0, 0);
    currentFrame_ = 0;
  }
  while (currentFrame_ < n) {
    if (DecodeNext(false) == 0) return 0;
  }
  return 0;
}

VideoFrameBitmap* TVideoPlayer::RenderFrame(int32_t n) {
  if (frameCount_ == 0 || !decoder_) {
    frame_.Fill(0);
    return &frame_;
  }
  SeekFrame(n);
  DecodeNext(true);
  return &frame_;
}
