#include "player/system/frame_player_host.h"

#include "player/content/message_model.h"
#include "player/content/player_utils.h"
#include "player/render/jbitmap.h"
#include "player/render/model_frame.h"

EFramePlayerHost::EFramePlayerHost() {
  SetFramePresenter([](JBitmap& picture) { picture.PresentFrame(); });
}

EFramePlayerHost::~EFramePlayerHost() {
  SetFramePresenter(nullptr);
  if (player_) player_->Stop();
  player_.reset();
}

bool EFramePlayerHost::Prepare() {
  EFont* font = SignFont();
  if (!font) {
    if (!reportedNoFont_) LogPrintf("[No sign font: nothing is drawn]\n");
    reportedNoFont_ = true;
    player_.reset();
    return false;
  }
  const PlayerGeometrySet& g = PlayerGeometry();
  if (player_ && font == font_ && g.Columns == columns_ && g.Rows == rows_ && g.RowHeight == rowHeight_) return true;
  font_ = font;
  columns_ = g.Columns;
  rows_ = g.Rows;
  rowHeight_ = g.RowHeight;
  player_ = std::make_unique<EFramePlayer>(page_, *font_);
  player_->SetFrameSource(LoadedMessageFrames);
  return true;
}

void EFramePlayerHost::PlayFrames(const std::function<void()>&) {
  stopRequested_ = false;
  if (!Prepare()) return;
  player_->PlayFrames();
}

void EFramePlayerHost::Stop() {
  stopRequested_ = true;
  if (player_) player_->Stop();
}
