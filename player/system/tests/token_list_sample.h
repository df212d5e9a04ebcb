// A token-list text built by hand, as the PC's scheduler writes one: the
// list "Clock" with a date/time, a text and a graphics token.
#pragma once

#include <string>

#include "player/system/tests/schedule_fixture.h"

namespace token_list_sample {

// Where the token count stands in the text.
constexpr size_t kTokenCountAt = 8 + 4 + 5 + 12;

inline ::Bytes& Common(::Bytes& b, uint8_t kind) {
  return b.U8(kind).I32(2).I32(3).I32(40).I32(16).I32(10).I32(0x00FFFFFF).U8(1).Str32("Arial");
}

inline std::string Text() {
  ::Bytes b;
  b.Raw("~~~TOKE2").Str32("Clock").I32(5).I32(160).I32(32).I32(3);
  Common(b, 0).U8(6);
  // Text "A", the character 255 in the writer's escape (255 0), then "B".
  Common(b, 1).I32(7).U8(255).U8(255).U8(2).Raw("A").U8(255).U8(0).Raw("B");
  Common(b, 2).I32(200).I32(1).Raw("BM32").I32(2).I32(1).I32(3).Raw("xyz");
  return b.str();
}

}  // namespace token_list_sample
