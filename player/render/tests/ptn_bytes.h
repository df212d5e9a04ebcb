// Small .PTN font files made by hand for the font tests: a 6-byte header
// (format 148, height, width), two blank slots, then the glyphs from code
// 33, each glyph given as rows of '#' (ink) and '.' (paper).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ptn_bytes {

inline void PutU16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

// glyphs[i] is the glyph of code 33 + i: `height` strings of `width` chars.
inline std::string MakePtn(uint16_t width, uint16_t height, const std::vector<std::vector<std::string>>& glyphs) {
  const size_t rowBytes = (width + 7u) / 8u;
  const size_t slot = rowBytes * height;
  std::string b;
  PutU16(b, 148);
  PutU16(b, height);
  PutU16(b, width);
  b.append(2 * slot, '\0');
  for (const auto& rows : glyphs) {
    std::string g(slot, '\0');
    for (size_t y = 0; y < rows.size() && y < height; ++y)
      for (size_t x = 0; x < rows[y].size() && x < width; ++x)
        if (rows[y][x] == '#') g[y * rowBytes + x / 8] = static_cast<char>(g[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
    b += g;
  }
  return b;
}

// A font whose glyph of code 33 + i is filled with ink in its first row
// over i + 1 pixels (so each glyph can be told apart by its ink).
inline std::string CountingFont(uint16_t width, uint16_t height, int glyphCount) {
  std::vector<std::vector<std::string>> glyphs;
  for (int i = 0; i < glyphCount; ++i) {
    std::string row(width, '.');
    for (int x = 0; x <= i && x < width; ++x) row[static_cast<size_t>(x)] = '#';
    glyphs.push_back({row});
  }
  return MakePtn(width, height, glyphs);
}

}  // namespace ptn_bytes
