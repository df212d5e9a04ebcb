/*
 * Reads texts prefixed with a 16-bit length, in a strict form that throws and a quiet form that
 * takes whatever is there.
 */
#include "player/foundation/stream_values.h"

#include <cstring>
#include <vector>

AnsiString ReadString16(TStream& stream) {
  const uint16_t length = ReadValue<uint16_t>(stream);
  // A length past the stream's end throws before the buffer is allocated.
  if (length > StreamRemaining(stream)) throw EReadError();
  std::vector<char> bytes(length + 1u, 0);
  stream.ReadBuffer(bytes.data(), length);
  return AnsiString(bytes.data(), length);
}

AnsiString ReadString16Quiet(TStream& stream) {
  uint16_t length = ReadValueQuiet<uint16_t>(stream);
  // The quiet form cuts the length to the bytes left; a negative Read result gives an empty text.
  if (length > StreamRemaining(stream)) length = static_cast<uint16_t>(StreamRemaining(stream));
  std::vector<char> bytes(length + 1u, 0);
  const int32_t got = stream.Read(bytes.data(), length);
  return AnsiString(bytes.data(), got > 0 ? got : 0);
}

