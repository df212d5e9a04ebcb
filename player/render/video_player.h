// TVideoPlayer: the player's video reader. It opens one video file of the
// video folder at a time (".KRM" files unscrambled while they are read),
// and decodes frame n into its frame bitmap on request. Frame n is the
// (n + 1)-th picture of the video stream: playing 0, 1, 2 ... costs one
// decode per frame; an earlier frame rewinds to the start and decodes up
// to it.
//
// H.264 and MPEG-4 Visual videos go to the hardware decoder when one can be
// had (its pictures are converted by the post-processor straight into the
// frame bitmap, which then lies in post-processor memory); everything else,
// and everything when the hardware path is off, is decoded by FFmpeg in
// software and copied into the bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "player/foundation/ansi_string.h"
#include "player/render/jbitmap.h"
#include "player/render/video_media.h"

class TStream;
class HardwareVideoDecoder;

class TVideoPlayer {
 public:
  // Used when the video stream gives no frame rate.
  static constexpr double kDefaultFramesPerSecond = 25.0;

  // The frame rate to count with: the stream's, or the default when it is
  // not a positive number.
  static double UsableFrameRate(double framesPerSecond);
  // Whole frames in durationMs at that rate, cut to 0 .. 2^31 - 1.
  static int32_t FrameCountOf(int64_t durationMs, double framesPerSecond);

  TVideoPlayer();
  ~TVideoPlayer();
  TVideoPlayer(const TVideoPlayer&) = delete;
  TVideoPlayer& operator=(const TVideoPlayer&) = delete;

  // Opens the file named by the part of name after its last '\' or '/' in
  // the video folder; 0, or -1 (the player closed) when the file is
  // missing, is no video or has no video stream that can be decoded.
  [[nodiscard]] int32_t Open(const AnsiString& name);
  void Close();
  // Frames of the open video; 0 when nothing is open.
  int32_t GetFrameCount() const { return frameCount_; }
  AnsiString GetFileName() const { return fileName_; }
  // Brings the decoding position to frame n; 0, or -1 after a hardware
  // decoder failure.
  [[nodiscard]] int32_t SeekFrame(int32_t n);
  // Decodes frame n into the frame bitmap and returns it (owned by the
  // player). Black when nothing is open; at the end of the file, and after
  // a hardware decoder failure, it keeps the picture it had.
  JBitmap* RenderFrame(int32_t n);
  // True while the open video is decoded by the hardware decoder.
  bool HardwareDecoding() const { return hardware_ != nullptr; }

  // The frame the next decode yields, and the pictures decoded since the
  // player was made (both for tests and statistics).
  int32_t CurrentFrame() const { return currentFrame_; }
  int64_t DecodedPictures() const { return decodedPictures_; }
  double FramesPerSecond() const { return framesPerSecond_; }

 private:
  static int32_t ReadCallback(void* context, uint8_t* buffer, int32_t size);
  static int64_t SeekCallback(void* context, int64_t offset, int32_t origin);
  void FreeMedia();
  // The hardware decoder of the codec with its input buffer; none when it
  // cannot be had or the frame bitmap is not in post-processor memory.
  void CreateHardwareDecoder(int32_t codecId);
  void ReleaseHardwareDecoder();
  // Decodes the next picture of the video stream, putting it into the
  // frame bitmap when show is set: 1 a picture, 0 the end of the file, -1
  // a hardware decoder failure.
  int32_t DecodeNext(bool show);
  // Hands a packet to the hardware decoder (configuring it with the first);
  // 0, or -1 after a failure.
  [[nodiscard]] int32_t HardwareDecode(const MediaPacket& packet);
  // Converts the hardware decoder's picture into the frame bitmap.
  void ShowHardwarePicture();
  void CopyPicture();

  AnsiString fileName_;
  TStream* stream_ = nullptr;
  bool scrambled_ = false;
  MediaInstance* media_ = nullptr;
  MediaDecoder* decoder_ = nullptr;
  int32_t videoStream_ = -1;
  int32_t codecId_ = 0;
  std::unique_ptr<HardwareVideoDecoder> hardware_;
  uint8_t* hardwareInput_ = nullptr;
  bool configured_ = false;
  JBitmap frame_;
  int32_t frameCount_ = 0;
  int32_t currentFrame_ = 0;
  double framesPerSecond_ = 0.0;
  int64_t decodedPictures_ = 0;
};
