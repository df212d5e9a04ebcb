#pragma once
// Colour tables of the sign's colour modes and of the sign image files, and
// the colour mode a picture or video file stands for by its extension.
//
// Colour modes (one byte): 2 monochrome, 4 four colours, 9 nine colours,
// 249 yellow 256, 250 yellow 16, 251 red 16 (4+4 bits), 252 red 256,
// 253 RGB 3-3-2, 254 R4G4/R4B4 256, 255 standard 256, 100 true colour
// pictures, 240 video.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap.h"

// A table of Windows colours.
using TPalette = std::vector<TColor>;

// Colour-mode bytes.
enum : uint8_t {
    cmMonochrome = 2,
    cmFourColour = 4,
    cmNineColour = 9,
    cmTrueColourPicture = 100,
    cmVideo = 240,
    cmYellow256 = 249,
    cmYellow16 = 250,
    cmRed16 = 251,
    cmRed256 = 252,
    cmRgb332 = 253,
    cmR4G4 = 254,
    cmStandard256 = 255,
};

// Fills the tables that depend on the program's settings (R4B4Mode) and
// sets the animation picture extension to "CXT". Safe to call again after
// the settings change; the lookups below build the tables on first use.
void BuildPalettes();

// The colour table of a picture file, chosen by its extension with exact
// case (".CX4", ".CX9", ".CXR", ".CXRG", ".CXR4", ".CRGB", ".CXY4");
// nullptr for any other extension.
const TPalette* GetPaletteForFile(const std::string& path);
// The colours of a picture colour mode, as the one-byte pixels of back-logo
// pictures index them on the PC and on the sign: the 16-entry .CX4 table
// for modes 2 and 4, the 16-entry .CX9 table for mode 9, 256 entries for the
// 256-colour modes; nullptr for mode 100 and for bytes that are no picture
// colour mode.
const TPalette* GetPaletteForMode(uint8_t mode);
// The palette of the sign's colour mode (ProgramData().SignColorMode): the
// four or nine LED colours for modes 2, 4 and 9, else the mode's table.
const TPalette& CurrentPalette();
// The index of a colour in a palette (the sign's current palette when none
// is given), the first equal entry of the whole table; 0 when the colour is
// not in it.
int PaletteIndexOf(TColor colour, const TPalette* palette = nullptr);
// The two fixed LED palettes: black, red, green, amber; and the nine LED
// colours black, dark red, red, dark green, green, dark amber, amber,
// light amber, yellow.
const TPalette& FourColourPalette();
const TPalette& NineColourPalette();
// The 16-entry tables of .CX4 and .CX9 files. On a sign of yellow LEDs
// (ProgramData().YellowMono) entry 12 of the .CX4 table, red, is yellow.
const TPalette& PaletteCX4();
const TPalette& PaletteCX9();
// The fixed 256-colour table of 8-bit pictures: a 6x6x6 colour cube
// (entry 36 r + 6 g + b, levels 0, 51, ... 255) followed by 40 grey levels.
const TPalette& SystemPalette256();

// The colour mode a picture or video file stands for by its upper-cased
// extension; 0 when none.
uint8_t GetFileColorMode(const std::string& path);
// The image-file extension of a colour mode (".CX4" for 2 and 4, ...);
// "" for bytes that are no picture colour mode.
std::string ImageFileExtForMode(uint8_t mode);

// The animation picture extension, "CX4" until BuildPalettes makes it "CXT".
std::string& PictureExt();
