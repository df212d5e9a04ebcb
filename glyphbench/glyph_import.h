#pragma once
// Building a whole sign font from a system font: the 144 characters of the
// glyph order are drawn with the font, scaled into glyphs of the chosen size
// and reduced to the font editor's two colours (opaque black and ink).
//
// Drawing goes through Qt's font machinery, so a QGuiApplication must exist.
// A font name the system lacks is replaced by the system's nearest font.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphbench/font_file.h"
#include "model/bitmap.h"

namespace gb {

// The spin edits' ranges of the import dialog. A size of 0 is refused.
constexpr int32_t kImportMaxWidth = 256;
constexpr int32_t kImportMaxHeight = 128;
constexpr int32_t kImportDefaultWidth = 32;
constexpr int32_t kImportDefaultHeight = 64;
// Up to this height the text is drawn unscaled with a font made to fit it.
constexpr int32_t kImportSmallHeight = 8;

// The font an import draws with.
struct TImportFont {
    std::string name = "Arial";
    // Size in points (96 dots per inch); it is the glyph height asked for.
    int32_t points = kImportDefaultHeight;
    // When not 0: the cell height (ascent plus descent) in pixels, which
    // replaces the point size.
    int32_t cellHeight = 0;
    bool underline = false;
};

// What one glyph of the order is drawn from: "Pt" for glyph 125, an
// underlined "a" and "o" for glyphs 133 and 134, else the character of its
// sign code.
struct TImportGlyphText {
    QString text;
    bool underline = false;
};
TImportGlyphText ImportGlyphText(int32_t index);

// The pixel size of the text's extent: the advance of the text and the
// font's cell height.
void MeasureImportText(const QString& text, const TImportFont& font, int32_t& width, int32_t& height);

// The text drawn in ink on opaque black at 0,0, exactly as large as its
// extent; every pixel that is not opaque black is ink. For a height of 8 or
// less, font.cellHeight is lowered from that height until the extent is at
// most that high (never below 2) and keeps the value used.
TBitmap32 RenderGlyph(const QString& text, TImportFont& font);

// First row from the top, and last row from the bottom, that holds a pixel
// other than opaque black; -1 when there is none.
int32_t FirstInkRow(const TBitmap32& bitmap);
int32_t LastInkRow(const TBitmap32& bitmap);

// The import: 144 glyphs of width x height pixels in glyph order, drawn
// with the named font. Raises EConvertError when width or height is
// outside 1 to kImportMaxWidth or 1 to kImportMaxHeight.
std::vector<TBitmap32> ImportFontGlyphs(const std::string& fontName, int32_t width, int32_t height);

// The font families installed on the system, sorted.
std::vector<std::string> InstalledFontFamilies();
// The family the import starts with, one of the installed ones: "Arial"
// when it is installed, else the family the system draws for "Arial",
// else the system's own font, else the first installed family ("" when
// there is none).
std::string PreferredImportFamily(const std::vector<std::string>& installed);

}  // namespace gb
