#pragma once
// JBitmap: the composer's 32-bit sign picture with the key colour, and the
// free bitmap helpers beside it (shadow and outline makers, colour
// reductions, the rainbow colour, picture loading and 8-bit copies).
//
// The key colour 0x6F0B01 (as a pixel's colour part 0x010B6F) marks pixels
// that are not part of a picture. Before a JBitmap is drawn onto another,
// its key mode decides what happens to them (ApplyKeyColour).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/bitmap.h"

// The font a JBitmap draws text with (system fonts through Qt).
struct TJFont {
    std::string Name = "DejaVu Sans";
    // Size in points at 96 dots per inch; Height, when not 0, is the pixel
    // height of the characters instead (its sign is ignored).
    int32_t Size = 8;
    int32_t Height = 0;
    TColor Color = 0x000000;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// How the key colour is applied before drawing.
enum : uint8_t {
    kmTransparent = 0,  // key pixels become transparent, others opaque
    kmBlack = 1,        // everything opaque, key pixels black
};

class JBitmap {
public:
    JBitmap();
    JBitmap(const JBitmap& other);
    JBitmap& operator=(const JBitmap& other);

    int32_t Width() const { return bitmap32.Width(); }
    int32_t Height() const { return bitmap32.Height(); }
    // Nothing when both equal the current size; a 0 (or negative) keeps
    // that dimension. The contents become transparent black.
    void SetSize(int32_t w, int32_t h);

    // Applies the key colour, then draws the whole picture onto target at
    // (x, y), blending by alpha.
    void DrawTo(JBitmap& target, int32_t x, int32_t y);
    // As DrawTo with the master alpha set to alpha (it stays so).
    void DrawToAlpha(JBitmap& target, int32_t x, int32_t y, uint8_t alpha);
    // Applies the key colour and draws the source rectangle scaled into the
    // target rectangle, both clipped to their pictures.
    void CopyRectTo(JBitmap& target, TRect dst, TRect src);
    void ApplyKeyColour();
    // The key colour is fixed; kept for callers that set one.
    void SetKeyColour(TColor) {}

    void Fill(TColor c);
    void FillRect(const TRect& r, TColor c);
    // Ignored outside the picture (negative coordinates included).
    void SetPixel(int32_t x, int32_t y, TColor c);
    // The Windows colour of a pixel, 0 outside the picture.
    TColor GetPixel(int32_t x, int32_t y) const;
    uint32_t* ScanLine(int32_t y) { return bitmap32.ScanLine(y); }
    const uint32_t* ScanLine(int32_t y) const { return bitmap32.ScanLine(y); }

    TJFont& Font() { return font; }
    const TJFont& Font() const { return font; }
    // Draws text with its top left at (x, y) in the font's colour, without
    // anti-aliasing. Needs a QGuiApplication.
    void RenderText(int32_t x, int32_t y, const std::string& text);
    int32_t TextWidth(const std::string& text) const;
    int32_t TextHeight(const std::string& text) const;

    // Loads a picture file (JPEG, PNG, BMP, GIF); false when it cannot be
    // read, the picture being left as it was.
    [[nodiscard]] bool LoadFromFile(const std::string& path);
    // Copies pixels, size, key mode, extra and font.
    void Assign(const JBitmap& other);
    // Copies a picture of Windows colours; every pixel opaque.
    void AssignGraphic(const TBitmap& graphic);
    // Copies the pixels out into a picture of Windows colours.
    void AssignTo(TBitmap& graphic) const;

    // Draws a line from (x1, y1) to (x2, y2), both ends included, clipped
    // to the picture.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor c);
    // Every pixel becomes red << 16 (green, blue and alpha 0).
    void ToRed();
    // Every pixel becomes red x 0x10100 (red in red and green).
    void ToRedGreen();
    void RedToRedGreen() { ToRedGreen(); }
    // Every pixel equal to Color32(from) becomes Color32(to).
    void ReplaceColour(TColor from, TColor to);

    TBitmap32& Bitmap32() { return bitmap32; }
    const TBitmap32& Bitmap32() const { return bitmap32; }

    uint8_t keyMode = kmTransparent;
    uint32_t extra = 0;

private:
    TBitmap32 bitmap32;
    TJFont font;
};

// A new picture one pixel wider than picture, with a shadow one pixel right
// and down: pixels of the background colour are left out of the face and
// the shade; every other pixel of the shade gets the shadow colour.
std::unique_ptr<JBitmap> MakeShadowBitmap(const JBitmap& picture, TColor background, TColor shadow);
std::unique_ptr<TBitmap> MakeShadowGraphic(const TBitmap& picture, TColor background, TColor shadow);
// The same, two pixels wider, the shade drawn one pixel to each of the four
// sides of the face (which stays at 0, 0).
std::unique_ptr<JBitmap> MakeOutlineBitmap(const JBitmap& picture, TColor background, TColor shadow);
std::unique_ptr<TBitmap> MakeOutlineGraphic(const TBitmap& picture, TColor background, TColor shadow);

// Colour reductions of a picture of Windows colours, through JBitmap.
void ReduceToRed(TBitmap& picture);
void ReduceToRedGreen(TBitmap& picture);
void ReduceRedPictureToRedGreen(TBitmap& picture);

// The foreground colour of row a (1-based) of b rows for the rainbow style:
// red at the top, green at the bottom, blue following the sine of the row's
// third. With fewer than 3 rows the third counts as 0 (blue 0); b below 1
// counts as 1.
TColor GradientColour(int32_t a, int32_t b);

// Loads a picture file; 0 on success, -1 on failure (picture unchanged).
[[nodiscard]] int32_t LoadPictureFile(TBitmap& picture, const std::string& path);
// Pixels whose colour part equals the colour's get alpha 0, all others 0xFF.
void MakeColourTransparent(TBitmap32& bitmap, TColor colour);
// True when the width is above 48 and a multiple of 8.
bool IsVideoWidthSupported(int32_t width, int32_t height);
// Bytes of one row of an 8-bit device-independent picture.
constexpr int32_t DibRowBytes(int32_t w) { return (w + 3) / 4 * 4; }

// 8-bit top-down copies: a 40-byte BITMAPINFOHEADER (width, negated height,
// 1 plane, 8 bits, no compression), 256 colour entries (blue, green, red,
// 0) of the fixed table SystemPalette256(), then the rows of DibRowBytes
// each. Pixels take the nearest colour of the table.
constexpr int32_t kBits8HeaderSize = 40 + 256 * 4;
void GetBitmapBits8(std::vector<uint8_t>& buffer, const TBitmap& picture);
// Writes such a buffer back into the picture, colours from the fixed table.
// Returns false (picture unchanged) for a buffer whose header is not of
// that form or that is shorter than its rows.
[[nodiscard]] bool SetBitmapBits8(const std::vector<uint8_t>& buffer, TBitmap& picture);

// The logical palette made from the 8-bit colour table: version 0x300,
// 256 entries of red, green, blue and flags 2.
struct TLogPalette {
    uint16_t version = 0x300;
    uint16_t count = 256;
    std::array<std::array<uint8_t, 4>, 256> entries{};
};
const TLogPalette& Bits8LogicalPalette();

// Start-up hook of the bitmap helpers; nothing to do.
inline void InitBmpUtils() {}
