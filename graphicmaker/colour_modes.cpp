/*
 * Derives each colour mode's palette, palette size, file codes and colour names, and writes them
 * into the shared GraphicData state. BuildPalettes first normalises the mode through
 * SupportedColourMode, then stores PaletteOfMode and PaletteSizeOfMode, and mirrors the palette
 * into Palette32. ColourToCode and ColourName read the mode and palette left there, so they rely
 * on BuildPalettes having run after the last change of ColorMode or R4B4Mode. Fixed tables are
 * function-local statics built once, while the per-mode ramps are built afresh on each call by
 * MakeTable from a per-index formula.
 */
#include "graphicmaker/colour_modes.h"

#include <algorithm>
#include <cmath>

#include "base/exceptions.h"
#include "base/text.h"
#include "graphicmaker/graphic_data.h"
#include "model/palettes.h"

namespace gm {

namespace {

// Packs components into the TColor layout with red in the low byte. Components are not masked, so
// a value above 255 would spill into the next component. For example, Rgb(255, 0, 56) gives
// 0x3800FF.
constexpr TColor Rgb(uint32_t r, uint32_t g, uint32_t b) { return (b << 16) | (g << 8) | r; }

// Builds a 256-entry table by calling entry for each index 0..255 in order. The lambdas passed in
// capture nothing, so they convert to this function pointer.
TColourTable MakeTable(TColor (*entry)(uint32_t)) {
    TColourTable t(256);
    for (uint32_t i = 0; i < 256; ++i) t[i] = entry(i);
    return t;
}

}  // namespace

bool IsKnownColourMode(int32_t mode) {
    switch (mode) {
        case kModeMono:
        case kModeFour:
        case kModeNine:
        case kModeTrueColour:
        case kModeYellow256:
        case kModeRed16:
        case kModeRed256:
        case kModeRgb332:
        case kModeNibbles:
        case kModeStandard256: return true;
        default: return false;
    }
}

// Unknown values fall back to mode 4, which is also TGraphicData's default ColorMode.
int32_t SupportedColourMode(int32_t mode) { return IsKnownColourMode(mode) ? mode : kModeFour; }

const TColourTable& MonoPalette() {
    static const TColourTable t = {Rgb(0, 0, 0), Rgb(255, 0, 56)};
    return t;
}

const TColourTable& FourColourTable() {
    static const TColourTable t = {Rgb(0, 0, 0), Rgb(0, 184, 0), Rgb(255, 0, 56), Rgb(219, 159, 0)};
    return t;
}

const TColourTable& NineColourTable() { return NineColourPalette(); }

const TColourTable& Standard256Palette() {
    static const TColourTable t = MakeTable([](uint32_t i) {
        // Indices 0..215 form a 6x6x6 cube in steps of 51, with i = 36r + 6g + b. So i = 43 is
        // r=1, g=1, b=1, giving Rgb(51, 51, 51).
        if (i < 216) return Rgb(51 * (i / 36), 51 * ((i / 6) % 6), 51 * (i % 6));
        if (i < 247) {
            const uint32_t k = i - 215;  // 1..31
            return Rgb(8 * k, 8 * k, 8 * k);
        }
        // Indices 247..255 are nine dark reds from 32 to 96 in steps of 8.
        return Rgb(32 + 8 * (i - 247), 0, 0);
    });
    return t;
}

const TColourTable& ExtensionPalette() {
    // Red and blue both follow the high nibble, so the low nibble has no effect. For example, i =
    // 0x35 gives red and blue of 51.
    static const TColourTable t = MakeTable([](uint32_t i) { return Rgb(17 * (i >> 4), 0, 17 * (i >> 4)); });
    return t;
}

// Returns a copy, so the caller's table is independent of the static ones. Mode 100 reaches the
// default case and yields an empty table.
TColourTable PaletteOfMode(int32_t mode, bool r4b4) {
    switch (mode) {
        case kModeMono: return MonoPalette();
        case kModeFour: return FourColourTable();
        case kModeNine: return NineColourTable();
        case kModeYellow256: return MakeTable([](uint32_t i) { return Rgb(i, i, 0); });
        case kModeRed256: return MakeTable([](uint32_t i) { return Rgb(i, 0, 0); });
        // Only the high nibble sets the level, so each run of 16 indices shares one of 16 reds.
        // For example, i = 0x2F gives 34.
        case kModeRed16: return MakeTable([](uint32_t i) { return Rgb(17 * (i / 16), 0, 0); });
        case kModeRgb332:
            return MakeTable([](uint32_t i) {
                // Bits 7..5 are red, bits 4..2 green and bits 1..0 blue, each scaled to 0..255.
                // For example, i = 0xE3 gives 255, 0, 255.
                return Rgb(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
            });
        case kModeNibbles:
            // The high nibble is red. The low nibble is blue when r4b4 is set and green otherwise,
            // each multiplied by 17 to span 0..255.
            return r4b4 ? MakeTable([](uint32_t i) { return Rgb(17 * (i >> 4), 0, 17 * (i & 15)); })
                        : MakeTable([](uint32_t i) { return Rgb(17 * (i >> 4), 17 * (i & 15), 0); });
        case kModeStandard256: return Standard256Palette();
        default: return {};
    }
}

int32_t PaletteSizeOfMode(int32_t mode) {
    switch (mode) {
        case kModeMono:
        case kModeFour:
        // For these palette modes the mode number is itself the palette size.
        case kModeNine: return mode;
        case kModeTrueColour: return kNoPalette;
        // Every other mode reports 256, known or not.
        default: return 256;
    }
}

int32_t CodeOfIndex(int32_t paletteSize, int32_t index) {
    static const int32_t nine[9] = {0, 8, 10, 4, 5, 12, 14, 13, 15};
    // Only a 9-entry palette remaps; other sizes and indices outside 0..8 pass through unchanged.
    // For example, index 2 of the nine becomes code 10.
    if (paletteSize == 9 && index >= 0 && index < 9) return nine[index];
    return index;
}

void BuildPalettes() {
    TGraphicData& g = GraphicData();
    g.ColorMode = SupportedColourMode(g.ColorMode);
    // This must follow the normalisation above, because PaletteOfMode returns an empty table for
    // an unknown mode.
    g.Palette = PaletteOfMode(g.ColorMode, g.R4B4Mode);
    g.PaletteSize = PaletteSizeOfMode(g.ColorMode);
    g.Palette32.clear();
    // Palette32 is rebuilt in step with Palette. It stays empty in mode 100 because that palette
    // is empty.
    for (TColor c : g.Palette) g.Palette32.push_back(Color32(c));
    // Each call replaces the frame list and the undo list with empty ones, destroying the frames
    // the document held.
    g.Images = std::make_unique<ZolImageList>();
    g.DocumentName = "Untitled";
    g.Undo = std::make_unique<TUndoList>(kUndoCapacity);
}

void ReleasePalettes() {
    TGraphicData& g = GraphicData();
    // ColorMode, Palette and PaletteSize keep their values. Once Images is reset, CurrentFrame
    // returns nullptr.
    g.Images.reset();
    g.Palette32.clear();
    g.Undo.reset();
}

int32_t ColourToCode(TColor colour) {
    const TGraphicData& g = GraphicData();
    // In mode 100 the colour value itself is returned, all bits included, with no palette search.
    if (g.ColorMode == kModeTrueColour) return static_cast<int32_t>(colour);
    // Bits above the 24 RGB bits are dropped so the colour can equal palette entries.
    colour &= 0xFFFFFFu;
    for (size_t i = 0; i < g.Palette.size(); ++i)
        if (g.Palette[i] == colour) return CodeOfIndex(g.PaletteSize, static_cast<int32_t>(i));
    // The result is -1 when no entry matches, and also when the palette is empty.
    return -1;
}

std::string ColourName(int32_t i) {
    switch (GraphicData().ColorMode) {
        case kModeMono: return i == 0 ? "BLACK" : i == 1 ? "RED" : "";
        case kModeFour: {
            static const char* const names[4] = {"BLACK", "GREEN", "RED", "YELLOW"};
            return i >= 0 && i < 4 ? names[i] : "";
        }
        case kModeNine: return Format("COLOR %d", i);
        // In mode 251 the name gives only the high nibble, matching that palette's 16 levels. For
        // example, code 0x2F is named R02.
        case kModeRed16: return Format("R%02d", i >> 4);
        case kModeRed256: return Format("R%02d", i);
        case kModeYellow256: return Format("Y%02d", i);
        // For example, code 0xE3 is named R07G00B03 (227).
        case kModeRgb332: return Format("R%02dG%02dB%02d (%d)", (i >> 5) & 7, (i >> 2) & 7, i & 3, i);
        case kModeNibbles: return Format("R%02dG%02d (%d)", (i >> 4) & 15, i & 15, i);
        // In mode 100 the value is a TColor, so red is the low byte.
        case kModeTrueColour: return Format("R%03dG%03dB%03d", i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF);
        default: return "";
    }
}

TColor RampColour(int32_t step, int32_t count) {
    // A count below 3 would divide by zero below; such ramps use a count of
    // 3 for the sine's period and at least 1 for the step size.
    const uint32_t s = static_cast<uint8_t>(255 / std::max(count, 1));
    const int32_t period = std::max(count / 3, 1);
    const uint32_t x = static_cast<uint8_t>(static_cast<int32_t>(255 * std::sin(static_cast<double>(step / period))));
    const uint32_t d = static_cast<uint8_t>(s * static_cast<uint32_t>(step));
    const uint32_t c = static_cast<uint8_t>(s * static_cast<uint8_t>(count - step));
    switch (GraphicData().ColorMode) {
        // In mode 100, c becomes red, d green and x blue, in TColor's byte order.
        case kModeTrueColour: return (x << 16) + (d << 8) + c;
        case kModeYellow256:
        case kModeRed256: return x;
        case kModeRgb332:
            return ((x >> 5) & 7) * 255 / 7 + ((((d >> 2) & 7) * 255 / 7) << 8) + (((c & 3) * 255 / 3) << 16);
        default: return (x >> 4) * 255 / 15 + (((d & 15) * 255 / 15) << 8);
    }
}

int32_t NumberAfterZeros(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == '0') ++i;
    // An empty or all-zero text returns 0 before any digit check.
    if (i == text.size()) return 0;
    const std::string rest = text.substr(i);
    for (char ch : rest)
        if (ch < '0' || ch > '9') throw EConvertError("'" + text + "' is not a valid integer value");
    return StrToInt(rest);
}

bool PointInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y) {
    // All four edges are inclusive, so a point on the right or bottom edge counts as inside.
    return left <= x && x <= right && top <= y && y <= bottom;
}

}  // namespace gm
