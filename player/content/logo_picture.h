// Decoding one picture of a sign picture file (.CX4, .CX9, .CXR, .CXRG,
// .CXR4, .CRGB, .CXY4, .CXT) into 32-bit pixels.
//
// File layout (little-endian): u16 format code at 0 (92/94 two bit planes,
// 96/98 four bit planes, 99 one byte per pixel, 100 four bytes per pixel;
// 94, 98, 99 and 100 scrambled), 126 more header bytes, then picture
// records to the end of the file: 8-byte name, u16 width, u16 height, u16
// plane size, then the data (plane size x 2, x 4, x 1 or x 4 bytes).
#pragma once

#include <cstdint>

#include "player/foundation/ansi_string.h"

constexpr int32_t kLogoHeaderSize = 128;
constexpr int32_t kLogoRecordHeaderSize = 14;

// The bytes combined by exclusive or with the data of bit planes 0 to 3 of
// a scrambled file (kinds 1 and 100 use the byte of plane 0). Every program
// of the system that writes or reads these files uses the same four bytes.
constexpr uint8_t kScrambleKeys[4] = {0x4E, 0x56, 0x58, 0x21};

// What a format code stands for: kind 2 or 4 bit planes, 1 byte per pixel,
// 100 four bytes per pixel; data bytes = plane size x multiplier. False for
// a code that is no picture file.
[[nodiscard]] bool LogoKindFromCode(uint16_t code, int16_t* kind, int32_t* multiplier, bool* scrambled);

// Undoes the scrambling of one record's data (plane size x multiplier bytes).
void UnscrambleLogoData(uint8_t* data, int32_t planeSize, int16_t kind);

// How the pixels of one file are turned into colours, from its extension.
struct LogoColours {
  const uint32_t* Palette = nullptr;  // null: the extension has no table
  int32_t PaletteSize = 0;
  // Plane value -> palette index: four planes (0..15) through Map, two
  // planes (0..3) through TwoPlaneMap.
  const uint8_t* Map = nullptr;
  const uint8_t* TwoPlaneMap = nullptr;
  // .CXT: the stored 0x00BBGGRR pixels get red and blue exchanged.
  bool SwapRedBlue = false;
};
LogoColours LogoColoursForPath(const AnsiString& path);

// True when DecodeLogoPixels can show the picture.
bool LogoPictureFits(const LogoColours& colours, int16_t kind, int32_t dataSize, int32_t width, int32_t height,
                     int32_t planeSize);
// Decodes a picture's (unscrambled) data into rows of 32-bit pixels, row y
// at pixels + y x stride. False, writing nothing, when the picture cannot
// be shown: width or height 0, data shorter than the picture needs, or a
// plane or index picture in a file whose extension has no colour table.
// Index bytes beyond the colour table give black.
[[nodiscard]] bool DecodeLogoPixels(const LogoColours& colours, int16_t kind, const uint8_t* data, int32_t dataSize,
                      int32_t width, int32_t height, int32_t planeSize, uint32_t* pixels, int32_t stride);
