/*
 * Maps a picture file's format code to how its records are stored, undoes the scrambling of record
 * data, picks colour tables from the file's extension and decodes one record into 32-bit pixels.
 * LogoKindFromCode, UnscrambleLogoData and LogoColoursForPath supply the kind, plain data and
 * colours that DecodeLogoPixels needs. LogoPictureFits is checked by callers before reading and
 * again inside DecodeLogoPixels, so no read goes past the data.
 */
#include "player/content/logo_picture.h"

#include "player/content/colour_tables.h"
#include "player/foundation/file_utils.h"

namespace {

// Plane value -> colour-table index. The LED tables (.CX4, .CX9) are read
// as the composer reads them: four planes through the nine-colour map, two
// planes onto the four LED colours black, green, red and amber (entries 8,
// 10, 12 and 9 of the .CX4 table). The other extensions take v / 2 for
// either plane count.
constexpr uint8_t kFourPlaneMap[16] = {0, 10, 2, 3, 2, 10, 6, 7, 1, 9, 5, 11, 3, 11, 7, 15};
constexpr uint8_t kTwoPlaneMap[4] = {8, 10, 12, 9};
constexpr uint8_t kMapOther[16] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};

}  // namespace

bool LogoKindFromCode(uint16_t code, int16_t* kind, int32_t* multiplier, bool* scrambled) {
  // The kind equals the multiplier except for kind 100, whose four bytes per pixel give multiplier
  // 4.
  switch (code) {
    case 92: *kind = 2; *multiplier = 2; *scrambled = false; return true;
    case 94: *kind = 2; *multiplier = 2; *scrambled = true; return true;
    case 96: *kind = 4; *multiplier = 4; *scrambled = false; return true;
    case 98: *kind = 4; *multiplier = 4; *scrambled = true; return true;
    case 99: *kind = 1; *multiplier = 1; *scrambled = true; return true;
    case 100: *kind = 100; *multiplier = 4; *scrambled = true; return true;
    // An unknown code leaves all three outputs unchanged.
    default: return false;
  }
}

void UnscrambleLogoData(uint8_t* data, int32_t planeSize, int16_t kind) {
  // Kind 100 is one run of 4 x plane size bytes under plane 0's key; kinds 1, 2 and 4 give that
  // many planes of plane size bytes, each under its own key, so kind 4 with plane size 32 keys
  // bytes 0 to 31, 32 to 63 and so on.
  const int32_t planes = kind == 100 ? 1 : kind;
  const int32_t length = kind == 100 ? 4 * planeSize : planeSize;
  for (int32_t p = 0; p < planes && p < 4; ++p) {
    uint8_t* plane = data + p * length;
    for (int32_t i = 0; i < length; ++i) plane[i] ^= kScrambleKeys[p];
  }
}

LogoColours LogoColoursForPath(const AnsiString& path) {
  LogoColours c;
  const AnsiString ext = ExtractFileExt(path).UpperCase();
  // Guards against a null c_str so that PictureTypeFromExt always gets a string.
  const char* e = ext.c_str() ? ext.c_str() : "";
  const int type = PictureTypeFromExt(e);
  c.Palette = GetPictureTypePalette(type);
  c.PaletteSize = PictureTypePaletteSize(type);
  // Only these two extensions use the plane maps; every other extension halves the plane value.
  const bool led = ext == ".CX9" || ext == ".CX4";
  c.Map = led ? kFourPlaneMap : kMapOther;
  c.TwoPlaneMap = led ? kTwoPlaneMap : kMapOther;
  c.SwapRedBlue = ext == ".CXT";
  return c;
}

bool LogoPictureFits(const LogoColours& colours, int16_t kind, int32_t dataSize, int32_t width, int32_t height,
                     int32_t planeSize) {
  if (width <= 0 || height <= 0 || planeSize < 0 || dataSize < 0) return false;
  const int64_t area = static_cast<int64_t>(width) * height;
  // Kind 100 needs no palette: a 10 x 10 picture needs plane size 100 or more and at least 400
  // data bytes.
  if (kind == 100) return area <= planeSize && 4 * area <= dataSize;
  if (!colours.Palette || colours.PaletteSize <= 0 || !colours.Map || !colours.TwoPlaneMap) return false;
  // Index rows are plane size / height bytes wide: a 16 x 16 picture with plane size 256 has
  // 16-byte rows.
  if (kind == 1) return planeSize / height >= width && planeSize <= dataSize;
  if (kind != 2 && kind != 4) return false;
  // Plane rows take (width + 7) / 8 bytes: width 20 gives 3, so height 16 needs plane size 48 or
  // more and kind x plane size data bytes.
  return static_cast<int64_t>((width + 7) / 8) * height <= planeSize &&
         static_cast<int64_t>(planeSize) * kind <= dataSize;
}

bool DecodeLogoPixels(const LogoColours& colours, int16_t kind, const uint8_t* data, int32_t dataSize,
                      int32_t width, int32_t height, int32_t planeSize, uint32_t* pixels, int32_t stride) {
  // The check repeats here so that a direct caller cannot read past the data or the palette.
  if (!data || !pixels || !LogoPictureFits(colours, kind, dataSize, width, height, planeSize)) return false;
  if (kind == 100) {
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* p = data + static_cast<int64_t>(y) * width * 4;
      uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
      for (int32_t x = 0; x < width; ++x, p += 4) {
        uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        // Bytes 0 and 2 trade places while bytes 1 and 3 stay: 0x00332211 becomes 0x00112233.
        if (colours.SwapRedBlue) v = (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | ((v >> 16) & 0xFFu);
        row[x] = v;
      }
    }
    return true;
  }
  const uint32_t* palette = colours.Palette;
  if (kind == 1) {
    // Row length comes from the plane size, so padding bytes after the width are skipped.
    const int32_t rowBytes = planeSize / height;
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* p = data + static_cast<int64_t>(y) * rowBytes;
      uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
      for (int32_t x = 0; x < width; ++x) row[x] = p[x] < colours.PaletteSize ? palette[p[x]] : 0;
    }
    return true;
  }
  const int32_t rowBytes = (width + 7) / 8;
  const uint8_t* map = kind == 2 ? colours.TwoPlaneMap : colours.Map;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* plane[4];
    // Plane p starts at p x plane size, and row y lies y x rowBytes into it.
    for (int p = 0; p < kind; ++p) plane[p] = data + static_cast<int64_t>(p) * planeSize + y * rowBytes;
    uint32_t* row = pixels + static_cast<int64_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the byte's top bit: x = 9 tests bit 0x40 of byte 1.
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      const int32_t at = x >> 3;
      uint32_t v = 0;
      // Plane 0 ends up as the highest bit: with four planes, bits 1, 0, 1, 1 give 11 before the
      // map.
      for (int p = 0; p < kind; ++p) v = v << 1 | ((plane[p][at] & bit) ? 1 : 0);
      const uint8_t index = map[v];
      // An index past the palette gives 0, which is black.
      row[x] = index < colours.PaletteSize ? palette[index] : 0;
    }
  }
  return true;
}
