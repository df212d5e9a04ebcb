#include "player/system/frame_player_host.h"

#include "player/content/player_folders.h"
#include "player/content/player_utils.h"
#include "player/content/streams.h"
#include "player/render/font.h"

EFramePlayerHost::EFramePlayerHost() = default;

EFramePlayerHost::~EFramePlayerHost() {
  if (player_) player_->Stop();
  player_.reset();
}

void EFramePlayerHost::SetFrameSource(std::function<std::vector<EPlayableFrame*>()> source) {
  frames_ = std::move(source);
  if (player_) player_->SetFrameSource(frames_);
}

bool EFramePlayerHost::Prepare() {
  if (player_) return true;
  if (fontsMissing_) return false;
  try {
    font_ = std::make_unique<EFont>(PlayerFolders().ProgramFolder, colourFlag_);
  } catch (const Exception& e) {
    LogPrintf("[Fonts missing: %s] nothing can be drawn\n", e.Message());
    fontsMissing_ = true;
    return false;
  }
  player_ = std::make_unique<EFramePlayer>(page_, *font_);
  player_->SetFrameSource(frames_);
  return true;
}

void EFramePlayerHost::PlayFrames(const std::function<void()>& step) {
  stopRequested_ = false;
  if (!Prepare()) return;
  // The display's waits already run the process's step (set at its start).
  (void)step;
  player_->PlayFrames();
}

void EFramePlayerHost::Stop() {
  stopRequested_ = true;
  if (player_) player_->Stop();
}
