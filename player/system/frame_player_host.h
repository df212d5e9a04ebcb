// The process's frame player over the message model: the text page and
// EFramePlayer, drawing with the sign font. The player is made again when
// the sign font or the sign's size has changed. Without a sign font (the
// built-in fonts are missing) nothing can be drawn and a pass plays
// nothing.
#pragma once

#include <functional>
#include <memory>

#include "player/render/frame_player.h"
#include "player/render/text_page.h"

class EFont;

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

 private:
  bool Prepare();

  EWorkBuffer page_;
  EFont* font_ = nullptr;
  int32_t columns_ = 0, rows_ = 0, rowHeight_ = 0;
  std::unique_ptr<EFramePlayer> player_;
  bool stopRequested_ = false;
  bool reportedNoFont_ = false;
};
