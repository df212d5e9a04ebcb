#include "transfer/sign_dialogs/live_view_picture.h"

#include "base/ini_file.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

}  // namespace

TLiveViewSettings ReadLiveViewSettings(const std::string& iniPath, bool signColour) {
    TIniFile ini(iniPath);
    TLiveViewSettings s;
    s.R4B4 = ini.ReadBool("Setup", "R4B4", false);
    s.ImageMode = ini.ReadInteger("Setup", "ImageMode", 1792);
    // Stored in one byte.
    if (signColour) s.SignColor = static_cast<uint8_t>(ini.ReadInteger("Setup", "SignColor", 253));
    return s;
}

uint32_t ApplySignColor(uint32_t pixel, uint8_t signColor) {
    const uint32_t red = (pixel >> 16) & 0xFF;
    if (signColor == 249) return (pixel & 0xFFFF00FFu) | (red << 8);
    if (signColor == 252) return pixel & 0xFFFF0000u;
    return pixel;
}

TLiveViewPalette::TLiveViewPalette(bool r4b4) {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t low = (i & 0x0F) * 16;
        A[i] = r4b4 ? Rgb(i & 0xF0, 0, low) : Rgb(i & 0xF0, low, 0);
        B[i] = Rgb(i & 0xE0, ((i >> 2) & 7) * 32, (i & 3) * 64);
        C[i] = Rgb(i, 0, 0);
        D[i] = Rgb(i, i, 0);
    }
}

bool DrawLivePicture(const TPlayImage& image, const TLiveViewSettings& s, const TLiveViewPalette& palette,
                     TLiveViewFrame& frame) {
    const int w = image.Width, h = image.Height;
    const size_t words = static_cast<size_t>(w) * static_cast<size_t>(h);
    const std::array<uint32_t, 256>* table = nullptr;
    int mode = s.ImageMode;
    bool bits = mode == 256, copy = mode >= 1792 && mode <= 1794;
    // A picture carries 4 bytes for each pixel, or for each 8 pixels in the
    // one-bit kind; any other size is refused.
    const size_t needed = bits ? static_cast<size_t>(w / 8) * static_cast<size_t>(h) : words;
    if (static_cast<int64_t>(needed) * 4 != image.Size || image.Pixels.size() < needed) return false;
    if (mode >= 768 && mode <= 770) table = &palette.A;
    if (mode >= 1024 && mode <= 1026) table = &palette.B;
    if (mode >= 1280 && mode <= 1282) table = &palette.C;
    if (mode >= 1536 && mode <= 1538) table = &palette.D;
    if (!table && !bits && !copy) return false;

    frame.Width = w;
    frame.Height = h;
    frame.Pixels.assign(words, 0xFF000000u);
    const uint32_t* in = image.Pixels.data();
    if (bits) {
        // One word carries 8 pixels in its lowest byte, bit 7 first; whole
        // words of a row only, the word index running on between rows.
        size_t word = 0;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = &frame.Pixels[static_cast<size_t>(y) * w];
            for (int x8 = 0; x8 < w / 8; ++x8) {
                uint32_t byte = in[word++] & 0xFF;
                for (int b = 0; b < 8; ++b) row[x8 * 8 + b] = (byte & (0x80u >> b)) ? Rgb(255, 0, 56) : Rgb(0, 0, 0);
            }
        }
    } else if (table) {
        for (size_t i = 0; i < words; ++i) frame.Pixels[i] = (*table)[in[i] & 0xFF];
    } else {
        // Each word is the pixel (blue in the lowest byte), in the sign's
        // colour mode where the settings name one.
        for (size_t i = 0; i < words; ++i) frame.Pixels[i] = ApplySignColor(in[i] | 0xFF000000u, s.SignColor);
    }
    return true;
}

TViewerCountdown::Tick TViewerCountdown::Step(int32_t intervalMs) {
    Tick t;
    LeftMs -= intervalMs;
    int32_t seconds = LeftMs / 1000;
    t.Caption = "SIGN VIEWER " + std::to_string(seconds);
    t.Close = LeftMs <= 0;
    t.KeepAlive = seconds % 5 == 0;
    return t;
}
