// A token list as the sign meets it: a whole token-list text of the PC's
// scheduler held in a play-list entry's name (or an item of a sequence
// text). The sign plays no token list, but it stores and lists the entries
// that hold one, so it reads every such text through to its end first:
//   magic "~~~TOKE2" (older "~~~TOKEN"), after "~~~TOKE2" an int32 name
//   length and the name; int32 display seconds, design width and height;
//   int32 token count, then the tokens. Each token: kind (0 date/time,
//   1 text, 2 graphics), int32 left, top, width, height, font size and
//   colour, the font style byte, an int32 font-name length and the name;
//   then 1 byte (date/time); an int32 length and that many bytes of text,
//   255 escaping the next byte (text); an int32 interval, an int32 picture
//   count and the tag "BM32" with per picture int32 width, height and
//   packed size and the packed bytes, or, without the tag, that many
//   bitmap file images (graphics).
// All integers are little-endian. Every length and count is checked against
// the bytes that follow before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TokenListHeader {
  // The list's name ("..." when it has none).
  std::string Name = "...";
  int32_t DisplaySeconds = 0;
  int32_t DesignWidth = 0;
  int32_t DesignHeight = 0;
  int32_t TokenCount = 0;
};

// True when `text` begins with a token list's magic.
bool HasTokenListMagic(const char* text, size_t n);
// Reads a whole token-list text: true when every field and token lies
// within the text and the text ends with its last token. Otherwise false,
// with what is wrong in `why` (when given); `out` (when given) holds what
// was read.
[[nodiscard]] bool ReadTokenListText(const char* text, size_t n, TokenListHeader* out = nullptr, std::string* why = nullptr);
