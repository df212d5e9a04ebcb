// The colour tables the player builds once at start, and the colour code of
// picture files by their extension.
#pragma once

#include <cstdint>
#include <string>

// Fills every table; later calls do nothing.
void BuildColourTables();

// The palette of a picture colour code (4, 9, 250, 251, 252, 253) in the
// player's pixel order, or nullptr for any other code. Builds the tables
// when that has not happened yet.
const uint32_t* GetPictureTypePalette(int code);
// Entries of that palette: 16 for codes 4 and 9, 256 for the others, 0 for
// a code without palette.
int PictureTypePaletteSize(int code);

// The further tables: 256 double-byte levels (i x 257), 256 identity
// entries, and the 256 x 256 blend table (i x j / 255).
const uint32_t* DoubleByteLevelTable();
const uint32_t* IdentityTable();
const uint8_t* BlendTable();  // entry (i, j) at i * 256 + j

// Colour code of a picture file by its upper-cased extension: ".CX4" 4,
// ".CX9" 9, ".CXR" 252, ".CXRG"/".CXR4" 251, ".CRGB" 253, ".CXY4" 250,
// ".CXT" 100, ".AVI"/".MPG"/".MPEG"/".KRM" 240, anything else 0.
int PictureTypeFromExt(const std::string& fileName);

// The key colour of keyed drawing.
constexpr uint32_t kKeyColour = 0xFF00FE;

// Exchanges bytes 0 and 2 of each 32-bit entry.
void SwapRedBlueTable(uint32_t* table, int count);
