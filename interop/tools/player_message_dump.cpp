// A small player-side program for the interop tests: it loads a message
// file with the player's own loader and prints the model it built, so that
// a PC-side test can compare it with the message the PC wrote.
//
//   player_message_dump <folder> <file name> <columns> <rows>
//
// The folder is the program folder (built-in fonts, "ExtFont/",
// "Animations/") and the working folder. Output, one record a line, texts
// and byte strings in hexadecimal ("-" when empty):
//   result <loader result>
//   frame <type> <sub-type> <fixed offset> <24 split bytes> <logo position>
//         <back-logo speed> <back colour> <back logo> <first> <last>
//         <sign code> <function code>
//   item <kind> <x> <y> <width> <height> <text or file> <alignment or number>
//   block <bytes of the pre-rendered picture>
//   background <font> <text> <pixel bytes> <first pixel>
//   animation <slot> <tag> <steps> <speed> <repeat> <file name>
//   backlogo <entry> <name> <type> <pictures>
//   picture <entry> <n> <width> <height> <pixels 0x00RRGGBB...>
//   extfonts <entries of the external-font list>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/foundation/file_utils.h"
#include "player/content/frame.h"
#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/foundation/player_folders.h"
#include "player/render/font.h"
#include "player/render/jbitmap.h"

namespace {

std::string Hex(const uint8_t* p, int32_t n) {
  if (!p || n <= 0) return "-";
  std::string s;
  char b[3];
  for (int32_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

std::string Hex(const AnsiString& t) { return Hex(reinterpret_cast<const uint8_t*>(t.c_str()), t.Length()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: player_message_dump <folder> <file name> <columns> <rows>\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  SetPlayerFolders(GetCurrentDir());
  SetPlayerGeometry(std::atoi(argv[3]), std::atoi(argv[4]), 8);
  // The loader's own log goes to standard error, out of the way.
  const bool font = access("FONT1.PTN", R_OK) == 0 && RebuildSignFont(GetCurrentDir(), 0);
  std::fflush(stdout);
  const int saved = dup(1);
  dup2(2, 1);
  const int32_t result = LoadMessageFile(argv[2]);
  std::fflush(stdout);
  dup2(saved, 1);
  std::printf("result %d\n", result);
  for (int32_t i = 0; i < FrameList().Count(); ++i) {
    EFrame* f = FrameList().Items(i);
    std::printf("frame %u %u %d %s %u %u %u %u %u %u %s %s\n", f->Type, f->SubType, f->FixedOffset,
                Hex(f->LineSplits, 24).c_str(), f->LogoPosition, f->BackLogoSpeed, f->BackColour, f->BackLogo,
                f->FirstPicture, f->LastPicture, Hex(f->Message->SignCode(), f->Message->SignCodeLength()).c_str(),
                Hex(f->Message->FunctionCode(), f->Message->FunctionCodeLength()).c_str());
    if (f->GraphicItems) {
      for (int32_t k = 0; k < f->GraphicItems->Count(); ++k) {
        EGraphicFrameItem* item = f->GraphicItems->Items(k);
        std::string name;
        int32_t value = 0;
        if (auto* t = dynamic_cast<GTextItem*>(item)) {
          name = Hex(t->Text);
          value = t->Alignment;
        } else if (auto* l = dynamic_cast<GLogoItem*>(item)) {
          name = Hex(l->FileName);
          value = l->PictureNumber;
        }
        std::printf("item %u %d %d %d %d %s %d\n", item->Kind, item->X, item->Y, item->Width, item->Height,
                    name.c_str(), value);
      }
      std::printf("block %d\n", f->GraphicItems->PixelBytes());
    }
    if (BFrameData* d = f->BackgroundData)
      std::printf("background %s %s %u %08X\n", Hex(d->FontName).c_str(), Hex(d->Text).c_str(), d->PixelBytes,
                  d->Pixels ? d->Pixels[0] : 0u);
  }
  for (int32_t a = 0; a < AnimList().Count(); ++a) {
    ANIMA* anim = AnimList().Items(a);
    if (anim)
      std::printf("animation %d %08X %d %d %d %s\n", a, anim->Tag, static_cast<int>(anim->Steps.size()), anim->Speed,
                  anim->RepeatCount, Hex(anim->FileName).c_str());
  }
  TBackLogoList& logos = BackLogoList();
  for (int32_t e = 0; e < logos.Count(); ++e) {
    std::printf("backlogo %d %s %u %d\n", e, Hex(logos.Name(e)).c_str(), logos.Type(e), logos.PictureCount(e));
    for (int32_t n = 0; n < logos.PictureCount(e); ++n) {
      JBitmap b;
      if (!logos.DecodePicture(e, static_cast<uint32_t>(n), b)) {
        std::printf("picture %d %d error\n", e, n);
        continue;
      }
      std::printf("picture %d %d %d %d", e, n, b.Width(), b.Height());
      for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) std::printf(" %06X", b.GetPixel(x, y) & 0xFFFFFFu);
      std::printf("\n");
    }
  }
  if (font) std::printf("extfonts %d\n", SignFont()->FontList().Count());
  return 0;
}
