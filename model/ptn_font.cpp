/*
 * Reads, edits and writes .PTN pattern fonts held as TPtnFont values. The header's three
 * little-endian 16-bit words become format, height and width, and everything after them is kept as
 * one block of equal glyph slots. SlotCount, LastCode and Glyph all derive from GlyphSize and
 * data.size(), so the pixel accessors and the readers agree on which codes exist. ReadSignFont
 * adds a whole-slots check on top of ReadPtnFont, and WritePtnFont reverses the read.
 */
#include "model/ptn_font.h"

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/user_file.h"

namespace {

// The low byte comes first. The caller must make sure at + 1 is in range; ReadPtnFont does this by
// checking for the 6-byte header first.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Only whole slots count, rounding down. For example, an 8x7 font has a slot size of 7, so 30 data
// bytes give 4 slots and LastCode 34, and the last 2 bytes are ignored.
int32_t TPtnFont::SlotCount() const {
    int32_t size = GlyphSize();
    return size > 0 ? static_cast<int32_t>(data.size() / static_cast<size_t>(size)) : 0;
}

int32_t TPtnFont::GlyphCount() const {
    int32_t slots = SlotCount();
    return slots > 2 ? slots - 2 : 0;
}

// The offset is (code - 31) * GlyphSize, so code 33 of a 7-byte font starts at byte 14. The upper
// bound LastCode keeps the whole slot inside data.
const uint8_t* TPtnFont::Glyph(int32_t code) const {
    if (code < kPtnFirstSlotCode || code > LastCode()) return nullptr;
    return data.data() + static_cast<size_t>(code - kPtnFirstSlotCode) * static_cast<size_t>(GlyphSize());
}

uint8_t* TPtnFont::Glyph(int32_t code) {
    return const_cast<uint8_t*>(static_cast<const TPtnFont&>(*this).Glyph(code));
}

bool TPtnFont::GlyphBit(int32_t code, int32_t x, int32_t y) const {
    const uint8_t* glyph = Glyph(code);
    if (!glyph || x < 0 || y < 0 || x >= width || y >= height) return false;
    return PtnGlyphBit(glyph, RowBytes(), x, y);
}

// This uses the bit layout of PtnGlyphBit: x = 9 in a two-byte row hits byte 1 with mask 0x40.
// Out-of-range pixels and codes are ignored silently.
void TPtnFont::SetGlyphBit(int32_t code, int32_t x, int32_t y, bool lit) {
    uint8_t* glyph = Glyph(code);
    if (!glyph || x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t& byte = glyph[y * RowBytes() + x / 8];
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = lit ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// data holds the two reserved slots plus glyphCount slots, all zero. An 8x7 font with 144 glyphs
// therefore takes 146 * 7 = 1022 bytes.
TPtnFont TPtnFont::Blank(int16_t width, int16_t height, int32_t glyphCount) {
    TPtnFont font;
    font.width = width;
    font.height = height;
    font.data.assign(static_cast<size_t>(2 + glyphCount) * static_cast<size_t>(font.GlyphSize()), 0);
    return font;
}

TPtnFont ReadPtnFont(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.size() < static_cast<size_t>(kPtnHeaderSize))
        throw EReadError(name + ": a font file needs a header of 6 bytes, it has " + std::to_string(bytes.size()));
    TPtnFont font;
    font.format = U16(bytes, 0);
    uint16_t height = U16(bytes, 2);
    uint16_t width = U16(bytes, 4);
    if (width == 0 || height == 0) throw EReadError(name + ": the font's glyph width or height is 0");
    // The programs keep width, height and glyph size as signed 16-bit numbers.
    if (width > 0x7FFF || height > 0x7FFF || PtnGlyphSize(width, height) > 0x7FFF)
        throw EReadError(name + ": the font's glyphs are too large (" + std::to_string(width) + " x " +
                         std::to_string(height) + ")");
    font.width = static_cast<int16_t>(width);
    font.height = static_cast<int16_t>(height);
    font.data.assign(bytes.begin() + kPtnHeaderSize, bytes.end());
    // Fewer than 3 slots means that not even the glyph of code 33 is whole.
    if (font.SlotCount() < 3)
        throw EReadError(name + ": the font file is shorter than its first glyph");
    return font;
}

TPtnFont LoadPtnFontFile(const std::string& path) {
    return ReadPtnFont(ReadWholeFile(path), ExtractFileName(path));
}

TPtnFont ReadSignFont(const std::vector<uint8_t>& bytes, const std::string& name) {
    TPtnFont font = ReadPtnFont(bytes, name);
    // GlyphCount() + 1 names the glyph in which the file is cut, counting glyphs from 1.
    if (font.data.size() % static_cast<size_t>(font.GlyphSize()) != 0)
        throw EReadError(name + ": the file ends inside glyph " + std::to_string(font.GlyphCount() + 1) +
                         "; it is no whole font");
    return font;
}

// width and height are written back as unsigned words, the reverse of the read's casts. data is
// copied as it stands, including any bytes after the last whole slot.
std::vector<uint8_t> WritePtnFont(const TPtnFont& font) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kPtnHeaderSize + font.data.size());
    PutU16(bytes, font.format);
    PutU16(bytes, static_cast<uint16_t>(font.height));
    PutU16(bytes, static_cast<uint16_t>(font.width));
    bytes.insert(bytes.end(), font.data.begin(), font.data.end());
    return bytes;
}

void SavePtnFontFile(const std::string& path, const TPtnFont& font) {
    WriteConfirmedUserFile(path, WritePtnFont(font));
}
