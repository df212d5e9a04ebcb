#pragma once
// GIF files built by hand for the tests: a screen of a given size and
// pictures that each fill a rectangle of it with one colour.
//
// The image data uses a code size of 7 (eight-bit codes, one byte each):
// a clear code, then each pixel's colour index as a code, a clear code again
// every 100 pixels so that the code table never grows to nine bits, and the
// end code.
#include <cstdint>
#include <string>
#include <vector>

namespace gif_bytes {

struct TPicture {
    uint16_t left, top, width, height;
    uint8_t colour;  // index into the colour table
};

// The colour table: 0 black, 1 red, 2 green, 3 blue, the rest black.
constexpr uint32_t kColours[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

inline void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The image data blocks of one picture: code size byte, sub-blocks, end.
inline std::string PictureData(const TPicture& p) {
    constexpr uint8_t kClear = 128, kEnd = 129;
    std::string codes;
    const size_t pixels = size_t(p.width) * p.height;
    for (size_t i = 0; i < pixels; ++i) {
        if (i % 100 == 0) codes.push_back(static_cast<char>(kClear));
        codes.push_back(static_cast<char>(p.colour));
    }
    codes.push_back(static_cast<char>(kEnd));
    std::string out(1, '\x07');
    for (size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    out.push_back('\0');
    return out;
}

// A whole GIF89a file: the screen, the colour table and each picture after
// a graphic control extension (no disposal, 0.1 s), then the trailer.
inline std::string Gif(uint16_t width, uint16_t height, const std::vector<TPicture>& pictures) {
    std::string out = "GIF89a";
    Put16(out, width);
    Put16(out, height);
    out.push_back('\xF6');  // a global table of 128 entries, 8 bits a colour
    out.push_back('\0');
    out.push_back('\0');
    for (int k = 0; k < 128; ++k) {
        const uint32_t c = k < 4 ? kColours[k] : 0;
        out.push_back(static_cast<char>(c >> 16));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    for (const TPicture& p : pictures) {
        out += std::string("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
        out.push_back('\x2C');
        Put16(out, p.left);
        Put16(out, p.top);
        Put16(out, p.width);
        Put16(out, p.height);
        out.push_back('\0');
        out += PictureData(p);
    }
    out.push_back('\x3B');
    return out;
}

// n pictures filling a screen of w x h, colours 1, 2, 3, 1, ... in turn.
inline std::string Animation(uint16_t w, uint16_t h, int n) {
    std::vector<TPicture> pictures;
    for (int k = 0; k < n; ++k) pictures.push_back({0, 0, w, h, static_cast<uint8_t>(1 + k % 3)});
    return Gif(w, h, pictures);
}

}  // namespace gif_bytes
