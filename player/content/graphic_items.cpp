/*
 * Reads and writes the items of a graphic frame and turns its pre-rendered block into bitmap
 * pixels. The list loader peeks at each kind byte to choose the item class, then seeks back so
 * that item reads its whole record, kind included. The list then reads the block, which LoadPixels
 * maps byte by byte through GraphicBlockColour. Text items drop their trailing alignment character
 * on load and append it again on save.
 */
#include "player/content/graphic_items.h"

#include <algorithm>

#include "player/foundation/stream_values.h"
#include "player/render/jbitmap.h"

namespace {

void WriteString16(TStream& stream, const AnsiString& text) {
  const uint16_t length = static_cast<uint16_t>(text.Length());
  stream.WriteBuffer(&length, 2);
  if (length > 0) stream.WriteBuffer(text.c_str(), length);
}

template <typename T>
void WriteValue(TStream& stream, T value) {
  // The value's bytes are written as they lie in memory.
  stream.WriteBuffer(&value, static_cast<int32_t>(sizeof value));
}

}  // namespace

void EGraphicFrameItem::LoadFromStream(TStream& stream) {
  Kind = ReadValue<uint8_t>(stream);
  X = ReadValue<int16_t>(stream);
  Y = ReadValue<int16_t>(stream);
  Width = ReadValue<int16_t>(stream);
  Height = ReadValue<int16_t>(stream);
}

void EGraphicFrameItem::SaveToStream(TStream& stream) const {
  WriteValue(stream, Kind);
  WriteValue(stream, X);
  WriteValue(stream, Y);
  WriteValue(stream, Width);
  WriteValue(stream, Height);
}

void GTextItem::LoadFromStream(TStream& stream) {
  EGraphicFrameItem::LoadFromStream(stream);
  // The kind was read by the base loader just above, so a mismatch shows only after the five base
  // fields are consumed.
  if (Kind != kKind) throw Exception("Not a GTextItem in LoadFromStream");
  Text = ReadString16(stream);
  // Every text the composer writes ends in its alignment character.
  if (Text.IsEmpty()) throw EReadError();
  // The last character decides alignment. Example: "Hi" followed by char 30 gives Alignment 2 and
  // Text "Hi". Any other last character leaves Alignment 0 and keeps the text whole.
  const char last = Text[Text.Length()];
  Alignment = 0;
  if (last == 29 || last == 30 || last == 31) {
    Alignment = last == 30 ? 2 : last == 29 ? 1 : 0;
    Text.SetLength(Text.Length() - 1);
  }
  // The font and colour fields are read only to move past them; their values are dropped.
  ReadValue<uint32_t>(stream);
  ReadString16(stream);
  ReadValue<uint16_t>(stream);
  ReadValue<uint32_t>(stream);
  ReadValue<uint8_t>(stream);
}

void GTextItem::SaveToStream(TStream& stream) const {
  EGraphicFrameItem::SaveToStream(stream);
  AnsiString text = Text;
  // This maps Alignment back to its character, and any value other than 1 or 2 writes 31. Load
  // then save round-trips the text and alignment.
  text += static_cast<char>(Alignment == 1 ? 29 : Alignment == 2 ? 30 : 31);
  WriteString16(stream, text);
  // Zeros and an empty name stand in place of the fields the loader skipped.
  WriteValue<uint32_t>(stream, 0);
  WriteString16(stream, "");
  WriteValue<uint16_t>(stream, 0);
  WriteValue<uint32_t>(stream, 0);
  WriteValue<uint8_t>(stream, 0);
}

void GLogoItem::LoadFromStream(TStream& stream) {
  EGraphicFrameItem::LoadFromStream(stream);
  if (Kind != kKind) throw Exception("Not a GLogoItem in GLogoItem::LoadFromStream()");
  FileName = ReadString16(stream);
  PictureNumber = ReadValue<uint8_t>(stream);
}

void GLogoItem::SaveToStream(TStream& stream) const {
  EGraphicFrameItem::SaveToStream(stream);
  WriteString16(stream, FileName);
  WriteValue(stream, PictureNumber);
}

void EGraphicFrameItemList::Clear() {
  // The list owns its items, so each one is deleted here.
  for (EGraphicFrameItem* item : items_) delete item;
  items_.clear();
  block_.clear();
  // shrink_to_fit releases the block's memory as well as emptying it.
  block_.shrink_to_fit();
}

void EGraphicFrameItemList::LoadFromStream(TStream& stream) {
  Clear();
  const uint16_t count = ReadValue<uint16_t>(stream);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t kind = ReadValue<uint8_t>(stream);
    EGraphicFrameItem* item;
    if (kind == GTextItem::kKind)
      item = new GTextItem();
    else if (kind == GLogoItem::kKind)
      item = new GLogoItem();
    else
      throw Exception("Not a graphic item in EGraphicFrameItemList::LoadFromStream");
    // The item is stored before it loads, so if its load throws, Clear or the destructor still
    // deletes it.
    items_.push_back(item);
    // This steps back over the kind byte so the item's own loader reads the kind again.
    stream.Seek(-1, soFromCurrent);
    item->LoadFromStream(stream);
  }
  const uint32_t size = ReadValue<uint32_t>(stream);
  // The block never asks for more memory than the stream still holds.
  if (size > static_cast<uint32_t>(StreamRemaining(stream))) throw EReadError();
  block_.resize(size);
  if (size > 0) stream.ReadBuffer(block_.data(), static_cast<int32_t>(size));
}

uint32_t GraphicBlockColour(uint8_t value) {
  static const uint32_t kColours[4] = {0x000000, 0xFF0038, 0x00B800, 0xDB9F00};
  // A byte of 4 or above gives 0.
  return value < 4 ? kColours[value] : 0;
}

void LoadPixels(JBitmap& bitmap, const EGraphicFrameItemList& list) {
  uint32_t* bits = bitmap.Bits();
  if (!bits || !list.Pixels()) return;
  // The product is taken in 64 bits so a large width times height cannot overflow. Example: a 64 ×
  // 16 bitmap with a 600-byte block sets pixels 0 to 599 and leaves the rest untouched.
  const int64_t wanted = static_cast<int64_t>(bitmap.Width()) * bitmap.Height();
  const int64_t n = std::min<int64_t>(wanted, list.PixelBytes());
  const uint8_t* block = list.Pixels();
  for (int64_t i = 0; i < n; ++i) bits[i] = GraphicBlockColour(block[i]);
}
