/*
 * Builds the player's fixed palettes and lookup tables once, swaps red and blue in the palettes,
 * and maps picture file extensions to colour codes. Every accessor that returns a table first
 * calls BuildColourTables. std::call_once makes sure the red/blue swap runs exactly once, because
 * a second swap would undo the first.
 */
#include "player/content/colour_tables.h"

#include <mutex>
#include <vector>

#include "player/foundation/ansi_string.h"

namespace {

// Holds one process-wide instance of all tables, returned by TheTables. Blend is the only table
// that is heap-sized and never swapped.
struct Tables {
  // Fixed tables of colour codes 4 and 9, given as 0x00BBGGRR: the PC's
  // tables of .CX4 and .CX9 pictures (entry 3 of code 4 is dark blue,
  // entry 15 of code 9 yellow).
  uint32_t Fixed4[16] = {0xC7C7C7, 0x972727, 0x1F6F00, 0x800000, 0x3800B3, 0x6F6F6F, 0x00B8DB, 0xFFFFFF,
                         0,        0x009FDB, 0x00B800, 0x640064, 0x3800FF, 0x888888, 0x00E8FF, 0x00CFDB};
  uint32_t Fixed9[16] = {0,        0x3800B6, 0x207100, 0x00A1DE, 0x898989, 0x3800FF, 0x717171, 0x00BADE,
                         0xCACACA, 0x992828, 0x00BA00, 0x00D2DE, 0xFFFFFF, 0xAAAA00, 0x650065, 0x00FFFF};
  uint32_t Table251[256];
  uint32_t Table253[256];
  uint32_t Table252[256];
  uint32_t DoubleByte[256];
  uint32_t Table250[256];
  uint32_t Identity[256];
  std::vector<uint8_t> Blend;
};

Tables& TheTables() {
  static Tables t;
  return t;
}

std::once_flag& BuiltFlag() {
  static std::once_flag f;
  return f;
}

void Build() {
  Tables& t = TheTables();
  for (uint32_t i = 0; i < 256; ++i) {
    // The high nibble, times 17, goes to byte 0 and the low nibble to byte 1. Example: 0x35 gives
    // 51 + 5 × 0x1100 = 0x005533 before the swap.
    t.Table251[i] = (i >> 4) * 17 + (i & 15) * 0x1100;
    uint32_t a = ((i >> 5) & 7) * 255, b = ((i >> 2) & 7) * 255;
    // Bits 5-7 are scaled to byte 0, bits 2-4 to byte 1 and bits 0-1 to byte 2. Example: 0xFF
    // gives 255, 255 and 3 × 0x55 = 0xFF, so the value is 0xFFFFFF.
    t.Table253[i] = a / 7 + (b / 7) * 256 + (i & 3) * 0x550000;
    t.Table252[i] = i;
    t.DoubleByte[i] = i * 257;
    t.Identity[i] = i;
  }
  // Yellow 16: entry 16 x k is yellow of level k, every other entry black.
  for (uint32_t i = 0; i < 256; ++i) t.Table250[i] = i % 16 == 0 ? ((i / 16) * 255 / 15) * 257 : 0;
  // Entry 227 of the RGB table, (255, 0, 255), is red 254, green 0, blue 255.
  t.Table253[227] = 0xFF00FE;
  // The table holds 65536 bytes. Example: i = j = 128 gives 16384 / 255 = 64, and i = 128, j = 255
  // gives 128.
  t.Blend.resize(256 * 256);
  for (uint32_t i = 0; i < 256; ++i)
    for (uint32_t j = 0; j < 256; ++j) t.Blend[i * 256 + j] = static_cast<uint8_t>(i * j / 255);

  // The swap comes after every table is filled, including the entry 227 override, so the stored
  // values all have bytes 0 and 2 exchanged. Blend holds single bytes and is left alone.
  SwapRedBlueTable(t.Fixed4, 16);
  SwapRedBlueTable(t.Fixed9, 16);
  SwapRedBlueTable(t.Table251, 256);
  SwapRedBlueTable(t.Table253, 256);
  SwapRedBlueTable(t.Table252, 256);
  SwapRedBlueTable(t.DoubleByte, 256);
  SwapRedBlueTable(t.Table250, 256);
  SwapRedBlueTable(t.Identity, 256);
}

}  // namespace

// Bytes 1 and 3 are kept. Example: 0x11223344 becomes 0x11443322.
void SwapRedBlueTable(uint32_t* table, int count) {
  for (int i = 0; i < count; ++i) {
    uint32_t v = table[i];
    table[i] = (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
  }
}

void BuildColourTables() { std::call_once(BuiltFlag(), Build); }

const uint32_t* GetPictureTypePalette(int code) {
  BuildColourTables();
  Tables& t = TheTables();
  switch (code) {
    case 4: return t.Fixed4;
    case 9: return t.Fixed9;
    case 250: return t.Table250;
    case 251: return t.Table251;
    case 252: return t.Table252;
    case 253: return t.Table253;
    default: return nullptr;
  }
}

// This needs no tables, so it does not trigger a build.
int PictureTypePaletteSize(int code) {
  switch (code) {
    case 4:
    case 9: return 16;
    case 250:
    case 251:
    case 252:
    case 253: return 256;
    default: return 0;
  }
}

const uint32_t* DoubleByteLevelTable() {
  BuildColourTables();
  return TheTables().DoubleByte;
}

const uint32_t* IdentityTable() {
  BuildColourTables();
  return TheTables().Identity;
}

const uint8_t* BlendTable() {
  BuildColourTables();
  return TheTables().Blend.data();
}

int PictureTypeFromExt(const std::string& fileName) {
  size_t dot = fileName.find_last_of('.');
  size_t slash = fileName.find_last_of('/');
  // A dot before the last slash belongs to a folder name. Example: "a.b/file" has no extension and
  // gives 0.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
  // The substring keeps the dot, and upper-casing makes the match case-blind. Example: "pict.cx4"
  // gives 4, while "a.CX4.bak" uses only ".BAK" and gives 0.
  std::string ext = UpperCaseText(fileName.substr(dot));
  if (ext == ".CX4") return 4;
  if (ext == ".CX9") return 9;
  if (ext == ".CXR") return 252;
  if (ext == ".CXRG" || ext == ".CXR4") return 251;
  if (ext == ".CRGB") return 253;
  if (ext == ".CXY4") return 250;
  if (ext == ".CXT") return 100;
  if (ext == ".AVI" || ext == ".MPG" || ext == ".MPEG" || ext == ".KRM") return 240;
  return 0;
}
