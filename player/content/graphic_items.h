// The free items of a graphic frame (type 240): text items and picture
// items at their own positions, followed by the composer's picture of the
// whole frame (one byte per pixel). The player keeps the items' places and
// names; the frame shows the pre-rendered picture.
//
// Item stream (little-endian): u16 item count; per item a kind byte (0
// text, 1 picture), int16 x, y, width, height, then
//   text:    u16 length + text ending in its alignment character (29
//            centred, 30 right, 31 left), u32, u16 length + font name,
//            u16 font size, u32 colour, u8 style (all read over);
//   picture: u16 length + file name, u8 picture number;
// then u32 size of the pre-rendered block and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/foundation/ansi_string.h"

class TStream;
class JBitmap;

class EGraphicFrameItem {
 public:
  EGraphicFrameItem() = default;
  EGraphicFrameItem(const EGraphicFrameItem&) = delete;
  EGraphicFrameItem& operator=(const EGraphicFrameItem&) = delete;
  virtual ~EGraphicFrameItem() = default;

  // Kind, x, y, width and height (ReadBuffer / WriteBuffer).
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream) const;
  virtual void SetWidth(int16_t width) { Width = width; }
  virtual void SetHeight(int16_t height) { Height = height; }

  uint8_t Kind = 0;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Width = 0;
  int16_t Height = 0;
};

class GTextItem : public EGraphicFrameItem {
 public:
  static constexpr uint8_t kKind = 0;
  GTextItem() { Kind = kKind; }
  // Throws Exception "Not a GTextItem in LoadFromStream" for another kind,
  // and EReadError for an empty text (it has no alignment character).
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void SetWidth(int16_t width) override { Width = width; }
  void SetHeight(int16_t height) override { Height = height; }

  AnsiString Text;
  // 0 left, 1 centred, 2 right.
  int32_t Alignment = 0;
};

class GLogoItem : public EGraphicFrameItem {
 public:
  static constexpr uint8_t kKind = 1;
  GLogoItem() { Kind = kKind; }
  // Throws Exception "Not a GLogoItem in GLogoItem::LoadFromStream()" for
  // another kind.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;

  AnsiString FileName;
  uint8_t PictureNumber = 0;
};

class EGraphicFrameItemList {
 public:
  EGraphicFrameItemList() = default;
  EGraphicFrameItemList(const EGraphicFrameItemList&) = delete;
  EGraphicFrameItemList& operator=(const EGraphicFrameItemList&) = delete;
  ~EGraphicFrameItemList() { Clear(); }

  // Destroys every item and frees the pre-rendered block.
  void Clear();
  void Add(EGraphicFrameItem* item) { items_.push_back(item); }
  // Reads the item stream. An unknown kind byte throws Exception "Not a
  // graphic item in EGraphicFrameItemList::LoadFromStream"; a block size
  // beyond the bytes left throws EReadError.
  void LoadFromStream(TStream& stream);

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  EGraphicFrameItem* Items(int32_t n) const { return items_[static_cast<size_t>(n)]; }
  // The pre-rendered block (null when empty) and its size in bytes.
  const uint8_t* Pixels() const { return block_.empty() ? nullptr : block_.data(); }
  int32_t PixelBytes() const { return static_cast<int32_t>(block_.size()); }

 private:
  std::vector<EGraphicFrameItem*> items_;
  std::vector<uint8_t> block_;
};

// The colour of a pre-rendered block byte: 0 black, 1 red, 2 green, 3
// amber (the four item colours of the composer); other bytes black.
uint32_t GraphicBlockColour(uint8_t value);
// Copies width x height bytes of the list's block, as colours, to the start
// of the bitmap (its own width and height); a block shorter than the
// bitmap fills only as many pixels as it has bytes.
void LoadPixels(JBitmap& bitmap, const EGraphicFrameItemList& list);
