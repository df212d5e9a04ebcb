#pragma once
// What the sign's face shows, read from the player's mirror.
#include <string>

#include "interop/tests/host_send.h"
#include "model/ptn_font.h"

namespace interop_test {

// The face shows the text in the font, red on black, centred on the top
// line, and nothing else.
inline bool FaceShows(const MirrorPicture& face, const TPtnFont& font, const std::string& text) {
  if (face.width != kSignWidth || face.height != kSignLines * 8) return false;
  const int textWidth = font.width * static_cast<int>(text.size());
  const int left = (kSignWidth - textWidth) / 2;
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x) {
      bool ink = false;
      if (y < font.height && y < 8 && x >= left && x < left + textWidth)
        ink = font.GlyphBit(static_cast<uint8_t>(text[static_cast<size_t>((x - left) / font.width)]),
                            (x - left) % font.width, y);
      if (face.At(x, y) != (ink ? 0xFF0000u : 0u)) return false;
    }
  return true;
}

}  // namespace interop_test
