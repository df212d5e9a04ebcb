// A frame of the loaded message as the frame player sees it.
#pragma once

#include <vector>

#include "player/render/frame_player.h"

class EFrame;

class EModelFrame : public EPlayableFrame {
 public:
  explicit EModelFrame(EFrame& frame) : frame_(frame) {}
  uint8_t Type() const override;
  uint8_t SubType() const override;
  void SetSubType(uint8_t subType) override;
  int32_t FixedOffset() const override;
  uint16_t BackLogoIndex() const override;
  uint8_t BackLogoSpeed() const override;
  uint8_t LineSplit(int32_t index) const override;
  const EMessage& Text() const override;
  // The picture range fitted to the entry: a video that does not open
  // plays picture 0; an open range (0xFFFF) covers the whole entry.
  void FitBackLogoRange() override;
  int32_t BackLogoFrameCount() const override;
  void DrawBackLogo(JBitmap& dst, int32_t index) override;
  void RenderGraphicItems(JBitmap& dst) override;
  void CopyBackgroundPixels(JBitmap& dst) override;

 private:
  EFrame& frame_;
};

// The frames of the loaded message (the frame list), wrapped for the frame
// player; the wrappers live until the next call.
std::vector<EPlayableFrame*> LoadedMessageFrames();
