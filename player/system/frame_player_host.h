// The process's frame player: the text page, the font and EFramePlayer,
// made when the first pass starts (the sign's size and the program folder
// are known by then). Without the built-in fonts nothing can be drawn: the
// pass says so once and plays nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "player/render/frame_player.h"
#include "player/render/text_page.h"

class EFont;

class EFramePlayerHost {
 public:
  EFramePlayerHost();
  ~EFramePlayerHost();

  // The frames of the loaded message.
  void SetColourFlag(uint8_t flag) { colourFlag_ = flag; }
  void SetFrameSource(std::function<std::vector<EPlayableFrame*>()> source);
  // One pass over the loaded message; the display's waits run `step`.
  void PlayFrames(const std::function<void()>& step);
  void Stop();
  bool Running() const { return player_ && player_->Running(); }
  bool StopRequested() const { return stopRequested_; }
  // The player, once a pass has made it.
  EFramePlayer* Player() { return player_.get(); }

 private:
  bool Prepare();

  EWorkBuffer page_;
  std::unique_ptr<EFont> font_;
  std::unique_ptr<EFramePlayer> player_;
  std::function<std::vector<EPlayableFrame*>()> frames_;
  bool stopRequested_ = false;
  bool fontsMissing_ = false;
  uint8_t colourFlag_ = 0;
};
