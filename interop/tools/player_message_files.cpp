// A small player-side program for the interop tests: it reads a message
// file with the player's own code and prints what the player sees, so that
// a PC-side test can compare it with what the PC programs wrote.
//
//   player_message_files files <message file>
//     the media files the message uses, as the delete run of the schedule
//     collects them: one "file <name>" line each, or "error <text>".
//   player_message_files container <message file>
//     the message's embedded files: "item <name> <size>" per item, then
//     "extfonts <n>" with the number of external fonts the player's font
//     list reads from "C:\EXTFONT.CFG", or "extfonts none" when the message
//     holds no such list; "error <text>" when the container does not read.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/foundation/file_container.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/streams.h"
#include "player/render/font_list.h"

namespace {

int DumpFiles(const char* path) {
  std::vector<AnsiString> names;
  try {
    CollectMessageFiles(path, names);
  } catch (const Exception& e) {
    std::printf("error %s\n", e.Message());
    return 1;
  }
  for (const AnsiString& name : names) std::printf("file %s\n", name.c_str());
  return 0;
}

uint32_t U32At(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

int DumpContainer(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(bytes.size() - 4, 4, "FILE") != 0) {
    std::printf("error no container\n");
    return 1;
  }
  uint32_t offset = U32At(bytes, bytes.size() - 8);
  if (offset > bytes.size() - 8) {
    std::printf("error container offset\n");
    return 1;
  }
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data() + offset, static_cast<int32_t>(bytes.size() - 8 - offset));
  stream.Seek(0, soFromBeginning);
  TFileContainer container;
  try {
    container.LoadFromStream(stream);
  } catch (const Exception& e) {
    std::printf("error %s\n", e.Message());
    return 1;
  }
  for (int32_t i = 0; i < container.Count(); ++i)
    std::printf("item %s %d\n", container.Items(i)->Name.c_str(), container.Items(i)->Data->Size);
  if (container.IndexOf("C:\\EXTFONT.CFG") < 0) {
    std::printf("extfonts none\n");
    return 0;
  }
  TMemoryStream* list = container.GetStream("C:\\EXTFONT.CFG");
  ExtFontManager fonts("ExtFont/", ExtFontItem(), "FONT1.PTN");
  try {
    fonts.LoadFromStream(*list);
  } catch (...) {
    std::printf("error font list\n");
    return 1;
  }
  container.ReleaseStream(list);
  std::printf("extfonts %d\n", fonts.Count() - 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "files") == 0) return DumpFiles(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "container") == 0) return DumpContainer(argv[2]);
  std::fprintf(stderr,
               "usage: player_message_files files <message file>\n"
               "       player_message_files container <message file>\n");
  return 2;
}
