// EFrame: one frame of the message being played. The loader reads one frame
// record into it; the frame player asks it for its text, its line groups,
// its background-logo pictures and its graphic or background picture.
//
// Frame record (little-endian): u8 type, u8 sub-type, 24 line-split bytes,
// int16 fixed offset, the coded text (two int16-prefixed texts), then for
// type 240 the graphic-item stream and for type 241 the background data,
// and in version-405 files the tail: u8 logo position, u8 back-logo speed,
// u32 back colour, u16 back logo, u16 first picture, u16 last picture.
#pragma once

#include <cstdint>

#include "player/content/back_logo_list.h"
#include "player/content/graphic_items.h"
#include "player/render/text_page.h"

class TStream;
class JBitmap;

class EFrame {
 public:
  enum : uint8_t {
    kText = 226,
    kFixed = 227,
    kFixedEnd = 228,
    kAnimation = 231,
    kCall = 238,
    kGraphic = 240,
    kBackground = 241,
  };
  static constexpr int32_t kLineSplits = 24;
  static constexpr uint16_t kNoBackLogo = 0xFFFF;

  // A text frame without background logo, sized to the sign.
  EFrame();
  EFrame(const EFrame&) = delete;
  EFrame& operator=(const EFrame&) = delete;
  virtual ~EFrame();

  void SetPixelSize(int32_t width, int32_t height) {
    Width = width;
    Height = height;
  }
  // Reads one frame record; a short record throws EReadError (the tail of a
  // version-405 record excepted), an item reader its Exception.
  void LoadFromStream(TStream& stream);
  uint8_t* GetLineSplits() { return LineSplits; }
  // Sizes the bitmap to the sign and copies the graphic items' pre-rendered
  // picture into it.
  void RenderGraphicItems(JBitmap& bitmap) const;
  // Picture first + (n mod count) of the background logo, drawn over a
  // black fill (no fill before a stretched picture).
  void DrawBackLogo(JBitmap& bitmap, int32_t n);
  // 0 without background logo, else last - first + 1 (at least 1).
  int32_t BackLogoFrameCount() const;

  uint8_t Type = kText;
  uint8_t SubType = 0;
  int16_t FixedOffset = 0;
  uint8_t LogoPosition = 1;
  uint8_t BackLogoSpeed = 0;
  uint32_t BackColour = 0;
  uint16_t BackLogo = kNoBackLogo;
  uint16_t FirstPicture = 0;
  uint16_t LastPicture = 0;
  BFrameData* BackgroundData = nullptr;
  // Byte k lies between page lines k + 1 and k (line 0 the bottom line):
  // 0 the lines are split, 255 joined.
  uint8_t LineSplits[kLineSplits] = {};
  int32_t Width = 0;
  int32_t Height = 0;
  // The frame's text, held in the frame itself.
  EMessage* Message = &text_;
  // The items of a graphic frame; null for other frames.
  EGraphicFrameItemList* GraphicItems = nullptr;

 private:
  EMessage text_;
};
