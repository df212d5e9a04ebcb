#pragma once
// The composer's two pixel pictures and the colour conversions between them.
//
// TBitmap is a picture of Windows colours (0x00BBGGRR): font cells, line
// images and decoded logo pictures. TBitmap32 is a 32-bit picture of
// 0xAARRGGBB pixels that carries an alpha channel and blends when drawn.
// Both keep their pixels in their own buffer, rows from the top; a QImage
// over that buffer is made only to draw text or to decode picture files.
#include <cstdint>
#include <string>
#include <vector>

class QImage;

// A Windows colour value 0x00BBGGRR.
using TColor = uint32_t;

// Windows colour -> opaque pixel 0xFFRRGGBB.
constexpr uint32_t Color32(TColor c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
// Pixel 0xAARRGGBB -> Windows colour (alpha dropped).
constexpr TColor WinColor(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
// The key colour as a pixel's colour part.
constexpr uint32_t kKeyPixel = 0x00010B6F;

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
};

// Draw modes of a 32-bit picture.
enum TDrawMode { dmOpaque = 0, dmBlend = 1 };

// A 32-bit pixel picture with alpha, master alpha and draw mode.
class TBitmap32 {
public:
    TBitmap32() = default;
    TBitmap32(int32_t width, int32_t height) { SetSize(width, height); }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    // New size; the contents become transparent black. Negative sizes are 0.
    void SetSize(int32_t width, int32_t height);
    void Clear(uint32_t pixel);

    uint32_t* Bits() { return pixels_.data(); }
    const uint32_t* Bits() const { return pixels_.data(); }
    uint32_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* ScanLine(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void SetPixel(int32_t x, int32_t y, uint32_t p) { pixels_[static_cast<size_t>(y) * width_ + x] = p; }
    // The pixel, or 0 outside the picture.
    uint32_t PixelSafe(int32_t x, int32_t y) const { return Contains(x, y) ? Pixel(x, y) : 0; }
    void FillRect(TRect r, uint32_t pixel);

    uint8_t MasterAlpha = 255;
    TDrawMode DrawMode = dmBlend;

    // Draws the whole picture onto target at (x, y): opaque copy, or blended
    // by pixel alpha x master alpha.
    void DrawTo(TBitmap32& target, int32_t x, int32_t y) const;
    // Draws the source rectangle into the target rectangle, scaled by
    // nearest neighbour. Both rectangles must lie inside their pictures.
    void DrawTo(TBitmap32& target, const TRect& dst, const TRect& src) const;

    // A QImage (ARGB32, not premultiplied) sharing this picture's buffer;
    // valid until the picture is resized.
    QImage Image();
    // Copies a QImage in (any format).
    void AssignImage(const QImage& image);

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// A picture of Windows colours. Pixels are kept as 0xFFRRGGBB so that a
// QImage of format RGB32 can draw on the same buffer.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int32_t width, int32_t height) { SetSize(width, height); }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    // New size; pixels inside the old and the new size are kept, new ones
    // are black. Negative sizes are 0.
    void SetSize(int32_t width, int32_t height);

    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The Windows colour of a pixel; 0 outside the picture.
    TColor GetPixel(int32_t x, int32_t y) const;
    // Sets a pixel; ignored outside the picture.
    void SetPixel(int32_t x, int32_t y, TColor c);
    void Fill(TColor c);
    void FillRect(TRect r, TColor c);
    // Every pixel's colour inverted.
    void Invert();
    // Copies the whole of source with its top left at (x, y), clipped.
    void Draw(int32_t x, int32_t y, const TBitmap& source);

    uint32_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* ScanLine(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Bits() { return pixels_.data(); }
    const uint32_t* Bits() const { return pixels_.data(); }

    void AssignImage(const QImage& image);

    bool operator==(const TBitmap& o) const {
        return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
    }

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Decodes a picture file: JPEG through libjpeg, PNG, BMP and GIF through
// QImage. Returns false (and leaves image alone) when the file cannot be
// read or decoded.
[[nodiscard]] bool DecodePictureFile(const std::string& path, QImage& image);
// The same over bytes in memory.
[[nodiscard]] bool DecodePictureBytes(const std::vector<uint8_t>& bytes, QImage& image);
