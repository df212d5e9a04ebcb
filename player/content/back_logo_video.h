// The player's video reader behind the back logos' video interface: a back
// logo that is a video is opened, counted and drawn by a TVideoPlayer.
#pragma once

#include <cstdint>

#include "player/content/back_logo_list.h"
#include "player/render/video_player.h"

class TBackLogoVideoPlayer : public EBackLogoVideo {
 public:
  [[nodiscard]] int32_t Open(const AnsiString& name) override { return player_.Open(name); }
  AnsiString GetFileName() const override { return player_.GetFileName(); }
  int32_t GetFrameCount() const override { return player_.GetFrameCount(); }
  JBitmap* RenderFrame(int32_t n) override { return player_.RenderFrame(n); }

  TVideoPlayer& Player() { return player_; }

 private:
  TVideoPlayer player_;
};

// Makes every new back-logo list read its videos with a TVideoPlayer, and
// gives the message's list one now. The player's frame bitmaps may lie in
// post-processor memory: call it once the post-processor is set.
void UseVideoPlayerForBackLogos();
// Back to the reader that opens no video (the message's list too): before
// the post-processor goes.
void StopVideoPlayerForBackLogos();
