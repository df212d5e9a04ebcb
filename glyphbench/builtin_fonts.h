#pragma once
// The sign's nine built-in pattern fonts, made from freely licensed fonts:
// the public-domain X11 "misc-fixed" bitmap fonts and DejaVu Sans Mono for
// the 64-row font, read with FreeType. The build runs make_sign_fonts, which
// writes them beside the programs.
#include <cstdint>
#include <string>
#include <vector>

#include "model/ptn_font.h"

struct TBuiltInFontSpec {
    // The .PTN file to write.
    std::string fileName;
    // The source font's file name, looked for in the bitmap-font folder or,
    // for a scalable font, in the scalable-font folder.
    std::string sourceFile;
    bool scalable = false;
    // Size of the .PTN glyphs. A bitmap source is placed into it; a
    // scalable source is sized to fill the height.
    int16_t width = 0;
    int16_t height = 0;
    // A source taller than height loses this many rows at the top and at
    // the bottom (they must add up to the excess). A glyph with ink in such
    // a row (an accent, a descender) loses its first blank rows from the top
    // instead, so it keeps its shape and sits higher. A smaller source is
    // centred.
    int16_t cropTop = 0;
    int16_t cropBottom = 0;
    // The digit font: the characters that font 9 lacks stay blank.
    bool digitFont = false;
};

// The Unicode character that a sign character code (33 to 176) stands for:
// ASCII, then code page 437 from 0x7F as the font editor draws it, and the
// sharp s at 176. 0 for a code outside 33..176.
uint32_t SignCodeToUnicode(int32_t code);

// Draws the 144 glyphs of one font from its source file. Raises Exception
// when FreeType cannot open the file or size it. Characters the source
// lacks stay blank; their codes go to missing when it is given.
TPtnFont MakeBuiltInFont(const TBuiltInFontSpec& recipe, const std::string& sourcePath,
                         std::vector<int32_t>* missing = nullptr);

// Makes all nine fonts into outFolder. Returns the number of files written;
// a failure raises Exception naming the font.
[[nodiscard]] int32_t MakeBuiltInFonts(const std::string& bitmapFolder, const std::string& scalableFolder,
                         const std::string& outFolder, std::string* notes = nullptr);
