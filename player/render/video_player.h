// TVideoPlayer: the player's video reader. It opens one video file of the
// video folder at a time (".KRM" files unscrambled while they are read),
// and decodes frame n into its frame bitmap on request. Frame n is the
// (n + 1)-th picture of the video stream: playing 0, 1, 2 ... costs one
// decode per frame; an earlier frame rewinds to the start and decodes up
// to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/content/ansi_string.h"
#include "player/render/video_media.h"

class TStream;

// The frame bitmap: width x height pixels 0x00RRGGBB, rows one after the
// other.
class VideoFrameBitmap {
 public:
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint32_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint32_t GetPixel(int32_t x, int32_t y) const;
  void Fill(uint32_t colour);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
};

class TVideoPlayer {
 public:
  // Used when the video stream gives no frame rate.
  static constexpr double kDefaultFramesPerSecond = 25.0;

  TVideoPlayer();
  ~TVideoPlayer();
  TVideoPlayer(const TVideoPlayer&) = delete;
  TVideoPlayer& operator=(const TVideoPlayer&) = delete;

  // Opens the file named by the part of name after its last '\' or '/' in
  // the video folder; 0, or -1 (the player closed) when the file is
  // missing, is no video or has no video stream that can be decoded.
  int32_t Open(const AnsiString& name);
  void Close();
  // Frames of the open video; 0 when nothing is open.
  int32_t GetFrameCount() const { return frameCount_; }
  AnsiString GetFileName() const { return fileName_; }
  // Brings the decoding position to frame n; 0, or -1 after a hardware
  // decoder failure.
  int32_t SeekFrame(int32_t n);
  // Decodes frame n into the frame bitmap and returns it (owned by the
  // player). Black when nothing is open; at the end of the file it keeps
  // the last picture.
  VideoFrameBitmap* RenderFrame(int32_t n);

  // The frame the next decode yields, and the pictures decoded since the
  // player was made (both for tests and statistics).
  int32_t CurrentFrame() const { return currentFrame_; }
  int64_t DecodedPictures() const { return decodedPictures_; }
  double FramesPerSecond() const { return framesPerSecond_; }

 private:
  static int32_t ReadCallback(void* context, uint8_t* buffer, int32_t size);
  static int64_t SeekCallback(void* context, int64_t offset, int32_t origin);
  void FreeMedia();
  // Decodes the next picture of the video stream, copying it into the
  // frame bitmap when show is set: 1 a picture, 0 the end of the file.
  int32_t DecodeNext(bool show);
  void CopyPicture();

  AnsiString fileName_;
  TStream* stream_ = nullptr;
  bool scrambled_ = false;
  MediaInstance* media_ = nullptr;
  MediaDecoder* decoder_ = nullptr;
  int32_t videoStream_ = -1;
  VideoFrameBitmap frame_;
  int32_t frameCount_ = 0;
  int32_t currentFrame_ = 0;
  double framesPerSecond_ = 0.0;
  int64_t decodedPictures_ = 0;
};
