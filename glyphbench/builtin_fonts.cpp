/*
 * Builds the sign's pattern fonts by rendering glyphs from FreeType faces. MakeBuiltInFonts walks
 * kSpecs, picks each source's folder, calls MakeBuiltInFont and saves the result, collecting codes
 * with no source glyph into notes. MakeBuiltInFont opens the face, sizes it (SizeScalableFace, or
 * the first fixed size of a bitmap face), and works out the cell width. It then draws each glyph
 * into a canvas as tall as the source's cell. FitRows picks the rows to drop when that canvas is
 * taller than the font, and the kept rows are copied into the font.
 */
#include "glyphbench/builtin_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "signlink/file_helpers.h"

namespace {

// Code page 437 from 0x7F to 0xAF as the font editor draws it.
const uint16_t kHighCodes[] = {
    0x0394,                                                          // 0x7F capital delta
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FC, 0x00F9,  // 0x90 (0x96 u with diaeresis)
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x0070, 0x0192,  // 0x98 (0x9E "p")
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0 (underlined a and o)
    0x00BF, 0x250C, 0x2510, 0x00BD, 0x00BC, 0x0130, 0x00AB, 0x00BB,  // 0xA8 (box corners, I with dot)
};
constexpr uint32_t kSharpS = 0x00DF;

// Columns follow the header row. A width of 0 (scalable only) takes the width from the source's
// advance. When a source's cell is taller than H, top plus bottom must equal the excess or
// MakeBuiltInFont throws. Digits marks the font whose glyphs are limited to those Font9HasGlyph
// accepts.
const std::vector<TBuiltInFontSpec> kSpecs = {
    // name          source            scalable  W   H  top bottom digits
    {"FONT1.PTN", "5x8.pcf.gz", false, 5, 8, 0, 0, false},
    {"FONT2.PTN", "6x9.pcf.gz", false, 6, 8, 1, 0, false},
    {"FONT3.PTN", "7x14.pcf.gz", false, 7, 16, 0, 0, false},
    {"FONT4.PTN", "9x15B.pcf.gz", false, 9, 16, 0, 0, false},
    {"FONT5.PTN", "10x20.pcf.gz", false, 10, 24, 0, 0, false},
    {"FONT1P7.PTN", "5x7.pcf.gz", false, 5, 7, 0, 0, false},
    {"FONT2P7.PTN", "6x9.pcf.gz", false, 6, 7, 1, 1, false},
    {"FONT9P7.PTN", "4x6.pcf.gz", false, 4, 7, 0, 0, true},
    {"FONT64.PTN", "DejaVuSansMono.ttf", true, 0, 64, 0, 0, false},
};

// Deleters for unique_ptr, so the FreeType library and face are released on every throw path out
// of MakeBuiltInFont.
struct LibraryCloser {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// Rounds a 26.6 fixed-point value up to whole pixels: 641 gives (641 + 63) >> 6 = 11, and 640
// gives exactly 10.
int32_t Ceil26(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

// Mono bitmaps pack eight pixels per byte, leftmost in the high bit, so x = 10 reads byte 1 with
// mask 0x80 >> 2 = 0x20. Gray pixels count as ink from 128 up, and any other pixel mode reads as
// blank.
bool BitmapBit(const FT_Bitmap& bitmap, int32_t x, int32_t y) {
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x / 8] & (0x80 >> (x % 8))) != 0;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return row[x] >= 128;
    return false;
}

// Sizes a scalable face so that ascent and descent fill at most height rows.
void SizeScalableFace(FT_Face face, int32_t height, const std::string& name) {
    // Tries pixel sizes from height downwards and keeps the first whose rounded ascent plus
    // descent fits. A FreeType error, or running out of sizes, ends in the throw.
    for (int32_t pixels = height; pixels > 0; --pixels) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) break;
        const FT_Size_Metrics& m = face->size->metrics;
        if (Ceil26(m.ascender) + Ceil26(-m.descender) <= height) return;
    }
    throw Exception(name + ": cannot size the font to " + std::to_string(height) + " rows");
}

bool RowBlank(const std::vector<bool>& row) { return std::find(row.begin(), row.end(), true) == row.end(); }

// Chooses the rows of a glyph canvas to drop: cropTop rows at the top and
// cropBottom at the bottom, or, for each of those holding ink, the first
// blank row from the top that is still kept.
void FitRows(const std::vector<std::vector<bool>>& canvas, int32_t cropTop, int32_t cropBottom,
             std::vector<bool>& keep) {
    // Each wanted row is dropped exactly once, either itself (when blank) or by standing in a
    // blank kept row. So exactly cropTop + cropBottom rows lose keep, which lets the copy loop in
    // MakeBuiltInFont fill exactly the font's height. For example, with 9 rows, cropTop 1 and ink
    // in row 0, the first blank row from the top is dropped instead, and the glyph moves up by
    // one.
    const int32_t rows = static_cast<int32_t>(canvas.size());
    std::vector<int32_t> wanted;
    for (int32_t r = 0; r < cropTop; ++r) wanted.push_back(r);
    for (int32_t r = rows - cropBottom; r < rows; ++r) wanted.push_back(r);
    std::vector<int32_t> inked;
    for (int32_t r : wanted) {
        if (RowBlank(canvas[r])) keep[r] = false;
        else inked.push_back(r);
    }
    for (int32_t r : inked) {
        int32_t blank = -1;
        for (int32_t b = 0; b < rows && blank < 0; ++b)
            if (keep[b] && RowBlank(canvas[b])) blank = b;
        // If no kept row is blank, the inked wanted row is dropped after all, and its ink is lost.
        keep[blank >= 0 ? blank : r] = false;
    }
}

}  // namespace

// For example, code 65 stays 65 and code 128 reads kHighCodes[1]. The return of 0 for other codes
// is passed straight to FT_Get_Char_Index by the glyph loop.
uint32_t SignCodeToUnicode(int32_t code) {
    if (code >= 33 && code <= 126) return static_cast<uint32_t>(code);
    if (code >= 127 && code <= 175) return kHighCodes[code - 127];
    if (code == 176) return kSharpS;
    return 0;
}

TPtnFont MakeBuiltInFont(const TBuiltInFontSpec& recipe, const std::string& sourcePath,
                         std::vector<int32_t>* missing) {
    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib) != 0) throw Exception("FreeType could not be started");
    // lib is declared before face, so face is destroyed first, as FreeType needs a face closed
    // before its library.
    Library lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(lib.get(), sourcePath.c_str(), 0, &rawFace) != 0)
        throw Exception(recipe.fileName + ": cannot read the font " + sourcePath);
    Face face(rawFace);
    // Glyphs are looked up by Unicode value (SignCodeToUnicode), so a face without a Unicode map
    // cannot be used.
    if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
        throw Exception(recipe.fileName + ": " + sourcePath + " has no Unicode character map");

    if (recipe.scalable) {
        SizeScalableFace(face.get(), recipe.height, recipe.fileName);
    } else {
        if (face->num_fixed_sizes < 1 || FT_Select_Size(face.get(), 0) != 0)
            throw Exception(recipe.fileName + ": " + sourcePath + " is not a bitmap font");
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    const int32_t ascent = Ceil26(metrics.ascender);
    const int32_t descent = Ceil26(-metrics.descender);
    // Renders 1-bit bitmaps, the FT_PIXEL_MODE_MONO case in BitmapBit.
    const FT_Int32 loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

    // The advance of the source's cells; a scalable monospaced font's glyph
    // width becomes its advance.
    int32_t advance = Ceil26(metrics.max_advance);
    // The rendered 'M' advance, when it loads, replaces max_advance as the cell advance.
    if (FT_Load_Char(face.get(), 'M', loadFlags) == 0) advance = Ceil26(face->glyph->advance.x);
    int16_t width = recipe.width > 0 ? recipe.width : static_cast<int16_t>(advance);
    if (width <= 0) throw Exception(recipe.fileName + ": the font has no width");

    TPtnFont font = TPtnFont::Blank(width, recipe.height);
    // Each glyph is drawn into a canvas of the source's cell height, then
    // fitted into the font's rows.
    const int32_t cellHeight = ascent + descent;
    // Example: a 9-row source cell for an 8-row font gives excess 1, so cropTop + cropBottom must
    // be 1.
    const int32_t excess = cellHeight - recipe.height;
    if (excess > 0 && recipe.cropTop + recipe.cropBottom != excess)
        throw Exception(recipe.fileName + ": " + sourcePath + " is " + std::to_string(excess) +
                        " rows too tall for the rows it may lose");
    // A source cell no taller than the font is centred vertically, with any odd row going on top:
    // cell 14 in height 16 gives (2 + 1) / 2 = 1, and cell 15 gives (1 + 1) / 2 = 1.
    const int32_t top = excess <= 0 ? (-excess + 1) / 2 : 0;
    // Centres the advance horizontally, for example width 9 with advance 7 gives 1. A wider
    // advance starts at 0, and the cx bound clips its right side.
    const int32_t left = std::max(0, (width - advance) / 2);
    std::vector<std::vector<bool>> canvas;

    for (int32_t code = kPtnFirstGlyphCode; code < kPtnFirstGlyphCode + kPtnStandardGlyphCount; ++code) {
        // Codes skipped for the digit font stay blank and are not reported as missing.
        if (recipe.digitFont && !Font9HasGlyph(static_cast<uint8_t>(code))) continue;
        uint32_t unicode = SignCodeToUnicode(code);
        FT_UInt index = FT_Get_Char_Index(face.get(), unicode);
        if (index == 0 || FT_Load_Glyph(face.get(), index, loadFlags) != 0) {
            if (missing) missing->push_back(code);
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The canvas is cleared for each glyph, so no ink carries over from the previous code.
        canvas.assign(static_cast<size_t>(cellHeight), std::vector<bool>(static_cast<size_t>(width), false));
        for (int32_t y = 0; y < static_cast<int32_t>(bitmap.rows); ++y) {
            // The baseline sits at canvas row ascent. With ascent 7 and bitmap_top 7, bitmap row 0
            // lands on canvas row 0, and rows falling outside the cell are dropped.
            int32_t cy = ascent - slot->bitmap_top + y;
            if (cy < 0 || cy >= cellHeight) continue;
            for (int32_t x = 0; x < static_cast<int32_t>(bitmap.width); ++x) {
                int32_t cx = left + slot->bitmap_left + x;
                if (cx >= 0 && cx < width && BitmapBit(bitmap, x, y)) canvas[cy][cx] = true;
            }
        }
        std::vector<bool> keep(static_cast<size_t>(cellHeight), true);
        if (excess > 0) FitRows(canvas, recipe.cropTop, recipe.cropBottom, keep);
        // When rows are cropped, top is 0. The kept rows then number exactly recipe.height, so row
        // never passes the font's last row.
        int32_t row = top;
        for (int32_t cy = 0; cy < cellHeight; ++cy) {
            if (!keep[cy]) continue;
            for (int32_t x = 0; x < width; ++x)
                if (canvas[cy][x]) font.SetGlyphBit(code, x, row, true);
            ++row;
        }
    }
    return font;
}

// One exception stops the loop. Files written before it remain, and the later fonts are not made.
// written counts only the saved files.
int32_t MakeBuiltInFonts(const std::string& bitmapFolder, const std::string& scalableFolder,
                         const std::string& outFolder, std::string* notes) {
    int32_t written = 0;
    for (const TBuiltInFontSpec& recipe : kSpecs) {
        std::string folder = IncludeTrailingPathDelimiter(recipe.scalable ? scalableFolder : bitmapFolder);
        std::vector<int32_t> missing;
        TPtnFont font = MakeBuiltInFont(recipe, folder + recipe.sourceFile, &missing);
        SavePtnFontFile(IncludeTrailingPathDelimiter(outFolder) + recipe.fileName, font);
        ++written;
        if (notes && !missing.empty()) {
            *notes += recipe.fileName + ": no glyph in " + recipe.sourceFile + " for codes";
            for (int32_t code : missing) *notes += " " + std::to_string(code);
            *notes += "\n";
        }
    }
    return written;
}
