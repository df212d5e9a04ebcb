// CRC-32 (ISO-HDLC / IEEE 802.3, the same as zlib's crc32), which guards
// message files, animation files and the settings record.
#pragma once

#include <cstdint>

#include "player/foundation/streams.h"

uint32_t ComputeCrc32(const void* bytes, int32_t n);
// CRC-32 over the next n bytes of the stream, read in 1024-byte pieces;
// stops early at the end of the stream.
uint32_t ComputeStreamCrc32(TStream& stream, int32_t n);
