#pragma once
// Turning the sign's live-view pictures into 32-bit pixels (0xAARRGGBB) by
// the picture kind the settings name, with the colour tables of the 8-bit
// kinds; a 32-bit picture is the sign's own pixels, copied as they are or,
// in the transfer library's viewer, shown in the sign's colour mode.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/data_transfer.h"

// The viewer's settings of [Setup] in signscheduler.ini.
struct TLiveViewSettings {
    bool R4B4 = false;
    int32_t ImageMode = 1792;
    // The sign's colour mode for 32-bit pictures: 249 (yellow) gives green
    // red's value, 252 (red) keeps red alone, any other value keeps the
    // pixel. Only the transfer library's viewer reads it from the settings
    // (SignColor); the scheduler's copies the pixels as they come.
    uint8_t SignColor = 253;
};
// R4B4 and ImageMode; with signColour also SignColor (default 253).
TLiveViewSettings ReadLiveViewSettings(const std::string& iniPath, bool signColour = false);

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
[[nodiscard]] bool DrawLivePicture(const TPlayImage& image, const TLiveViewSettings& settings, const TLiveViewPalette& palette,
                     TLiveViewFrame& frame);
// A 32-bit pixel as a sign of that colour mode shows it.
uint32_t ApplySignColor(uint32_t pixel, uint8_t signColor);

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
