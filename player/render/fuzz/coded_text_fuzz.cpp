// Arbitrary bytes as a frame's two compiled texts, expanded into the text
// page for every sign height.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "player/foundation/streams.h"
#include "player/render/text_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<EWorkBuffer> page = std::make_unique<EWorkBuffer>();
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.Position = 0;
  EMessage message;
  try {
    message.LoadFromStream(stream);
  } catch (const EReadError&) {
  }
  for (int32_t rows : {1, 2, 4, 24}) message.ToWorkBuffer(*page, rows);
  // The raw bytes as a sign-code text of their own.
  message.SetTexts(data, static_cast<int32_t>(size), data, static_cast<int32_t>(size));
  message.ToWorkBuffer(*page, 24);
  return 0;
}
