#include "player/system/token_list.h"

#include <cstring>

namespace {

constexpr char kMagic2[] = "~~~TOKE2";
constexpr char kMagic1[] = "~~~TOKEN";
constexpr size_t kMagicSize = 8;
// The common part of a token: kind, six int32, the style byte and the
// font name's length.
constexpr size_t kTokenHeadSize = 1 + 6 * 4 + 1 + 4;

// Reads the text from its start; every read is bounded by its end.
class TextReader {
 public:
  TextReader(const char* text, size_t n) : p_(reinterpret_cast<const uint8_t*>(text)), n_(n) {}
  size_t Left() const { return n_ - pos_; }
  bool Skip(size_t count) {
    if (count > Left()) return false;
    pos_ += count;
    return true;
  }
  bool U8(uint8_t& v) {
    if (Left() < 1) return false;
    v = p_[pos_++];
    return true;
  }
  bool I32(int32_t& v) {
    if (Left() < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  // An int32 length (or count of `unit`-byte records) that the bytes left
  // can hold.
  bool Length(int32_t& v, size_t unit = 1) {
    return I32(v) && v >= 0 && static_cast<uint64_t>(v) * unit <= Left();
  }
  const uint8_t* Here() const { return p_ + pos_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// A text token's text: `length` bytes as the PC's reader takes them, 255
// and the byte after it as one escape (255 255 and the alignment byte as
// one), until at least `length` bytes were taken.
bool SkipTokenText(TextReader& in, int32_t length) {
  int64_t taken = 0;
  while (taken < length) {
    uint8_t b = 0;
    if (!in.U8(b)) return false;
    ++taken;
    if (b != 255) continue;
    uint8_t c = 0;
    if (!in.U8(c)) return false;
    ++taken;
    if (c == 255) {
      if (!in.Skip(1)) return false;
      ++taken;
    }
  }
  return true;
}

bool SkipPictures(TextReader& in, int32_t count) {
  if (in.Left() >= 4 && std::memcmp(in.Here(), "BM32", 4) == 0) {
    in.Skip(4);
    // Width, height and packed size before each picture's bytes.
    if (static_cast<uint64_t>(count) * 12 > in.Left()) return false;
    for (int32_t i = 0; i < count; ++i) {
      int32_t width = 0, height = 0, packed = 0;
      if (!in.I32(width) || !in.I32(height) || !in.Length(packed) || !in.Skip(static_cast<size_t>(packed))) return false;
    }
    return true;
  }
  // The older layout: bitmap file images, each as long as its header says.
  for (int32_t i = 0; i < count; ++i) {
    constexpr size_t kFileHeader = 14;
    if (in.Left() < kFileHeader || in.Here()[0] != 'B' || in.Here()[1] != 'M') return false;
    const uint8_t* h = in.Here();
    const uint32_t size = static_cast<uint32_t>(h[2]) | static_cast<uint32_t>(h[3]) << 8 |
                          static_cast<uint32_t>(h[4]) << 16 | static_cast<uint32_t>(h[5]) << 24;
    if (size < kFileHeader || !in.Skip(size)) return false;
  }
  return true;
}

}  // namespace

bool HasTokenListMagic(const char* text, size_t n) {
  return n >= kMagicSize && (std::memcmp(text, kMagic2, kMagicSize) == 0 || std::memcmp(text, kMagic1, kMagicSize) == 0);
}

bool ReadTokenListText(const char* text, size_t n, TokenListHeader* out, std::string* why) {
  TokenListHeader local;
  TokenListHeader& h = out ? *out : local;
  h = TokenListHeader();
  if (!HasTokenListMagic(text, n)) return Fail(why, "no token list's magic");
  TextReader in(text, n);
  in.Skip(kMagicSize);
  if (std::memcmp(text, kMagic2, kMagicSize) == 0) {
    int32_t length = 0;
    if (!in.Length(length)) return Fail(why, "its name's length runs past its end");
    if (length > 0) h.Name.assign(reinterpret_cast<const char*>(in.Here()), static_cast<size_t>(length));
    in.Skip(static_cast<size_t>(length));
  }
  if (!in.I32(h.DisplaySeconds) || !in.I32(h.DesignWidth) || !in.I32(h.DesignHeight))
    return Fail(why, "it ends inside its header");
  if (!in.Length(h.TokenCount, kTokenHeadSize)) return Fail(why, "its token count runs past its end");
  for (int32_t i = 0; i < h.TokenCount; ++i) {
    const std::string token = "token " + std::to_string(i + 1);
    uint8_t kind = 0;
    int32_t field = 0, nameLength = 0;
    in.U8(kind);
    if (kind > 2) return Fail(why, token + " is of no kind (" + std::to_string(kind) + ")");
    for (int k = 0; k < 6; ++k) in.I32(field);
    in.Skip(1);
    if (!in.Length(nameLength) || !in.Skip(static_cast<size_t>(nameLength)))
      return Fail(why, token + ": its font name runs past the end");
    bool whole = true;
    if (kind == 0) {
      whole = in.Skip(1);
    } else if (kind == 1) {
      int32_t length = 0;
      whole = in.Length(length) && length >= 3 && SkipTokenText(in, length);
    } else {
      int32_t interval = 0, count = 0;
      whole = in.I32(interval) && in.Length(count) && SkipPictures(in, count);
    }
    if (!whole) return Fail(why, token + " runs past the end");
  }
  if (in.Left() > 0) return Fail(why, std::to_string(in.Left()) + " bytes follow its last token");
  return true;
}
