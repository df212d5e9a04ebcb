// The process's frame player over the message model: the text page and
// EFramePlayer, drawing with the sign font. The player is made again when
// the sign font or the sign's size has changed. Without a sign font (the
// built-in fonts are missing) nothing can be drawn and a pass plays
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/render/frame_player.h"
#include "player/render/text_page.h"

class EFont;
class AnsiString;

// Builds the sign font anew (a sign-type change). The frame player and its
// line images draw with the font, so it is never freed under a running
// pass: while the process's frame player plays, the rebuild waits for the
// end of its pass. Without a frame player the font is built at once.
void RebuildSignFontBetweenPasses(const AnsiString& folder, uint8_t colourFlag);

class EFramePlayerHost {
 public:
  // Also makes the model's presenter (used by the animation player) show
  // pictures on the display.
  EFramePlayerHost();
  ~EFramePlayerHost();

  // One pass over the loaded message; the display's waits run the
  // process's single-thread step.
  void PlayFrames(const std::function<void()>& step);
  void Stop();
  bool Running() const { return player_ && player_->Running(); }
  bool StopRequested() const { return stopRequested_; }
  // The player, once a pass has made it.
  EFramePlayer* Player() { return player_.get(); }
  // See RebuildSignFontBetweenPasses.
  void RebuildFont(const AnsiString& folder, uint8_t colourFlag);
  bool FontRebuildPending() const { return rebuildPending_; }

 private:
  [[nodiscard]] bool Prepare();
  // Drops the player (it refers to the font), builds the font and makes
  // the next load read the message again, so that its external fonts
  // reach the new font.
  void RebuildFontNow();

  EWorkBuffer page_;
  EFont* font_ = nullptr;
  int32_t columns_ = 0, rows_ = 0, rowHeight_ = 0;
  std::unique_ptr<EFramePlayer> player_;
  bool stopRequested_ = false;
  bool reportedNoFont_ = false;
  bool inPass_ = false;
  bool rebuildPending_ = false;
  std::string rebuildFolder_;
  uint8_t rebuildFlag_ = 0;
};
