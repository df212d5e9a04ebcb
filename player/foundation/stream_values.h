// Little-endian values and length-prefixed texts read from a player stream.
#pragma once

#include <cstdint>

#include "player/foundation/ansi_string.h"
#include "player/foundation/streams.h"

// The next sizeof(T) bytes (ReadBuffer: EReadError when they are not there).
template <typename T>
T ReadValue(TStream& stream) {
  T value{};
  stream.ReadBuffer(&value, static_cast<int32_t>(sizeof value));
  return value;
}

// The same with Read: a short stream leaves the rest of the value 0.
template <typename T>
T ReadValueQuiet(TStream& stream) {
  T value{};
  stream.ReadSome(&value, static_cast<int32_t>(sizeof value));
  return value;
}

// Bytes still to be read.
inline int32_t StreamRemaining(const TStream& stream) {
  return stream.Size > stream.Position ? stream.Size - stream.Position : 0;
}

// A uint16 length and that many bytes (ReadBuffer).
AnsiString ReadString16(TStream& stream);
// The same with Read: a short stream gives what is there.
AnsiString ReadString16Quiet(TStream& stream);
