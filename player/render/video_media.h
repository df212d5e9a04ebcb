// The player's thin demultiplexing and decoding layer over FFmpeg: a file
// read through the caller's own read and seek callbacks, its streams, its
// packets, and a software decoder per video stream that converts pictures
// into 32-bit pixels. Used only by TVideoPlayer.
#pragma once

#include <cstdint>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVCodecContext;
struct AVFrame;
struct SwsContext;

// Reads up to size bytes into buffer; returns the count read (0 at the end).
using MediaReadCallback = int32_t (*)(void* context, uint8_t* buffer, int32_t size);
// Moves to offset from origin (0 start, 1 current, 2 end); returns the new
// position, or a negative value on failure.
using MediaSeekCallback = int64_t (*)(void* context, int64_t offset, int32_t origin);

// Codec ids as the player and its files number them (the decoding
// library's older numbering).
enum : int32_t {
  kMediaCodecMpeg1 = 1,
  kMediaCodecMpeg2 = 2,
  kMediaCodecMpeg4 = 13,
  kMediaCodecRaw = 14,
  kMediaCodecH264 = 28,
};

// Output pixel kinds: 1 BGR 24 bits, 2 32-bit pixels 0x00RRGGBB (the
// bitmap layout), 3 RGBA, anything else RGB 24 bits.
enum : int32_t { kMediaOutputBgr24 = 1, kMediaOutputPixels32 = 2, kMediaOutputRgba = 3 };

// The largest picture side the player accepts from a file.
constexpr int32_t kMediaMaxPictureSide = 4096;

struct MediaStreamInfo {
  int32_t type = -1;  // 0 video, 1 audio, -1 other
  int32_t width = 0;
  int32_t height = 0;
  float pixelAspect = 1.0f;
  double framesPerSecond = 0.0;  // 0 when the stream gives none
  int32_t codecId = 0;           // numbering above
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
};

struct MediaInstance {
  bool opened = false;
  int32_t streamCount = 0;
  int32_t outputKind = kMediaOutputPixels32;
  AVFormatContext* format = nullptr;
  uint8_t* ioBuffer = nullptr;
  AVIOContext* io = nullptr;
  void* userContext = nullptr;
  MediaReadCallback read = nullptr;
  MediaSeekCallback seek = nullptr;
  int64_t durationMs = 0;
};

struct MediaPacket {
  int32_t streamIndex = -1;
  const uint8_t* data = nullptr;
  int32_t size = 0;
  AVPacket* packet = nullptr;
  int64_t pts = 0;
  bool ptsValid = false;
};

struct MediaDecoder {
  int32_t streamIndex = -1;
  MediaInstance* instance = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* decoded = nullptr;
  // The converted picture: width x height pixels of the output kind, rows
  // stride bytes apart.
  uint8_t* output = nullptr;
  int32_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  SwsContext* scaler = nullptr;
  // The end of the file was handed to the decoder (its delayed pictures
  // are being drained).
  bool draining = false;
};

MediaInstance* MediaCreateInstance();
void MediaFreeInstance(MediaInstance* instance);

// Probes the format through the read callback and opens the file; 0, or
// -1 when no format is recognised or FFmpeg cannot open it.
[[nodiscard]] int32_t MediaOpen(MediaInstance* instance, void* context, MediaReadCallback read, MediaSeekCallback seek);
// Closes what MediaOpen opened.
void MediaClose(MediaInstance* instance);
// False (info left as type -1) for a stream number that does not exist.
[[nodiscard]] bool MediaGetStreamInfo(MediaInstance* instance, int32_t stream, MediaStreamInfo* info);
// The next packet of any stream; null at the end of the file or on an error.
MediaPacket* MediaReadPacket(MediaInstance* instance);
void MediaFreePacket(MediaPacket* packet);
// A software decoder for a video stream; null when the stream is not a
// video stream, no decoder exists, its picture size is out of range or it
// cannot be opened.
MediaDecoder* MediaCreateDecoder(MediaInstance* instance, int32_t stream);
// Hands the packet to the decoder (null: the file has ended, hand out the
// pictures the decoder still holds) and returns 1 when a picture came out,
// converted into the decoder's output; 0 otherwise.
[[nodiscard]] int32_t MediaDecodePacket(MediaPacket* packet, MediaDecoder* decoder);
// Seeks the decoder's stream to the target time (milliseconds from the
// stream's start); backwards when direction is negative. The decoder
// forgets the pictures it held.
[[nodiscard]] bool MediaSeek(MediaDecoder* decoder, int32_t direction, int64_t targetMs);
void MediaFreeDecoder(MediaDecoder* decoder);
