// A small player-side program for the interop tests: it reads picture files
// and font files with the player's own code and prints what it sees, so
// that a PC-side test can compare it with what the PC programs wrote.
//
//   player_picture_dump pictures <folder> <file name> <count>
//     decodes pictures 0 .. count - 1 of the file (looked up in the folder)
//     and prints per picture "picture <n> <width> <height>" (or
//     "picture <n> error" for the error picture), then one line of
//     hexadecimal 0x00RRGGBB pixels per row.
//   player_picture_dump font <folder> <colour flag> <font number> <code>
//     draws one character cell with the built-in fonts of the folder and
//     prints "cell <width> <height>" and one row of '#' (fore colour) and
//     '.' per pixel row.
//   player_picture_dump video <program folder> <video name> <frame>
//     opens the video from the folder's "Video/" folder (decoding in
//     software, as the player does with the hardware path off), prints
//     "frames <count>", renders the frame and prints it as a picture above;
//     "frames none" when the video does not open.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player/content/logo_file.h"
#include "player/content/player_folders.h"
#include "player/content/streams.h"
#include "player/render/font.h"
#include "player/render/jbitmap.h"
#include "player/render/video_hardware.h"
#include "player/render/video_player.h"

namespace {

void PrintPicture(int n, const JBitmap* b) {
  std::printf("picture %d %d %d\n", n, b->Width(), b->Height());
  for (int32_t y = 0; y < b->Height(); ++y) {
    for (int32_t x = 0; x < b->Width(); ++x) std::printf("%s%06X", x ? " " : "", b->GetPixel(x, y) & 0xFFFFFFu);
    std::printf("\n");
  }
}

int DumpPictures(const char* folder, const char* name, int count) {
  if (chdir(folder) != 0) {
    std::perror(folder);
    return 2;
  }
  ELogoFile file(name);
  for (int n = 0; n < count; ++n) {
    JBitmap* b = file.LoadPicture(file.AddPictureByNumber(n));
    if (!b || b == ELogoFile::ErrorPicture()) {
      std::printf("picture %d error\n", n);
      continue;
    }
    PrintPicture(n, b);
  }
  return 0;
}

int DumpVideoFrame(const char* folder, const char* name, int frame) {
  SetPlayerFolders(folder);
  SetHardwareVideoDecoding(false);
  TVideoPlayer player;
  if (player.Open(name) != 0) {
    std::printf("frames none\n");
    return 1;
  }
  std::printf("frames %d\n", player.GetFrameCount());
  PrintPicture(frame, player.RenderFrame(frame));
  return 0;
}

int DumpCell(const char* folder, int colourFlag, int fontNumber, int code) {
  AnsiString path(folder);
  if (path.IsEmpty() || path[path.Length()] != '/') path += '/';
  try {
    EFont font(path, static_cast<uint8_t>(colourFlag));
    font.Cell.Code = static_cast<uint8_t>(code);
    font.Cell.FontAndToken = static_cast<uint8_t>(fontNumber);
    font.Cell.BackColour = 0;
    font.Cell.ForeColour = 0xFFFFFF;
    JBitmap* b = font.DrawCell();
    if (!b) {
      std::printf("cell none\n");
      return 0;
    }
    std::printf("cell %d %d\n", b->Width(), b->Height());
    for (int32_t y = 0; y < b->Height(); ++y) {
      for (int32_t x = 0; x < b->Width(); ++x) std::putchar(b->GetPixel(x, y) == 0xFFFFFF ? '#' : '.');
      std::putchar('\n');
    }
  } catch (const Exception& e) {
    std::printf("error %s\n", e.Message());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "pictures") == 0) return DumpPictures(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 6 && std::strcmp(argv[1], "font") == 0)
    return DumpCell(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (argc == 5 && std::strcmp(argv[1], "video") == 0) return DumpVideoFrame(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr,
               "usage: player_picture_dump pictures <folder> <file> <count>\n"
               "       player_picture_dump font <folder> <colour flag> <font number> <code>\n"
               "       player_picture_dump video <program folder> <video name> <frame>\n");
  return 2;
}
