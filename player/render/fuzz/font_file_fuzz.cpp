// Arbitrary bytes as a .PTN font file: read it and look up every glyph.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "player/foundation/streams.h"
#include "player/render/font_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.Position = 0;
  ExtFontItem font;
  const FontRead read = ReadFontStream(stream, font);
  // A font is whole or has no glyphs at all.
  if (read.Whole != (font.GlyphData != nullptr)) std::abort();
  volatile uint32_t ink = 0;
  for (int code = 0; code < 256; ++code) {
    const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(code));
    if (glyph) ink = ink + glyph[0] + glyph[font.GlyphSize - 1];
  }
  std::free(font.GlyphData);
  return 0;
}
