/*
 * Loads one frame record and draws a frame's graphic picture or its background-logo picture into a
 * bitmap. The frame owns BackgroundData, GraphicItems and its embedded text; LoadFromStream
 * replaces them in place.
 */
#include "player/content/frame.h"

#include <cstring>

#include "player/content/message_model.h"
#include "player/foundation/stream_values.h"
#include "player/render/jbitmap.h"

EFrame::EFrame() {
  const PlayerGeometrySet& g = PlayerGeometry();
  // The frame starts out sized to the sign's current column count and pixel height.
  SetPixelSize(g.Columns, g.Height());
}

EFrame::~EFrame() {
  delete BackgroundData;
  delete GraphicItems;
}

void EFrame::LoadFromStream(TStream& stream) {
  // Type, sub-type, the line splits and the fixed offset in one read.
  uint8_t head[2 + kLineSplits + 2];
  // The 28 header bytes (2 + 24 + 2) come in one read, so a short stream fails before any field
  // changes.
  stream.ReadBuffer(head, static_cast<int32_t>(sizeof head));
  Type = head[0];
  SubType = head[1];
  std::memcpy(LineSplits, head + 2, kLineSplits);
  std::memcpy(&FixedOffset, head + 2 + kLineSplits, 2);
  Message->LoadFromStream(stream);
  // Background data from an earlier load is freed on every load, so it ends up null unless this
  // record is a background frame.
  delete BackgroundData;
  BackgroundData = nullptr;
  if (Type == kGraphic) {
    // The existing list is reused; its LoadFromStream clears the old items first.
    if (!GraphicItems) GraphicItems = new EGraphicFrameItemList();
    GraphicItems->LoadFromStream(stream);
  } else if (Type == kBackground) {
    BackgroundData = new BFrameData();
    BackgroundData->LoadFromStream(stream);
  }
  if (MessageState().Version405) {
    LogoPosition = ReadValueQuiet<uint8_t>(stream);
    BackLogoSpeed = ReadValueQuiet<uint8_t>(stream);
    BackColour = ReadValueQuiet<uint32_t>(stream);
    BackLogo = ReadValueQuiet<uint16_t>(stream);
    FirstPicture = ReadValueQuiet<uint16_t>(stream);
    LastPicture = ReadValueQuiet<uint16_t>(stream);
  }
}

void EFrame::RenderGraphicItems(JBitmap& bitmap) const {
  const PlayerGeometrySet& g = PlayerGeometry();
  bitmap.SetSize(g.Columns, g.Height());
  if (GraphicItems) LoadPixels(bitmap, *GraphicItems);
}

int32_t EFrame::BackLogoFrameCount() const {
  if (BackLogo == kNoBackLogo) return 0;
  // Example: pictures 3 to 7 give 5. If last is below first, for instance 5 and 2, the count of -2
  // is raised to 1.
  const int32_t count = static_cast<int32_t>(LastPicture) - FirstPicture + 1;
  return count > 0 ? count : 1;
}

void EFrame::DrawBackLogo(JBitmap& bitmap, int32_t n) {
  // Every draw overwrites BackColour with the clear colour, whatever the record held.
  BackColour = kClearColour;
  if (LogoPosition != 5 || BackLogo == kNoBackLogo) bitmap.Fill(kClearColour);
  if (BackLogo == kNoBackLogo) return;
  const int32_t count = BackLogoFrameCount();
  // A negative n gives a negative remainder, which is moved into range. Example: n = -1 with count
  // 5 gives k = -1, so picture first + 4 is drawn.
  const int32_t k = n % count;
  const uint32_t picture = FirstPicture + static_cast<uint32_t>(k < 0 ? k + count : k);
  BackLogoList().DrawPicture(bitmap, BackLogo, picture, LogoPosition);
}
