/*
 * Adapts the loaded EFrame objects to the frame player's EPlayableFrame interface. Each accessor
 * reads or writes the wrapped frame, and LoadedMessageFrames builds one wrapper for each non-null
 * entry in the frame list.
 */
#include "player/content/model_frame.h"

#include <memory>

#include "player/content/back_logo_list.h"
#include "player/content/frame.h"
#include "player/content/message_model.h"

uint8_t EModelFrame::Type() const { return frame_.Type; }
uint8_t EModelFrame::SubType() const { return frame_.SubType; }
void EModelFrame::SetSubType(uint8_t subType) { frame_.SubType = subType; }
int32_t EModelFrame::FixedOffset() const { return frame_.FixedOffset; }
uint16_t EModelFrame::BackLogoIndex() const { return frame_.BackLogo; }
uint8_t EModelFrame::BackLogoSpeed() const { return frame_.BackLogoSpeed; }

uint8_t EModelFrame::LineSplit(int32_t index) const {
  return index >= 0 && index < EFrame::kLineSplits ? frame_.LineSplits[index] : 0;
}

const EMessage& EModelFrame::Text() const {
  static const EMessage kEmpty;
  return frame_.Message ? *frame_.Message : kEmpty;
}

void EModelFrame::FitBackLogoRange() {
  // If the video does not open, the range becomes 0..0 and the check below returns. Otherwise,
  // with 10 pictures, First 3 and Last 0xFFFF become 3..9, and First 0xFFFF with Last 5 becomes
  // 0..5. An entry with no pictures gives 0..0.
  const int32_t entry = frame_.BackLogo;
  if (BackLogoList().OpenVideo(entry) != 0) {
    frame_.FirstPicture = 0;
    frame_.LastPicture = 0;
  }
  if (frame_.FirstPicture != 0xFFFF && frame_.LastPicture != 0xFFFF) return;
  const int32_t n = BackLogoList().FrameCount(entry);
  if (n <= 0) {
    frame_.FirstPicture = frame_.LastPicture = 0;
    return;
  }
  if (frame_.FirstPicture >= n) frame_.FirstPicture = 0;
  if (frame_.LastPicture >= n) frame_.LastPicture = static_cast<uint16_t>(n - 1);
  if (frame_.LastPicture < frame_.FirstPicture) frame_.LastPicture = frame_.FirstPicture;
}

int32_t EModelFrame::BackLogoFrameCount() const { return frame_.BackLogoFrameCount(); }
void EModelFrame::DrawBackLogo(JBitmap& dst, int32_t index) { frame_.DrawBackLogo(dst, index); }
void EModelFrame::RenderGraphicItems(JBitmap& dst) { frame_.RenderGraphicItems(dst); }

void EModelFrame::CopyBackgroundPixels(JBitmap& dst) {
  if (frame_.BackgroundData) frame_.BackgroundData->CopyPixels(dst);
}

std::vector<EPlayableFrame*> LoadedMessageFrames() {
  // The wrappers are static and cleared on each call, so pointers returned by an earlier call
  // dangle after the next one. Null frame-list entries are skipped, so positions in the result can
  // differ from frame-list indices.
  static std::vector<std::unique_ptr<EModelFrame>> wrappers;
  wrappers.clear();
  std::vector<EPlayableFrame*> frames;
  EFrameList& list = FrameList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (!list.Items(i)) continue;
    wrappers.push_back(std::make_unique<EModelFrame>(*list.Items(i)));
    frames.push_back(wrappers.back().get());
  }
  return frames;
}
