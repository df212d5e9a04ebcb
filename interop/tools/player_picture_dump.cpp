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
//   player_picture_dump line <font folder> <rows> <line height> <hex>
//     expands the coded text (hexadecimal bytes of the sign code text) into
//     the text page of a sign of that many rows, renders every line with
//     the player's line images of that height and prints per line
//     "line <n> <width> <height>" and one row of '#' (a lit pixel: neither
//     empty nor the black background) and '.' per pixel row; "error" when
//     the text does not expand.
//   player_picture_dump video <program folder> <video name> <frame>
//     opens the video from the folder's "Video/" folder (decoding in
//     software, as the player does with the hardware path off), prints
//     "frames <count>", renders the frame and prints it as a picture above;
//     "frames none" when the video does not open.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player/content/logo_file.h"
#include "player/content/render_sources.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/streams.h"
#include "player/render/font.h"
#include "player/render/font_list.h"
#include "player/render/jbitmap.h"
#include "player/render/line_image.h"
#include "player/render/pixel_surface.h"
#include "player/render/text_page.h"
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

// Reads one font file as the sign reads a font: "whole <width> <height>
// <glyph bytes>" or "damaged <why>".
int DumpFontFile(const char* path) {
  ExtFontItem item;
  try {
    const FontRead read = ReadFontFile(AnsiString(path), item);
    if (read.Whole)
      std::printf("whole %u %u %d\n", unsigned(item.Width), unsigned(item.Height), int(item.DataSize));
    else
      std::printf("damaged %s\n", read.Why);
  } catch (const Exception& e) {
    std::printf("damaged %s\n", e.Message());
  }
  std::free(item.GlyphData);
  return 0;
}

int DumpLines(const char* folder, int rows, int height, const char* hex) {
  std::vector<uint8_t> code;
  for (const char* p = hex; p[0] && p[1]; p += 2)
    code.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
  // Every line without effects: an empty function-code string per line.
  std::vector<uint8_t> functions(static_cast<size_t>(rows), 10);
  functions.push_back(13);
  AnsiString path(folder);
  if (path.IsEmpty() || path[path.Length()] != '/') path += '/';
  try {
    EFont font(path, 0);
    EMessage message;
    message.SetTexts(code.data(), static_cast<int32_t>(code.size()), functions.data(),
                     static_cast<int32_t>(functions.size()));
    EWorkBuffer page;
    if (!message.ToWorkBuffer(page, rows)) {
      std::printf("error\n");
      return 1;
    }
    for (int32_t line = 0; line < rows; ++line) {
      ELineImage image(EWorkBuffer::kCellsPerLine * 16, height, line, page, font);
      JBitmap all, steady;
      image.RenderCells(all, steady, 0, page.Counts[line] - 1);
      const int32_t w = all.Surface() ? all.Width() : 0;
      const int32_t h = all.Surface() ? all.Height() : 0;
      std::printf("line %d %d %d\n", line, w, h);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t c = all.GetPixel(x, y) & 0xFFFFFFu;
          std::putchar(c != kEmptyColour && c != 0 ? '#' : '.');
        }
        std::putchar('\n');
      }
    }
  } catch (const Exception& e) {
    std::printf("error %s\n", e.Message());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  InstallRenderSources();
  if (argc == 5 && std::strcmp(argv[1], "pictures") == 0) return DumpPictures(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 6 && std::strcmp(argv[1], "font") == 0)
    return DumpCell(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (argc == 3 && std::strcmp(argv[1], "fontfile") == 0) return DumpFontFile(argv[2]);
  if (argc == 6 && std::strcmp(argv[1], "line") == 0)
    return DumpLines(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  if (argc == 5 && std::strcmp(argv[1], "video") == 0) return DumpVideoFrame(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr,
               "usage: player_picture_dump pictures <folder> <file> <count>\n"
               "       player_picture_dump font <folder> <colour flag> <font number> <code>\n"
               "       player_picture_dump fontfile <font file>\n"
               "       player_picture_dump line <font folder> <rows> <line height> <hex>\n"
               "       player_picture_dump video <program folder> <video name> <frame>\n");
  return 2;
}
