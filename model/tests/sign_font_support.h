#pragma once
// A program folder holding nine small hand-made built-in fonts, each of its
// own size, for the font and line-image tests. Every glyph from code 33 on
// lights its left column and its top row; in FONT1.PTN 'B' lights only
// pixel (1, 2).
#include <string>

#include "model/program_data.h"
#include "model/ptn_font.h"
#include "model/text_grid.h"
#include "model/tests/temp_folder.h"

struct TTestFontSize {
    const char* name;
    int16_t width;
    int16_t height;
};

constexpr TTestFontSize kTestFonts[] = {
    {"FONT1.PTN", 5, 8},    {"FONT2.PTN", 6, 8},    {"FONT3.PTN", 7, 16},
    {"FONT4.PTN", 9, 16},   {"FONT5.PTN", 10, 24},  {"FONT1P7.PTN", 5, 7},
    {"FONT2P7.PTN", 6, 7},  {"FONT9P7.PTN", 4, 7},  {"FONT64.PTN", 12, 64},
};

inline TPtnFont MakeTestFont(int16_t width, int16_t height, int glyphs = kPtnStandardGlyphCount) {
    TPtnFont font = TPtnFont::Blank(width, height, glyphs);
    for (int code = kPtnFirstGlyphCode; code < kPtnFirstGlyphCode + glyphs; ++code) {
        for (int y = 0; y < height; ++y) font.SetGlyphBit(code, 0, y, true);
        for (int x = 0; x < width; ++x) font.SetGlyphBit(code, x, 0, true);
    }
    return font;
}

inline void WriteTestFonts(const TTempFolder& folder) {
    for (const TTestFontSize& f : kTestFonts) {
        TPtnFont font = MakeTestFont(f.width, f.height);
        if (std::string(f.name) == "FONT1.PTN") {
            uint8_t* b = font.Glyph('B');
            std::fill(b, b + font.GlyphSize(), 0);
            font.SetGlyphBit('B', 1, 2, true);
        }
        SavePtnFontFile(folder.File(f.name), font);
    }
}

// A character cell: red on black in font 1 unless given, shadow colour blue.
inline ETextCell TestCell(uint8_t code, uint8_t font = 1, uint8_t flags = 0, uint32_t fg = 0x0000FF,
                          uint32_t bg = 0x000000) {
    ETextCell c;
    c.code = code;
    c.color = 200;
    c.font = font;
    c.flags = flags;
    c.charColors = MakeColorPair(fg, bg);
    c.shadowColors = static_cast<uint64_t>(0xFF0000) << 32;
    return c;
}
