// The player's video reader as a small command, for the tests that check
// the PC programs' video files against it:
//   player_video_probe <program folder> <video name> <frame> <pixel file>
// opens the video from the folder's "Video/" folder, renders the frame,
// prints "frames=<count> width=<w> height=<h>" and writes the frame's
// pixels (32-bit little-endian words, row after row) to the pixel file.
// Exit code 0, or 1 when the video does not open. It decodes in software,
// as the player does with the hardware path off.
#include <cstdio>
#include <cstdlib>

#include "player/content/player_folders.h"
#include "player/render/video_hardware.h"
#include "player/render/video_player.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <program folder> <video name> <frame> <pixel file>\n", argv[0]);
    return 2;
  }
  SetPlayerFolders(argv[1]);
  SetHardwareVideoDecoding(false);
  TVideoPlayer player;
  if (player.Open(argv[2]) != 0) return 1;
  JBitmap* frame = player.RenderFrame(std::atoi(argv[3]));
  std::printf("frames=%d width=%d height=%d\n", player.GetFrameCount(), frame->Width(), frame->Height());
  std::FILE* out = std::fopen(argv[4], "wb");
  if (!out) return 2;
  for (int y = 0; y < frame->Height(); ++y)
    std::fwrite(frame->ScanLine(y), 4, static_cast<size_t>(frame->Width()), out);
  std::fclose(out);
  return 0;
}
