/*
 * Runs one frame player at a time for the process and rebuilds it when the sign font or the sign's
 * size changes. The constructor registers the host in g_host, so a font rebuild requested during a
 * pass only records the request. PlayFrames marks the pass with inPass_ and runs any recorded
 * rebuild once the pass returns.
 */
#include "player/system/frame_player_host.h"

#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/foundation/player_utils.h"
#include "player/render/jbitmap.h"
#include "player/content/model_frame.h"

namespace {

// The process's frame player (one at a time).
EFramePlayerHost* g_host = nullptr;

}  // namespace

void RebuildSignFontBetweenPasses(const AnsiString& folder, uint8_t colourFlag) {
  if (g_host)
    g_host->RebuildFont(folder, colourFlag);
  else
    // A font that did not build is logged where it fails.
    static_cast<void>(RebuildSignFont(folder, colourFlag));
}

EFramePlayerHost::EFramePlayerHost() {
  SetFramePresenter([](JBitmap& picture) { picture.PresentFrame(); });
  g_host = this;
}

EFramePlayerHost::~EFramePlayerHost() {
  // Cleared only while it still points here, so destroying an older host leaves a newer one
  // registered.
  if (g_host == this) g_host = nullptr;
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
  // The player is reused only if the font pointer and all three geometry values are unchanged; a
  // new Rows value alone makes a new player.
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
  // While inPass_ is set, RebuildFont only records the request.
  inPass_ = true;
  player_->PlayFrames();
  inPass_ = false;
  if (rebuildPending_) RebuildFontNow();
}

void EFramePlayerHost::RebuildFont(const AnsiString& folder, uint8_t colourFlag) {
  rebuildFolder_ = folder.IsEmpty() ? std::string() : std::string(folder.c_str());
  rebuildFlag_ = colourFlag;
  rebuildPending_ = true;
  if (!inPass_) RebuildFontNow();
}

void EFramePlayerHost::RebuildFontNow() {
  rebuildPending_ = false;
  // The player is dropped before the font is rebuilt, because the player draws with that font.
  player_.reset();
  font_ = nullptr;
  // A font that did not build is logged where it fails.
  static_cast<void>(RebuildSignFont(rebuildFolder_.c_str(), rebuildFlag_));
  ForgetLoadedMessage();
}

void EFramePlayerHost::Stop() {
  stopRequested_ = true;
  if (player_) player_->Stop();
}
