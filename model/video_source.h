#pragma once
// What the model needs of the composer's video player: open a video file,
// tell its size, codec and frame count, and decode frame n. The decoding
// player comes with the media code; it is plugged in with
// SetVideoPlayerFactory. Until then every video reports that it cannot be
// opened: 0 frames and an empty frame, which the callers treat as an
// unreadable video.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/jbitmap.h"

class TVideoPlayer {
public:
    virtual ~TVideoPlayer() = default;

    // Closes what is open, then opens the video (looking for it under the
    // path, then by file name in the folders of MergeFileName,
    // CurrentFileName and ProgramFolder); 0 on success, -1 when no file is
    // found or no video stream can be decoded.
    virtual int32_t Open(const std::string& path) {
        Close();
        (void)path;
        return -1;
    }
    // Frees the decoder and the file and clears the name and counters.
    virtual void Close() {
        fileName.clear();
        codecId = codecProfile = width = height = 0;
    }
    // Frames of the open video, 0 when none is open.
    virtual int32_t GetFrameCount() const { return 0; }
    // Whole frames per second of the open video, 0 when none is open.
    virtual int32_t GetFrameRate() const { return 0; }
    // 0 closed, 1 open with no frame read yet, 2 a frame was read, 3 the
    // end of the video was reached, -1 the last open found no video.
    virtual int32_t GetState() const { return 0; }
    // Positions the player so that the next decode yields frame n.
    virtual int32_t SeekFrame(int32_t n) {
        (void)n;
        return 0;
    }
    // Frame n modulo the frame count (-1: the next frame), owned by the
    // player and overwritten by the next call; a cleared picture for a
    // video without frames (empty when nothing is open).
    virtual const JBitmap& GetFrame(int32_t n) {
        (void)n;
        if (width > 0 && height > 0) {
            frame.SetSize(width, height);
            frame.Fill(0x000000);
        }
        return frame;
    }

    std::string fileName;  // the open file's path
    int32_t codecId = 0;   // FFmpeg numbering: 2 MPEG-2, 14 raw, 28 H.264
    int32_t codecProfile = 0;
    int32_t width = 0;
    int32_t height = 0;

protected:
    JBitmap frame;
};

using TVideoPlayerFactory = std::function<std::unique_ptr<TVideoPlayer>()>;

inline TVideoPlayerFactory& VideoPlayerFactory() {
    static TVideoPlayerFactory factory;
    return factory;
}
// Installs the real player; an empty function goes back to the closed one.
inline void SetVideoPlayerFactory(TVideoPlayerFactory factory) { VideoPlayerFactory() = std::move(factory); }
// A new, closed player.
inline std::unique_ptr<TVideoPlayer> NewVideoPlayer() {
    return VideoPlayerFactory() ? VideoPlayerFactory()() : std::make_unique<TVideoPlayer>();
}
