// A small player-side program for the interop tests: it loads a message
// file with the player's own loader, plays it once through the player's
// frame player onto the PC's memory display, and prints the sign's face
// (the display memory, what the mirror file shows) after every function
// code, so that a PC-side test can compare it with the composer's preview.
//
//   player_effect_faces [--steps] <folder> <file name> <columns> <rows> [<row height>]
//
// The folder holds the built-in fonts and is the working folder. Time is
// the display clock only: the LED driver's frame counter moves on by one
// tick (1/60 s) each time a picture waits for it, and the wall clock stands
// still, so a run takes no real time and always gives the same faces.
// Output, one record a line:
//   result <loader result>
//   face <letter> <0, or 1 for an '&' code> <tick> <width> <height>
//        <pixels 0xRRGGBB, rows from the top>
// and with --steps, before each face, the pictures presented while its
// code ran (a picture presented several times in a row once):
//   step - 0 <tick> <width> <height> <pixels>
// and after every frame (animation frames too, which run no codes):
//   frame <frame type> <tick> <width> <height> <pixels>
// The program's own log goes to standard error.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "player/foundation/file_utils.h"
#include "player/render/present_frame.h"
#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/foundation/player_folders.h"
#include "player/hardware/hardware.h"
#include "player/render/display.h"
#include "player/render/frame_player.h"
#include "player/content/model_frame.h"
#include "player/content/render_sources.h"

namespace {

// The display clock of the run: one tick per wait for the frame counter.
// The first read of a wait starts a new refresh (row 0), the next one finds
// the gap after it.
class StepLed : public LedDriver {
 public:
  bool ReadFrameTicks(int32_t& ticks) override {
    ticks = ticks_;
    return true;
  }
  bool ReadFrameCount(int32_t& count) override {
    inGap_ = !inGap_;
    if (!inGap_) ++ticks_;
    count = inGap_ ? PcLedDriver::kGapCount : 0;
    return true;
  }
  int WatchdogEnable() override { return 0; }
  int WatchdogDisable() override { return 0; }
  int WatchdogFeed() override { return 0; }
  int DebugMode() override { return 0; }
  int ReplyNotify() override { return 0; }
  int ModemSendByte(uint8_t) override { return 0; }
  int SetBrightness(uint8_t, uint8_t) override { return 0; }
  int ReadStatus(uint8_t*) override { return 0; }
  int32_t Ticks() const { return ticks_; }

 private:
  int32_t ticks_ = 0;
  bool inGap_ = true;
};

// The sign's face: the display memory of the sign's size.
std::vector<uint32_t> Face() {
  const PixelSurface* screen = Display().Screen();
  const PlayerGeometrySet& g = PlayerGeometry();
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < g.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(screen->Row(y));
    for (int32_t x = 0; x < g.Columns; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
  }
  return pixels;
}

void PrintFace(std::FILE* out, const char* kind, uint8_t letter, bool extended, int32_t tick,
               const std::vector<uint32_t>& face) {
  const PlayerGeometrySet& g = PlayerGeometry();
  std::fprintf(out, "%s %c %d %d %d %d", kind, letter, extended ? 1 : 0, tick, g.Columns, g.Height());
  for (uint32_t p : face) std::fprintf(out, " %06X", p);
  std::fprintf(out, "\n");
}

}  // namespace

int main(int argc, char** argv) {
  InstallRenderSources();
  // Animation frames show their pictures through the presenter the daemon
  // sets up.
  SetFramePresenter([](JBitmap& picture) { picture.PresentFrame(); });
  const bool withSteps = argc > 1 && std::strcmp(argv[1], "--steps") == 0;
  if (withSteps) {
    --argc;
    ++argv;
  }
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr,
                 "usage: player_effect_faces [--steps] <folder> <file name> <columns> <rows> [<row height>]\n");
    return 2;
  }
  const int32_t columns = std::atoi(argv[3]), rows = std::atoi(argv[4]);
  const int32_t rowHeight = argc == 6 ? std::atoi(argv[5]) : 8;
  if (columns <= 0 || columns > 4096 || rows <= 0 || rows > EWorkBuffer::kLines || rowHeight <= 0 ||
      rowHeight > 64) {
    std::fprintf(stderr, "player_effect_faces: no such sign size\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  // The faces go to the real standard output, everything the player logs
  // to standard error.
  std::fflush(stdout);
  std::FILE* out = fdopen(dup(1), "w");
  dup2(2, 1);
  if (!out) return 2;

  HardwareSettings settings;
  settings.mode = HardwareSettings::Mode::Pc;
  settings.systemRoot = GetCurrentDir().c_str();
  settings.systemRootGiven = true;
  settings.pcScreenWidth = columns;
  settings.pcScreenHeight = rows * rowHeight;
  Hardware& hw = Hardware::Instance();
  hw.Configure(settings);
  // 2014-03-05 00:07:00 UTC, held still (random picks and time fields).
  hw.SetClock(std::make_shared<ManualClockSource>(int64_t{1393978020} * 1000000));
  auto led = std::make_shared<StepLed>();
  hw.SetLed(led);
  if (Display().ScreenOpen() != 0) {
    std::fprintf(stderr, "player_effect_faces: no display\n");
    return 2;
  }

  SetPlayerFolders(GetCurrentDir());
  SetPlayerGeometry(columns, rows, rowHeight);
  LinkThreadFlag = 1;  // nothing to serve between pictures
  if (access("FONT1.PTN", R_OK) != 0 || !RebuildSignFont(GetCurrentDir(), 0) || !SignFont()) {
    std::fprintf(stderr, "player_effect_faces: no sign fonts in %s\n", argv[1]);
    return 2;
  }
  const int32_t result = LoadMessageFile(argv[2]);
  std::fprintf(out, "result %d\n", result);
  if (result == 0) {
    EWorkBuffer page;
    EFramePlayer player(page, *SignFont());
    player.SetFrameSource(LoadedMessageFrames);
    std::vector<uint32_t> lastStep;
    player.SetCodeObserver([&](uint8_t letter, bool extended) {
      PrintFace(out, "face", letter, extended, led->Ticks(), Face());
      lastStep.clear();
    });
    player.SetFrameObserver([&](uint8_t type) {
      const PlayerGeometrySet& g = PlayerGeometry();
      std::fprintf(out, "frame %d %d %d %d", type, led->Ticks(), g.Columns, g.Height());
      for (uint32_t p : Face()) std::fprintf(out, " %06X", p);
      std::fprintf(out, "\n");
      lastStep.clear();
    });
    if (withSteps)
      SetPresentObserver([&](const JBitmap&, int32_t tick) {
        std::vector<uint32_t> face = Face();
        if (face == lastStep) return;
        PrintFace(out, "step", '-', false, tick, face);
        lastStep = std::move(face);
      });
    player.PlayFrames();
    SetPresentObserver(nullptr);
  }
  std::fclose(out);
  Display().ScreenClose();
  return 0;
}
