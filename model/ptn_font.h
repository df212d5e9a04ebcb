#pragma once
// The sign's pattern-font file (.PTN): the one reader and writer of the
// format, used by the composer's fonts, the external-font list, the
// scheduler's preview, the font editor and the build's font maker.
//
// Layout (little-endian):
//   u16 format code (148 from the font editor; no reader checks it)
//   u16 H  glyph height in rows
//   u16 W  glyph width in columns
//   then equal slots of S = ceil(W / 8) x H bytes, indexed by code - 31:
//   two reserved blank slots (codes 31 and 32), then the glyphs from code 33.
// A glyph is H rows from the top, ceil(W / 8) bytes a row, the leftmost
// pixel in bit 0x80 of the row's first byte. The glyph count follows from
// the file size.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t kPtnFormatCode = 148;
constexpr int32_t kPtnHeaderSize = 6;
// The first code of the slot table and the first code with a glyph.
constexpr int32_t kPtnFirstSlotCode = 31;
constexpr int32_t kPtnFirstGlyphCode = 33;
// The font editor's fonts hold the codes 33 to 176.
constexpr int32_t kPtnStandardGlyphCount = 144;

// Bytes of one glyph row and of one glyph.
constexpr int32_t PtnRowBytes(int32_t width) { return width / 8 + (width % 8 != 0 ? 1 : 0); }
constexpr int32_t PtnGlyphSize(int32_t width, int32_t height) { return PtnRowBytes(width) * height; }

struct TPtnFont {
    uint16_t format = kPtnFormatCode;
    int16_t width = 0;
    int16_t height = 0;
    // Everything after the header: the reserved slots and the glyphs.
    std::vector<uint8_t> data;

    int32_t RowBytes() const { return PtnRowBytes(width); }
    int32_t GlyphSize() const { return PtnGlyphSize(width, height); }
    // Whole slots after the header (the two reserved ones included).
    int32_t SlotCount() const;
    // Glyphs from code 33 on.
    int32_t GlyphCount() const;
    // The last code with a whole slot in the data (31 + slots - 1).
    int32_t LastCode() const { return kPtnFirstSlotCode + SlotCount() - 1; }
    // The slot of a code, or null when the code is below 31 or its slot is
    // not wholly inside the data.
    const uint8_t* Glyph(int32_t code) const;
    uint8_t* Glyph(int32_t code);
    // Whether pixel (x, y) of a code's glyph is lit; false outside the glyph
    // or the font.
    bool GlyphBit(int32_t code, int32_t x, int32_t y) const;
    void SetGlyphBit(int32_t code, int32_t x, int32_t y, bool lit);

    // An empty font of the given size holding the standard 144 glyphs.
    static TPtnFont Blank(int16_t width, int16_t height, int32_t glyphCount = kPtnStandardGlyphCount);
};

// Whether pixel (x, y) is lit in a glyph of rowBytes bytes a row.
inline bool PtnGlyphBit(const uint8_t* glyph, int32_t rowBytes, int32_t x, int32_t y) {
    return (glyph[y * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Reads a .PTN file image. Raises EReadError with a text naming the fault
// when the bytes are shorter than the header, when width or height is 0 or
// the glyph size does not fit the 16-bit sizes the programs keep, or when
// the data holds less than the reserved slots and one glyph. Bytes after
// the last whole slot are kept as they are.
TPtnFont ReadPtnFont(const std::vector<uint8_t>& bytes, const std::string& name = "font");
// Reads a .PTN file; EFOpenError when it cannot be opened, else as above.
TPtnFont LoadPtnFontFile(const std::string& path);
// Reads a .PTN file image as the sign reads its fonts: as ReadPtnFont, and
// a font is taken whole or not at all, so data that is no whole number of
// glyph slots (a file cut inside a glyph) raises EReadError too.
TPtnFont ReadSignFont(const std::vector<uint8_t>& bytes, const std::string& name = "font");

// The file image of a font: the header, then the data as it stands.
std::vector<uint8_t> WritePtnFont(const TPtnFont& font);
// Writes the file whole or not at all (EWriteError): a font file is the
// operator's document, written through the user-file road.
void SavePtnFontFile(const std::string& path, const TPtnFont& font);
