#pragma once
// The composer's video reader over FFmpeg: the player that the model's
// factory (model/video_source.h) hands out once InstallVideoPlayer has run.
// It holds one open file at a time and decodes it frame by frame into a
// 32-bit JBitmap. Ordinary video files are read as they are; the
// composer's sign video files (".KRM", first 65536 bytes scrambled) are
// restored in its own read callback, so FFmpeg always sees a plain file.
#include <cstdint>
#include <memory>
#include <string>

#include "model/video_source.h"

class TStream;

class TFFmpegVideoPlayer : public TVideoPlayer {
public:
    // Used when a video stream gives no frame rate.
    static constexpr int32_t kDefaultFrameRate = 25;
    // The largest picture side accepted from a file.
    static constexpr int32_t kMaxPictureSide = 4096;

    // The frame rate to count with: the stream's, or the default when it is
    // not a positive number.
    static double UsableFrameRate(double framesPerSecond);
    // Whole frames in durationMs at that rate, cut to 0 .. 2^31 - 1.
    static int32_t FrameCountOf(int64_t durationMs, double framesPerSecond);

    TFFmpegVideoPlayer();
    ~TFFmpegVideoPlayer() override;
    TFFmpegVideoPlayer(const TFFmpegVideoPlayer&) = delete;
    TFFmpegVideoPlayer& operator=(const TFFmpegVideoPlayer&) = delete;

    // Closes, finds the file (the path, else its name in the folders of
    // MergeFileName, CurrentFileName and ProgramFolder; a file found
    // nowhere is noted in MessageFileErrors) and opens its video stream
    // with the highest index. 0, or -1 (state 0 when the file was not
    // found or not readable, -1 when it holds no video that decodes).
    [[nodiscard]] int32_t Open(const std::string& path) override;
    void Close() override;
    int32_t GetFrameCount() const override { return frameCount; }
    int32_t GetFrameRate() const override { return frameRate; }
    int32_t GetState() const override { return state; }
    int32_t SeekFrame(int32_t n) override;
    // Frame n modulo the frame count (n = -1: the next frame), reduced to
    // the sign's colours (SignColorMode 249: red into red and green; 252:
    // red only).
    const JBitmap& GetFrame(int32_t n) override;

    // 0 plain video, 1 scrambled ".KRM" (kept until the next open).
    int32_t kind = 0;

    // The frame the next decode yields (tests and the play window).
    int32_t CurrentFrame() const { return currentFrame; }

private:
    struct TDecoder;
    static int ReadCallback(void* opaque, uint8_t* buffer, int size);
    static int64_t SeekCallback(void* opaque, int64_t offset, int whence);
    // Reads packets until the video stream gives a picture; false at the
    // end of the file.
    [[nodiscard]] bool DecodeNext();
    // Opens the video stream with the highest index and takes its values;
    // false when there is none or it cannot be decoded.
    [[nodiscard]] bool OpenVideoStream();
    int32_t CountFrames();

    std::unique_ptr<TStream> stream;
    std::unique_ptr<TDecoder> decoder;
    int32_t state = 0;
    int32_t frameCount = 0;
    int32_t frameRate = 0;
    int32_t currentFrame = 0;
};

// Makes the model's video players decoding ones (called once by each
// program at start-up).
void InstallVideoPlayer();
