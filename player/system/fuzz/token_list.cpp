// Fuzz program: arbitrary bytes as a token-list text, read by the sign's
// token-list reader alone, and as the name of a play-list entry of a
// command file record, read as the command-file walk reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/foundation/streams.h"
#include "player/system/control_commands.h"
#include "player/system/token_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  TokenListHeader header;
  std::string why;
  const bool whole = ReadTokenListText(text, size, &header, &why);
  // A refusal always says why.
  if (!whole && why.empty()) __builtin_trap();
  // A command file of one play-list entry whose name is the bytes behind
  // the token list's magic.
  std::string record(1, '\x01');
  record += '\x7F';
  record += std::string(16, '\0');
  record += std::string("\x00\x00\x00\x17\x3B\x3B", 6);
  const std::string name = "~~~TOKE2" + std::string(text, size);
  const uint32_t n = static_cast<uint32_t>(name.size());
  for (int i = 0; i < 4; ++i) record += static_cast<char>(n >> (8 * i));
  record += name;
  TMemoryStream s;
  s.WriteBuffer(record.data(), static_cast<int32_t>(record.size()));
  s.Seek(0, soFromBeginning);
  (void)WalkControlRecords(s, nullptr);
  return 0;
}
