// Animation frames and the special letters: '<' travels the picture in
// and straight out again, 'Q' and 'q' pan over a line taller than its area.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "player/foundation/sign_geometry.h"
#include "player/render/frame_player.h"
#include "player/render/pixel_surface.h"

namespace {

// Installed during start-up by the message model (a plain pointer, set
// before any static constructor of another file can run).
EAnimationSource* g_animationSource = nullptr;

}  // namespace

void SetAnimationSource(EAnimationSource* source) { g_animationSource = source; }

void EFramePlayer::PlayAnimation() {
  // The slot is the operand of the animation marker in the top line.
  const int32_t slot = page_.Cells[PlayerGeometry().Rows - 1][0].ColourCode;
  if (stop_) return;
  // An empty slot shows nothing; the pass goes on with the next frame.
  std::unique_ptr<EPlayableAnimation> animation = g_animationSource ? g_animationSource->Animation(slot) : nullptr;
  if (!animation) return;
  // The animation plays over the picture the sign shows: the effect screen
  // composed over the background layer (so that empty pixels show as
  // such, not in the key colour).
  effectScreen_.SetDrawMode(JBitmap::kKeyed);
  MaterializeLayer();
  effectScreen_.DrawTo(backgroundScreen_, 0, 0);
  const auto stopRequested = [this] { return stop_.load(); };
  for (int32_t i = 0; i < animation->RepeatCount(); ++i) {
    if (stop_) return;
    const bool last = i == animation->RepeatCount() - 1;
    if (!animation->PlayOnce(backgroundScreen_, stopRequested, last)) return;
    if (last) {
      // The last picture stays on the effect screen.
      backgroundScreen_.SetDrawMode(JBitmap::kPlain);
      backgroundScreen_.DrawTo(effectScreen_, 0, 0);
    }
  }
  // The frame stays for the hold time; nothing is presented meanwhile.
  if (animation->HoldTime() > 0) WaitEmpty(static_cast<int64_t>(animation->HoldTime()) * 1000);
}

void EFramePlayer::TravelThrough(int32_t speed) {
  const int32_t w = areaWidth_;
  const int32_t pw = AreaPicture().Width();
  JBitmap a, b;
  MakeTravelStrips(a, b, pw > w ? w : w + (w - pw) / 2, true);
  // The window runs on until it shows only the strip's empty right part
  // (a window past the strip's edge copies only the part inside it).
  const int32_t end = pw > w ? w + pw : 2 * w;
  for (int32_t v = 0; v <= end;) {
    ShowTravelWindow(a, b, v);
    if (stop_) break;
    if (StepDue(speed)) ++v;
  }
}

void EFramePlayer::RenderTallLine() {
  ELineImage& image = *lines_[static_cast<size_t>(codeLine_)];
  const int32_t count = page_.Counts[codeLine_];
  int32_t tallest = 0;
  for (int32_t i = 0; i < count; ++i) tallest = std::max(tallest, image.CellHeightAt(i));
  if (tallest > 0) image.SetHeight(tallest);
  image.RenderCells(full_, steady_, 0, count - 1);
}

void EFramePlayer::PanDown(int32_t speed) {
  if (frame_->Type() == kFrameText) RenderTallLine();
  ScrollUp(speed);
}

void EFramePlayer::PanUp(int32_t speed) {
  if (frame_->Type() == kFrameText) RenderTallLine();
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t ph = AreaPicture().Height();
  JBitmap strip;
  NewWorkPicture(strip, w, ph + h);
  // The first window shows the picture's bottom rows; the picture then
  // moves down and leaves the area at the bottom.
  for (int32_t y = ph; y >= 0;) {
    PlaceInto(strip, AreaPicture(), h);
    BackLogoStep();
    CopyRectToScreen(strip, areaRect_, TRect(0, y, w, y + h));
    ShowScreen(0);
    if (stop_) break;
    if (StepDue(speed)) --y;
  }
}
