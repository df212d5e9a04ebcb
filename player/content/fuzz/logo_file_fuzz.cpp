// Arbitrary bytes as a picture file under each extension: index it, enter
// every picture and decode each; the same bytes also as a logo table.
#include <cstddef>
#include <cstdint>

#include "player/foundation/file_container.h"
#include "player/content/logo_file.h"
#include "player/foundation/streams.h"

namespace {

// Wraps the input in a one-file container (count 1, name length 8, name, data length, data) under
// the given name. It loads that container as the embedded files, opens it as a picture file and
// decodes each picture.
void AsPictureFile(const uint8_t* data, size_t size, const char* name) {
  TFileContainer& files = EmbeddedFileContainer();
  files.Clear();
  TMemoryStream container;
  // nameLength is 8 because every name passed in has exactly eight characters.
  const int32_t count = 1, nameLength = 8, length = static_cast<int32_t>(size);
  container.WriteBuffer(&count, 4);
  container.WriteBuffer(&nameLength, 4);
  container.WriteBuffer(name, nameLength);
  container.WriteBuffer(&length, 4);
  if (size > 0) container.WriteBuffer(data, length);
  // The stream is rewound so the container loader reads from the first byte.
  container.Position = 0;
  files.LoadFromStream(container);
  ELogoFile file(name);
  // The cap of 300 bounds the time per input. The loop runs to i <= pictures, so one number past
  // the count is also tried.
  const int32_t pictures = file.PictureCount() < 300 ? file.PictureCount() : 300;
  for (int32_t i = 0; i <= pictures; ++i) file.LoadPicture(file.AddPictureByNumber(i));
  file.LoadPicture(file.AddPictureByName("A"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each extension clears the container first, so every pass sees only its own file.
  for (const char* name : {"PICT.CX4", "PICT.CX9", "PICT.CXT", "PICT.CXR", "PICT.CXY", "PICT.XXX"})
    AsPictureFile(data, size, name);
  TMemoryStream table;
  if (size > 0) table.WriteBuffer(data, static_cast<int32_t>(size));
  table.Position = 0;
  ELogoManager logos;
  // Only EReadError is caught; any other exception from the table loader escapes the fuzz input.
  try {
    logos.LoadFromStream(table);
  } catch (const EReadError&) {
  }
  // This queries slots -1, 63, 127, 191 and 255, which covers a negative slot and the top one.
  for (int32_t slot = -1; slot <= 255; slot += 64) logos.GetPicture(slot, 0);
  EmbeddedFileContainer().Clear();
  return 0;
}
