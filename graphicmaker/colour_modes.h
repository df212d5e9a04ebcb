#pragma once
// The graphic creator's colour modes and palettes.
//
// The colour mode of the sign decides the colours the tools may use, the
// code each colour is stored with in the image files, and the colours'
// display names. BuildPalettes derives all of it from GraphicData().ColorMode
// and GraphicData().R4B4Mode into the program-wide state (graphic_data.h).
//
// Colours here are Windows colours (TColor, 0x00BBGGRR); Palette32 holds the
// same entries as opaque 32-bit pixels (0xFFRRGGBB).
#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap.h"

namespace gm {

using TColourTable = std::vector<TColor>;

// The colour modes the graphic creator knows.
enum : int32_t {
    kModeMono = 2,
    kModeFour = 4,
    kModeNine = 9,
    kModeTrueColour = 100,
    kModeYellow256 = 249,
    kModeRed16 = 251,
    kModeRed256 = 252,
    kModeRgb332 = 253,
    kModeNibbles = 254,
    kModeStandard256 = 255,
};

// PaletteSize of colour mode 100: no palette, any colour.
constexpr int32_t kNoPalette = 16777215;

// True for the ten colour modes above.
bool IsKnownColourMode(int32_t mode);
// The mode BuildPalettes uses for a colour-mode value: the value itself when
// it is known, else 4 (the composer also knows modes without a palette here,
// such as 250).
int32_t SupportedColourMode(int32_t mode);

// The fixed tables.
const TColourTable& MonoPalette();        // black, red
const TColourTable& FourColourTable();    // black, green, red, amber
const TColourTable& NineColourTable();    // the nine LED colours
const TColourTable& Standard256Palette(); // colour cube, greys, dark reds
const TColourTable& ExtensionPalette();   // .CXY4: red and blue equal levels
// The palette of a colour mode (yellow levels for 249, red levels for 252,
// the nibble table with blue instead of green when r4b4 is set); empty for
// mode 100 and for unknown modes.
TColourTable PaletteOfMode(int32_t mode, bool r4b4);
// The palette size of a colour mode: 2, 4, 9, 256, or kNoPalette for 100.
int32_t PaletteSizeOfMode(int32_t mode);
// The image-file code of palette index i for a palette size (9 colours:
// 0, 8, 10, 4, 5, 12, 14, 13, 15; otherwise the index itself).
int32_t CodeOfIndex(int32_t paletteSize, int32_t index);

// Fills the program-wide palette state for GraphicData().ColorMode (an
// unknown mode becomes 4) and creates the document's empty frame list, the
// document name "Untitled" and the undo list of capacity 50.
void BuildPalettes();
// Frees the frame list, Palette32 and the undo list. The main window saves
// its settings after calling it.
void ReleasePalettes();

// Colour mode 100: the colour itself. Else the code of the first palette
// entry equal to the colour, or -1 when none is equal.
int32_t ColourToCode(TColor colour);
// The display name of a colour code (or of the colour itself in mode 100).
std::string ColourName(int32_t index);
// The colour for step of count steps used by the text animations.
TColor RampColour(int32_t step, int32_t count);
// The integer after the text's leading '0' characters; 0 for an empty or
// all-zero text. Raises EConvertError for other non-digits.
int32_t NumberAfterZeros(const std::string& text);
// True when left <= x <= right and top <= y <= bottom.
bool PointInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y);

}  // namespace gm
