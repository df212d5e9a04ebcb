/*
 * Builds one static TPaletteSet on first use and hands out its colour tables by file extension, by
 * colour-mode byte or by the sign's current mode. Every lookup goes through Palettes(), which
 * reapplies YellowMono to the .CX4 table on each call. BuildPalettes refills the R4x4 table from
 * R4B4Mode, so settings in ProgramData() shape what the lookups return. GetFileColorMode and
 * ImageFileExtForMode map between extensions and mode bytes without touching the tables.
 */
#include "model/palettes.h"

#include "base/file_util.h"
#include "base/text.h"
#include "model/program_data.h"

namespace {

constexpr TColor Rgb(uint32_t r, uint32_t g, uint32_t b) { return (b << 16) | (g << 8) | r; }

struct TPaletteSet {
    TPalette cx4, cx9, four, nine, redRamp, yellowRamp, r4x4, rgb332, yellow16, system;
    bool r4b4 = false;
};

// The index byte splits into two 4-bit levels, each scaled to 0..255: the high nibble becomes red,
// and the low nibble becomes green, or blue when r4b4 is set. For example, i = 0x3A gives hi =
// 3*255/15 = 51 and lo = 10*255/15 = 170.
void FillR4x4(TPalette& p, bool r4b4) {
    p.assign(256, 0);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t hi = (i >> 4) * 255 / 15, lo = (i & 15) * 255 / 15;
        p[i] = r4b4 ? Rgb(hi, 0, lo) : Rgb(hi, lo, 0);
    }
}

TPaletteSet MakePalettes() {
    TPaletteSet s;
    s.cx4 = {0xC7C7C7, 0x972727, 0x1F6F00, 0x800000, 0x3800B3, 0x6F6F6F, 0x00B8DB, 0xFFFFFF,
             0x000000, 0x009FDB, 0x00B800, 0x640064, 0x3800FF, 0x888888, 0x00E8FF, 0x00CFDB};
    s.cx9 = {0x000000, 0x3800B6, 0x207100, 0x00A1DE, 0x898989, 0x3800FF, 0x717171, 0x00BADE,
             0xCACACA, 0x992828, 0x00BA00, 0x00D2DE, 0xFFFFFF, 0xAAAA00, 0x650065, 0x00FFFF};
    s.four = {0x000000, 0x3800FF, 0x00B800, 0x009FDB};
    s.nine = {0x000000, 0x3800B6, 0x3800FF, 0x207100, 0x00BA00, 0x00A1DE, 0x00BADE, 0x00D2DE, 0x00FFFF};
    s.redRamp.resize(256);
    s.yellowRamp.resize(256);
    s.rgb332.resize(256);
    // yellow16 starts all zero because the loop below sets only entries 0, 16, ..., 240; the other
    // 240 entries stay 0.
    s.yellow16.assign(256, 0);
    for (uint32_t i = 0; i < 256; ++i) {
        // redRamp puts i in the red byte. yellowRamp's i * 0x101 puts i in both the red and the
        // green byte, so 0x80 becomes 0x8080.
        s.redRamp[i] = i;
        s.yellowRamp[i] = i * 0x101;
        // The top 3 bits are red, the next 3 green and the low 2 blue, each scaled to 0..255. For
        // example, i = 0xE7 gives red 7 -> 255, green 1 -> 36 and blue 3 -> 255.
        s.rgb332[i] = Rgb((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
    }
    // This entry is overwritten after the loop, so it must come after the loop or the loop would
    // replace it.
    s.rgb332[227] = 0xFF00FE;
    for (uint32_t k = 0; k < 16; ++k) s.yellow16[16 * k] = Rgb(k * 255 / 15, k * 255 / 15, 0);
    s.system.reserve(256);
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b) s.system.push_back(Rgb(r * 51, g * 51, b * 51));
    // The 40 greys run from 1*255/41 = 6 to 40*255/41 = 248, leaving out 0 and 255, which the cube
    // already holds. The table then has 216 + 40 = 256 entries.
    for (uint32_t i = 0; i < 40; ++i) {
        const uint32_t v = (i + 1) * 255 / 41;
        s.system.push_back(Rgb(v, v, v));
    }
    s.r4b4 = ProgramData().R4B4Mode;
    FillR4x4(s.r4x4, s.r4b4);
    return s;
}

// Entry 12 of the .CX4 table: red, or on a sign of yellow LEDs a copy of
// entry 14 (yellow), following the sign setting whenever a table is asked for.
constexpr TColor kCx4Red = 0x3800FF;

// The function-local static builds the set on the first call, and the reference stays valid for
// the whole program. Each call rewrites cx4[12] from YellowMono, so a changed setting shows in the
// next lookup without a rebuild.
TPaletteSet& Palettes() {
    static TPaletteSet set = MakePalettes();
    set.cx4[12] = ProgramData().YellowMono ? set.cx4[14] : kCx4Red;
    return set;
}

bool YellowSign() { return ProgramData().SignColorMode == cmYellow256; }

}  // namespace

void BuildPalettes() {
    TPaletteSet& s = Palettes();
    s.r4b4 = ProgramData().R4B4Mode;
    FillR4x4(s.r4x4, s.r4b4);
    PictureExt() = "CXT";
}

// The extension is compared without UpperCase, unlike in GetFileColorMode. So ".cx4" can give
// nullptr here but cmFourColour there.
const TPalette* GetPaletteForFile(const std::string& path) {
    const std::string ext = ExtractFileExt(path);
    TPaletteSet& s = Palettes();
    if (ext == ".CX4") return &s.cx4;
    if (ext == ".CX9") return &s.cx9;
    if (ext == ".CXR") return YellowSign() ? &s.yellowRamp : &s.redRamp;
    if (ext == ".CXRG" || ext == ".CXR4") return &s.r4x4;
    if (ext == ".CRGB") return &s.rgb332;
    if (ext == ".CXY4") return &s.yellow16;
    return nullptr;
}

const TPalette* GetPaletteForMode(uint8_t mode) {
    TPaletteSet& s = Palettes();
    switch (mode) {
        case cmMonochrome:
        case cmFourColour: return &s.cx4;
        case cmNineColour: return &s.cx9;
        case cmYellow256: return &s.yellowRamp;
        case cmYellow16: return &s.yellow16;
        case cmRed16:
        case cmR4G4: return &s.r4x4;
        case cmRed256: return YellowSign() ? &s.yellowRamp : &s.redRamp;
        case cmRgb332: return &s.rgb332;
        case cmStandard256: return &s.system;
        default: return nullptr;
    }
}

// For modes 2, 4 and 9 this returns the short LED tables, not the 16-entry file tables that
// GetPaletteForMode gives. Any mode without a table falls back to the system table, so the result
// is always a real table.
const TPalette& CurrentPalette() {
    const uint8_t mode = static_cast<uint8_t>(ProgramData().SignColorMode);
    if (mode == cmMonochrome || mode == cmFourColour) return Palettes().four;
    if (mode == cmNineColour) return Palettes().nine;
    const TPalette* p = GetPaletteForMode(mode);
    return p ? *p : Palettes().system;
}

const TPalette& FourColourPalette() { return Palettes().four; }
const TPalette& NineColourPalette() { return Palettes().nine; }
const TPalette& PaletteCX4() { return Palettes().cx4; }
const TPalette& PaletteCX9() { return Palettes().cx9; }
const TPalette& SystemPalette256() { return Palettes().system; }

uint8_t GetFileColorMode(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    if (ext == ".CX4") return cmFourColour;
    if (ext == ".CX9") return cmNineColour;
    if (ext == ".CXR") return cmRed256;
    if (ext == ".CXRG" || ext == ".CXR4") return cmRed16;
    if (ext == ".CRGB") return cmRgb332;
    if (ext == ".CXY4") return cmYellow16;
    if (ext == ".CXT") return cmTrueColourPicture;
    if (ext == ".AVI" || ext == ".MPG" || ext == ".MPEG" || ext == ".KRM") return cmVideo;
    return 0;
}

std::string ImageFileExtForMode(uint8_t mode) {
    switch (mode) {
        case cmMonochrome:
        case cmFourColour: return ".CX4";
        case cmNineColour: return ".CX9";
        case cmYellow256:
        case cmRed256: return ".CXR";
        case cmYellow16: return ".CXY4";
        case cmRed16: return ".CXR4";
        case cmRgb332: return ".CRGB";
        case cmR4G4: return ".CXRG";
        case cmStandard256: return ".CXX";
        case cmTrueColourPicture: return ".CXT";
        default: return "";
    }
}

std::string& PictureExt() {
    static std::string ext = "CX4";
    return ext;
}

// The search is linear and the first match wins. On a yellow sign cx4[12] copies cx4[14], so that
// colour gives index 12. A miss also returns 0, which looks the same as a hit on entry 0.
int PaletteIndexOf(TColor colour, const TPalette* palette) {
    const TPalette& table = palette ? *palette : CurrentPalette();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == colour) return static_cast<int>(i);
    return 0;
}
