// Little-endian byte building for hand-made message records in tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/foundation/streams.h"

struct Bytes {
  std::vector<uint8_t> b;

  Bytes& u8(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Bytes& raw(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  Bytes& str16(const std::string& s) { return u16(static_cast<uint32_t>(s.size())).raw(s); }
  Bytes& str32(const std::string& s) { return u32(static_cast<uint32_t>(s.size())).raw(s); }
  Bytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  size_t size() const { return b.size(); }

  // A memory stream over the bytes, at position 0.
  void To(TMemoryStream& s) const {
    s.Clear();
    if (!b.empty()) s.WriteBuffer(b.data(), static_cast<int32_t>(b.size()));
    s.Seek(0, soFromBeginning);
  }
};

inline std::vector<uint8_t> Compress(const std::vector<uint8_t>& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(n);
  compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(n);
  return out;
}

// A text item: base fields, text with its alignment character, the fields
// the player reads over.
inline Bytes& TextItem(Bytes& s, const std::string& textWithAlignment, uint8_t kind = 0) {
  s.u8(kind).u16(3).u16(4).u16(20).u16(8).str16(textWithAlignment);
  return s.u32(0x112233).str16("Arial").u16(10).u32(0xFF).u8(1);
}

inline Bytes& LogoItem(Bytes& s, const std::string& file, uint8_t picture) {
  return s.u8(1).u16(0).u16(0).u16(16).u16(16).str16(file).u8(picture);
}

// One back-logo picture of w x h index bytes (or 4-byte pixels).
inline Bytes& BackLogoPicture(Bytes& s, uint16_t w, uint16_t h, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> packed = Compress(pixels);
  return s.u16(w).u16(h).u32(static_cast<uint32_t>(packed.size())).raw(packed);
}
