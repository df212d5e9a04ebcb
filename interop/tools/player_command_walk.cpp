// A small player-side program for the interop tests: it walks a command
// file with the player's own reader, as the sign walks one before it stores
// or runs it, and prints what the player sees:
//
//   player_command_walk <command file>
//     "whole <records>" when every record reads whole, with the number of
//     records; "cut <record> <code>" for a record that runs past the end
//     of the file; "unknown <record> <code>" for a code that is no record
//     of a command file; "error" when the file cannot be read.
//   player_command_walk --every-cut <command file>
//     the same line for the file cut after each of its bytes, from 1 byte
//     to the whole file, one line each.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "player/foundation/streams.h"
#include "player/system/control_commands.h"
#include "player/system/stream_bytes.h"

namespace {

void PrintWalk(TMemoryStream& file) {
  file.Seek(0, soFromBeginning);
  int32_t records = 0;
  const CutRecord cut = WalkControlRecords(file, nullptr, [&records](uint8_t) {
    ++records;
    return true;
  });
  if (cut.Number > 0)
    std::printf("%s %d %d\n", cut.Unknown ? "unknown" : "cut", cut.Number, cut.Code);
  else
    std::printf("whole %d\n", records);
}

}  // namespace

int main(int argc, char** argv) {
  const bool everyCut = argc == 3 && std::strcmp(argv[1], "--every-cut") == 0;
  if (argc != 2 && !everyCut) {
    std::fprintf(stderr, "usage: player_command_walk [--every-cut] <command file>\n");
    return 2;
  }
  TMemoryStream file;
  if (!LoadFileToStream(argv[argc - 1], file)) {
    std::printf("error\n");
    return 1;
  }
  if (!everyCut) {
    PrintWalk(file);
    return 0;
  }
  const std::vector<uint8_t> bytes = StreamBytes(file);
  for (size_t length = 1; length <= bytes.size(); ++length) {
    TMemoryStream cut;
    cut.WriteBuffer(bytes.data(), static_cast<int32_t>(length));
    PrintWalk(cut);
  }
  return 0;
}
