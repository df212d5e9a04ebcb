#pragma once
// The drawing surface of the graphic creator's tools: pen, brush and font
// over a 32-bit picture, with the pixel rules the stored frames rely on.
//
// - A MoveTo/LineTo segment includes its start point and leaves out its end
//   point; a pen wider than one pixel is a round solid pen centred on the
//   segment (it covers both ends).
// - Ellipse covers its bounding rectangle without the right and bottom edge
//   and fills nothing while the brush is clear.
// - FillRect leaves out the right and bottom edge.
// - FloodFill replaces the 4-connected region of pixels of exactly one
//   colour (red, green and blue) with the brush colour.
// - Pen modes: copy, XOR and not-XOR (NOT(pixel XOR pen)). Each call of a
//   drawing operation sets every pixel it covers once, whatever the mode.
// Everything is clipped to the picture. Colours are Windows colours
// (0x00BBGGRR); written pixels are opaque.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap.h"

class QFont;
class QString;

enum class TPenMode { Copy, Xor, NotXor };
enum class TPenStyle { Solid, Dot };
enum class TBrushStyle { Solid, Clear };

struct TCanvasPen {
    TColor Color = 0;
    int32_t Width = 1;
    TPenMode Mode = TPenMode::Copy;
    TPenStyle Style = TPenStyle::Solid;
};

struct TCanvasBrush {
    TColor Color = 0xFFFFFF;
    TBrushStyle Style = TBrushStyle::Solid;
};

struct TCanvasFont {
    std::string Name;  // empty: the application's default family
    int32_t Size = 8;  // points, at 96 pixels per inch
    TColor Color = 0;
    int32_t Charset = 1;
};

struct TCanvasPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TCanvasPoint& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(const TCanvasPoint& o) const { return !(*this == o); }
};

class TToolCanvas {
public:
    TToolCanvas() = default;

    // The picture drawn on; nullptr detaches the canvas (drawing then does
    // nothing).
    void SetTarget(TBitmap32* target) { target_ = target; }
    TBitmap32* Target() const { return target_; }

    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;

    void MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }
    // The segment from the pen position to (x, y); the pen moves there.
    void LineTo(int32_t x, int32_t y);
    TCanvasPoint PenPos() const { return penPos_; }
    // The outline (and, with a solid brush, the inside) of the ellipse in the
    // rectangle given by two corners in any order.
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Fills left..right-1 x top..bottom-1 with the brush colour.
    void FillRect(const TRect& r);
    // Flood fill of the surface of colour `colour` around (x, y), kept
    // inside `limit` (the whole picture when it is empty).
    void FloodFill(int32_t x, int32_t y, TColor colour, TRect limit = {});
    // Draws text (bytes of the text charset, TextCharsetToString) with its
    // top-left corner at (x, y) in the font's colour, without smoothing; a
    // clear brush leaves the background alone.
    void TextOut(int32_t x, int32_t y, const std::string& text);
    int32_t TextWidth(const std::string& text) const;
    int32_t TextHeight(const std::string& text) const;

    // The Windows colour of a pixel; 0 outside the picture.
    TColor Pixel(int32_t x, int32_t y) const;

    // The Qt font that stands for Font.
    QFont QtFont() const;

private:
    // Applies the pen (mode, colour) once to each listed pixel.
    void ApplyPen(const std::vector<TCanvasPoint>& points);

    TBitmap32* target_ = nullptr;
    TCanvasPoint penPos_;
};

// The text tool's charset, the default Windows code page 1252: Latin-1
// with the printable characters of 0x80 to 0x9F (the euro sign, the
// typographic quotes and dashes, the oe ligatures, ...). A character the
// code page does not hold becomes '?'.
QString TextCharsetToString(const std::string& bytes);
std::string StringToTextCharset(const QString& text);

// The pixels of one segment from (x0, y0) up to, not including, (x1, y1).
std::vector<TCanvasPoint> SegmentPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The pixels of the outline of the ellipse inscribed in the pixels
// left..right-1 x top..bottom-1 (nothing for an empty rectangle).
std::vector<TCanvasPoint> EllipseOutline(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The offsets a round pen of the given width covers around a point.
std::vector<TCanvasPoint> PenFootprint(int32_t width);
