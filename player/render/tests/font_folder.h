// What the font tests share: a folder with hand-made built-in fonts and
// cells of chosen codes and colours.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "player/foundation/file_container.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/text_page.h"
#include "player/render/tests/ptn_bytes.h"

namespace font_fixture {

using ptn_bytes::CountingFont;

constexpr uint32_t kBack = 0x000010;
constexpr uint32_t kFore = 0xFFFF00;

// The nine built-in fonts, each of its own size: FONTn.PTN is (4 + n) wide
// and (6 + n) high; the P7 fonts 5 x 7 and 6 x 7; the digit font 4 x 7;
// FONT64.PTN 9 x 12. Each has 3 glyphs (codes 33 to 35).
struct FontFolder : TestFolder {
  FontFolder() {
    for (int n = 1; n <= 5; ++n)
      Write("FONT" + std::to_string(n) + ".PTN", CountingFont(static_cast<uint16_t>(4 + n), static_cast<uint16_t>(6 + n), 3));
    Write("FONT1P7.PTN", CountingFont(5, 7, 3));
    Write("FONT2P7.PTN", CountingFont(6, 7, 3));
    Write("FONT9P7.PTN", CountingFont(4, 7, 3));
    Write("FONT64.PTN", CountingFont(9, 12, 3));
    mkdir("ExtFont", 0755);
    EmbeddedFileContainer().Clear();
  }
  ~FontFolder() { EmbeddedFileContainer().Clear(); }
};

inline ETextCell Char(uint8_t code, uint8_t font, uint8_t style = 0) {
  ETextCell c;
  c.Code = code;
  c.FontAndToken = font;
  c.Style = style;
  c.BackColour = kBack;
  c.ForeColour = kFore;
  c.ShadowColour2 = 0x00FF00;
  return c;
}

}  // namespace font_fixture
