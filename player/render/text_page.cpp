/*
 * Expands a stored message into a text page. EMessage keeps a function-code text and a sign-code
 * text in one malloc'd block, filled either from a stream or by copying. ToWorkBuffer clears an
 * EWorkBuffer, then writes the sign text as attributed cells and the function text as
 * NUL-terminated strings, one page line per text line. Both expanders fill lines from index rows -
 * 1 downward. They fail, and the page is cleared, when the text overruns the lines or cells or
 * lacks its end code 13.
 */
#include "player/render/text_page.h"

#include <cstdlib>
#include <cstring>

#include "player/foundation/stream_values.h"
#include "player/foundation/streams.h"

// Every line is reset, the unused ones too, so FunctionCodes strings are NUL-terminated even where
// the expander writes no closing 0.
void EWorkBuffer::Clear() {
  for (int32_t line = 0; line < kLines; ++line) {
    for (ETextCell& cell : Cells[line]) cell = ETextCell();
    std::memset(FunctionCodes[line], 0, kFunctionCodeSize);
    Counts[line] = 0;
  }
}

EMessage::~EMessage() { std::free(block_); }

namespace {

// The composer's 0x00BBGGRR, stored little-endian, as 0x00RRGGBB.
uint32_t ReadColour(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
  // Bytes 0 and 2 swap: bytes 11 22 33 00 read as 0x00332211 and come out as 0x00112233.
  return (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | ((v >> 16) & 0xFFu);
}

}  // namespace

void EMessage::Clear() {
  std::free(block_);
  block_ = signCode_ = functionCode_ = nullptr;
  signLength_ = functionLength_ = 0;
}

// Lays out the function text first and the sign text right after it in one block; a total of 0
// allocates nothing. Callers Clear first, so the pointers start null and an empty part stays null.
bool EMessage::Allocate(int32_t functionLength, int32_t signLength) {
  const size_t n = static_cast<size_t>(functionLength) + static_cast<size_t>(signLength);
  if (n == 0) return true;
  block_ = static_cast<uint8_t*>(std::malloc(n));
  if (!block_) return false;
  if (functionLength > 0) functionCode_ = block_;
  if (signLength > 0) signCode_ = block_ + functionLength;
  return true;
}

void EMessage::LoadFromStream(TStream& stream) {
  Clear();
  int16_t first = 0;
  stream.ReadBuffer(&first, 2);
  if (first < 0) throw EReadError();
  // Both texts share one block. The second length is looked at ahead and
  // only counted in when the stream holds that text.
  int16_t second = 0;
  // The second length is peeked only when the function text and a length both fit in what is left;
  // a peeked length that is negative or longer than the rest counts as 0, so the block is not
  // sized from it.
  const int32_t left = StreamRemaining(stream);
  if (left >= first + 2) {
    stream.Seek(first, soFromCurrent);
    if (stream.Read(&second, 2) != 2 || second < 0 || second > left - first - 2) second = 0;
    // Going back by first + 2 returns to the start of the function text for the real read.
    stream.Seek(-(first + 2), soFromCurrent);
  }
  if (!Allocate(first, second)) throw EReadError();
  if (first > 0) {
    try {
      stream.ReadBuffer(functionCode_, first);
    } catch (...) {
      // On a short read, the block is freed so no half-read text stays.
      Clear();
      throw;
    }
    functionLength_ = first;
  }
  int16_t n = 0;
  stream.ReadBuffer(&n, 2);
  if (n < 0) throw EReadError();
  if (n == 0) return;
  // When the peeked length differs, the block is resized to first + n; realloc also covers a block
  // that was never allocated because both lengths were 0.
  if (n != second) {
    // Not seen ahead: the block grows for it.
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(block_, static_cast<size_t>(first) + static_cast<size_t>(n)));
    if (!grown) throw EReadError();
    block_ = grown;
    functionCode_ = first > 0 ? block_ : nullptr;
    signCode_ = block_ + first;
  }
  try {
    stream.ReadBuffer(signCode_, n);
  } catch (...) {
    // If the sign text cannot be read, the function text stays, but without a sign pointer
    // ToWorkBuffer gives an empty page.
    signCode_ = nullptr;
    throw;
  }
  signLength_ = n;
}

void EMessage::SetTexts(const uint8_t* signCode, int32_t signLength, const uint8_t* functionCode,
                        int32_t functionLength) {
  Clear();
  if (!signCode || signLength < 0) signLength = 0;
  if (!functionCode || functionLength < 0) functionLength = 0;
  // Lengths are cut to kMaxTextLength after null or negative input has been turned into 0.
  if (signLength > kMaxTextLength) signLength = kMaxTextLength;
  if (functionLength > kMaxTextLength) functionLength = kMaxTextLength;
  if (!Allocate(functionLength, signLength)) {
    Clear();
    return;
  }
  if (signLength > 0) std::memcpy(signCode_, signCode, static_cast<size_t>(signLength));
  if (functionLength > 0) std::memcpy(functionCode_, functionCode, static_cast<size_t>(functionLength));
  signLength_ = signLength;
  functionLength_ = functionLength;
}

bool EMessage::ToWorkBuffer(EWorkBuffer& page, int32_t rows) const {
  page.Clear();
  // With no sign text, the page stays empty and the call succeeds; the function text is not
  // expanded.
  if (!signCode_) return true;
  if (rows < 1 || rows > EWorkBuffer::kLines || !ExpandSignCode(page, rows) || !ExpandFunctionCode(page, rows)) {
    page.Clear();
    return false;
  }
  return true;
}

bool EMessage::ExpandSignCode(EWorkBuffer& page, int32_t rows) const {
  const uint8_t* p = signCode_;
  const uint8_t* end = signCode_ + signLength_;
  // Lines count down: with rows = 3, the first text line goes to index 2 and the third to index 0;
  // any further line makes nextCell return null.
  int32_t line = rows - 1;
  int32_t s = 0;
  uint8_t font = 1, colourCode = 200, style = 0, argument = 0, token = 0, externalFont = 0;
  // The colours start as 0xFFFFFFFF and, like externalFont, keep their values across lines; code
  // 10 resets only font, colour code, style, argument and token.
  uint32_t back = 0xFFFFFFFFu, fore = 0xFFFFFFFFu, shadow1 = 0xFFFFFFFFu, shadow2 = 0xFFFFFFFFu;

  // The next cell of the current line, or null when the page has no room.
  auto nextCell = [&]() -> ETextCell* {
    if (line < 0 || s >= EWorkBuffer::kCellsPerLine) return nullptr;
    return &page.Cells[line][s++];
  };
  // A cell with the attributes in force.
  auto writeCell = [&](uint8_t code, uint8_t colour, uint8_t fontAndToken) -> bool {
    ETextCell* cell = nextCell();
    if (!cell) return false;
    cell->Code = code;
    cell->ColourCode = colour;
    cell->FontAndToken = fontAndToken;
    cell->Argument = argument;
    cell->Style = style;
    cell->BackColour = back;
    cell->ForeColour = fore;
    // The external font is stored only while font is 0.
    cell->ExternalFont = font == 0 ? externalFont : 0;
    cell->ShadowColour1 = shadow1;
    cell->ShadowColour2 = shadow2;
    return true;
  };
  auto has = [&](int32_t n) { return end - p >= n; };

  while (p < end) {
    const uint8_t code = *p++;
    switch (code) {
      case 13:
        return true;
      case 3:
      case 4:
      case 9:
      case 17:
        if (!has(1)) return false;
        if (code == 3) font = *p;
        if (code == 4) colourCode = *p;
        if (code == 9) style = *p;
        if (code == 17) externalFont = *p;
        ++p;
        break;
      case kCellPicture: {
        if (!has(3)) return false;
        const uint8_t keep = argument;
        // A picture cell takes its colour, font-and-token and argument from its three bytes; the
        // argument in force is restored afterwards.
        argument = p[2];
        const bool ok = writeCell(kCellPicture, p[0], p[1]);
        argument = keep;
        if (!ok) return false;
        p += 3;
        break;
      }
      case kCellSpace:
      case kCellVariable:
        if (!has(1)) return false;
        argument = *p++;
        // The argument set here stays in force for the following cells until code 10; with font 1
        // and token 2, the packed byte is 1 + 32 = 33.
        if (!writeCell(code, colourCode, static_cast<uint8_t>(font + 16 * token))) return false;
        break;
      case kCellToken:
        if (!has(1)) return false;
        token = *p++;
        if (!writeCell(code, colourCode, static_cast<uint8_t>(font + 16 * token))) return false;
        break;
      case 10:
        if (line < 0) return false;
        // Counts is set only when code 10 closes a line.
        page.Counts[line] = s;
        s = 0;
        --line;
        font = 1;
        colourCode = 200;
        style = 0;
        argument = 0;
        token = 0;
        break;
      case kCellCall:
      case kCellAnimation: {
        if (!has(2)) return false;
        // The marker goes into the first cell of the top line.
        ETextCell& marker = page.Cells[rows - 1][0];
        marker = ETextCell();
        marker.Code = code;
        marker.ColourCode = p[0];
        marker.FontAndToken = p[1];
        p += 2;
        if (line < 0 || s >= EWorkBuffer::kCellsPerLine) return false;
        ++s;
        break;
      }
      case 16:
      case 18:
        if (!has(8)) return false;
        if (code == 16) {
          back = ReadColour(p);
          fore = ReadColour(p + 4);
        } else {
          shadow1 = ReadColour(p);
          shadow2 = ReadColour(p + 4);
        }
        p += 8;
        break;
      default:
        if (!writeCell(code, colourCode, static_cast<uint8_t>(font + 16 * token))) return false;
        break;
    }
  }
  // The text ended without its end code.
  return false;
}

bool EMessage::ExpandFunctionCode(EWorkBuffer& page, int32_t rows) const {
  if (!functionCode_) return true;
  int32_t line = rows - 1;
  int32_t s = 0;
  for (int32_t i = 0; i < functionLength_; ++i) {
    const uint8_t c = functionCode_[i];
    if (c == 13) return true;
    // Text beyond the last line fails, as does a line longer than 47 characters.
    if (line < 0) return false;
    if (c == 10) {
      page.FunctionCodes[line][s] = 0;
      --line;
      s = 0;
    } else {
      // Position 47 is kept for the closing NUL.
      if (s >= EWorkBuffer::kFunctionCodeSize - 1) return false;
      page.FunctionCodes[line][s++] = static_cast<char>(c);
    }
  }
  // Running out of bytes without code 13 is a failure.
  return false;
}
