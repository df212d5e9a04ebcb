#pragma once
// Turning the sign's live-view pictures into 32-bit pixels (0xAARRGGBB) by
// the picture kind the settings name, with the colour tables of the 8-bit
// kinds; a 32-bit picture is the sign's own pixels and is copied as it is.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/data_transfer.h"

// The viewer's settings of [Setup] in signscheduler.ini.
struct TLiveViewSettings {
    bool R4B4 = false;
    int32_t ImageMode = 1792;
};
TLiveViewSettings ReadLiveViewSettings(const std::string& iniPath);

class TLiveViewPalette {
public:
    explicit TLiveViewPalette(bool r4b4);
    // Tables of the 4+4-bit, 3-3-2, red and red+green kinds.
    std::array<uint32_t, 256> A{}, B{}, C{}, D{};
};

// The drawn picture: width x height pixels, row by row from the top.
struct TLiveViewFrame {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};

// Draws a picture into the frame (resizing it to the picture) by the image
// mode. False, leaving the frame as it was, for a kind that draws nothing
// and for a picture whose size is not width x height x 4 bytes or that
// holds fewer words than that.
bool DrawLivePicture(const TPlayImage& image, const TLiveViewSettings& settings, const TLiveViewPalette& palette,
                     TLiveViewFrame& frame);

// The viewer's countdown: caption "SIGN VIEWER n" after each tick of
// intervalMs, closing at 0, keep-alive when the seconds left are a
// multiple of 5.
struct TViewerCountdown {
    int32_t LeftMs = 30000;
    struct Tick {
        std::string Caption;
        bool Close = false;
        bool KeepAlive = false;
    };
    Tick Step(int32_t intervalMs = 1000);
};
