#pragma once
// The text layer of a background frame (frame type 241): lines of text in a
// system font over the frame's background colour, with an optional shadow
// or outline, and the pre-rendered pixel block that the sign copies to its
// display instead of drawing system fonts itself.
//
// Stream block (little-endian, texts without terminator):
//   uint16 n, FontName; uint16 t, Text; uint8 Charset; uint16 k,
//   k x int32 LineColors; int32 StyleColor; uint8 FontStyle; int8
//   SizeAdjust; uint8 Style; uint8 TextAlign; uint32 p = SignWidth x
//   SignLines x RowHeight x 4; p bytes of pixels, rows from the top, each a
//   Windows colour, 0x6F0B01 where the text layer is transparent.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/stream.h"
#include "model/bitmap.h"
#include "model/jbitmap.h"

// Corrections of a font's size (and, for the smallest sizes, its face) so
// that its letters sit well on LED rows; one value per size class.
struct FontMetric {
    std::string name;
    std::array<std::string, 8> faces;  // "" keeps the face
    std::array<int32_t, 8> topAdjust{};
    std::array<int32_t, 8> sizeAdjust{};
};

// Size class of a font size: 0 below 8, then 8..11, 12..15, 16..23,
// 24..31, 32..47, 48..63, 64 and more.
int FontSizeClass(int32_t size);

// The process-wide table by exact font name. It is filled with the built-in
// rows by InitFontMetricTable the first time any program of the model asks
// for it, before the first background frame is drawn.
std::map<std::string, FontMetric>& FontMetrics();
void InitFontMetricTable();

class BFrameData {
public:
    // The owner's background colour is asked for whenever text is rendered
    // (the frame that owns the data); without one it is the key colour.
    explicit BFrameData(std::function<TColor()> ownerBackColour = {});

    void SaveToStream(TStream& stream);
    // Replaces the strings, the colour list and the pixel block with what
    // is read. A block whose lengths run past the end of the stream raises
    // EReadError.
    void LoadFromStream(TStream& stream);

    // Draws background and text into the target.
    void RenderText(JBitmap& target) const;
    // The same onto a picture of Windows colours, key-coloured pixels left
    // out.
    void RenderTextToBitmap(TBitmap& target) const;
    // Rebuilds the pixel block at the sign's size.
    void RenderPixels();

    static int32_t LineCount(const std::string& text);
    // The font size for a text in a picture of the given height (at least 6).
    int32_t FontSizeFor(const std::string& text, int32_t height) const;
    // Applies the metric table to the bitmap's font; top receives the blank
    // rows above a capital letter, corrected by the table.
    static void ApplyFontMetric(JBitmap& bitmap, int32_t& top);
    // The first row that holds a pixel of "A" drawn in the bitmap's font.
    static int32_t TopBlankRows(const JBitmap& bitmap);

    std::string FontName = "Arial";
    uint8_t Charset = 1;
    std::vector<int32_t> LineColors;
    int32_t StyleColor = 0;
    uint8_t FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    int8_t SizeAdjust = 0;
    uint8_t Style = 0;      // 0 normal, 1 shadow, 2 outline
    uint8_t TextAlign = 0;  // 0 left, 1 centre, 2 right
    std::string Text;
    // The pre-rendered sign picture; empty when none was made or read.
    std::vector<int32_t> Pixels;

private:
    TColor BackColour() const;
    std::function<TColor()> owner_;
};
