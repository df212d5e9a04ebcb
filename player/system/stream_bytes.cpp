/*
 * Reads and writes little-endian integers and doubles on streams by moving them through an 8-byte
 * buffer, and copies the whole of a memory stream or a file into bytes or a stream.
 */
#include "player/system/stream_bytes.h"

#include <climits>
#include <cstring>

#include "player/foundation/file_utils.h"
#include "player/foundation/streams.h"

namespace {

uint64_t ReadLe(TStream& s, int n) {
  uint8_t b[8];
  s.ReadBuffer(b, n);
  uint64_t v = 0;
  // Builds the value from the last byte down, so bytes 34 12 with n = 2 give 0x1234.
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

void WriteLe(TStream& s, uint64_t v, int n) {
  uint8_t b[8];
  for (int i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  s.WriteBuffer(b, n);
}

}  // namespace

uint8_t ReadU8(TStream& s) { return static_cast<uint8_t>(ReadLe(s, 1)); }
uint16_t ReadU16(TStream& s) { return static_cast<uint16_t>(ReadLe(s, 2)); }
// The signed reads cast the unsigned value, so bytes FF FF give -1.
int16_t ReadI16(TStream& s) { return static_cast<int16_t>(ReadLe(s, 2)); }
int32_t ReadI32(TStream& s) { return static_cast<int32_t>(ReadLe(s, 4)); }
uint32_t ReadU32(TStream& s) { return static_cast<uint32_t>(ReadLe(s, 4)); }
double ReadF64(TStream& s) {
  uint64_t bits = ReadLe(s, 8);
  double v;
  // Copies the 64 bits into the double unchanged.
  std::memcpy(&v, &bits, 8);
  return v;
}

void WriteU8(TStream& s, uint8_t v) { WriteLe(s, v, 1); }
void WriteU16(TStream& s, uint16_t v) { WriteLe(s, v, 2); }
void WriteI32(TStream& s, int32_t v) { WriteLe(s, static_cast<uint32_t>(v), 4); }
void WriteF64(TStream& s, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteLe(s, bits, 8);
}

std::vector<uint8_t> StreamBytes(TMemoryStream& s) {
  std::vector<uint8_t> out(static_cast<size_t>(s.Size));
  s.Seek(0, soFromBeginning);
  // Skips the read for an empty stream, where there is nothing to copy.
  if (!out.empty()) s.ReadBuffer(out.data(), s.Size);
  return out;
}

bool LoadFileToStream(const std::string& path, TMemoryStream& s) {
  s.Clear();
  std::string bytes;
  if (!ReadOwnFile(path.c_str(), bytes, static_cast<size_t>(INT32_MAX))) return false;
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Rewinds so the caller reads from the first byte.
  s.Seek(0, soFromBeginning);
  return true;
}

