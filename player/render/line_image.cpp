#include "player/render/line_image.h"

#include <algorithm>

#include "player/render/font.h"
#include "player/render/text_page.h"

namespace {

bool UsesLineFont(const ETextCell& c) {
  return c.Code != kCellSpace && c.Code != kCellPicture && (c.Style & (kStyleLineFont1 | kStyleLineFont2));
}

void SetFontNumber(ETextCell& c, int32_t number) {
  c.FontAndToken = static_cast<uint8_t>((c.FontAndToken & 0xF0) | (number & 0x0F));
}

}  // namespace

ELineImage::ELineImage(int32_t width, int32_t height, int32_t line, EWorkBuffer& page, EFont& font)
    : line_(line), bitmap_(std::make_unique<JBitmap>()), page_(page), font_(font) {
  bitmap_->SetSize(width, height);
}

int32_t ELineImage::Height() const { return bitmap_->Height(); }

void ELineImage::SetHeight(int32_t height) {
  bitmap_->SetSize(bitmap_->Width(), height);
  hasToken_ = false;
}

int32_t ELineImage::AutoFont(uint8_t style) const {
  const int32_t h = Height();
  if (style & kStyleLineFont1) {
    if (h == 16 || h == 24) return 3;
    return h == 8 ? 1 : 6;
  }
  if (style & kStyleLineFont2) {
    switch (h) {
      case 8: return 2;
      case 16: return 4;
      case 24: return 5;
      case 32: return 7;
      case 64: return 10;
      default: return 8;
    }
  }
  return 1;
}

int32_t ELineImage::Count() const {
  if (line_ < 0 || line_ >= EWorkBuffer::kLines) return 0;
  return std::clamp(page_.Counts[line_], 0, EWorkBuffer::kCellsPerLine);
}

void ELineImage::PrepareCell(int32_t i) {
  font_.Cell = page_.Cells[line_][i];
  if (UsesLineFont(font_.Cell)) SetFontNumber(font_.Cell, AutoFont(font_.Cell.Style));
}

int32_t ELineImage::CellWidthAt(int32_t i) {
  if (i < 0 || i >= Count()) return 0;
  PrepareCell(i);
  return font_.CellWidth();
}

int32_t ELineImage::CellHeightAt(int32_t i) {
  if (i < 0 || i >= Count()) return 0;
  PrepareCell(i);
  return font_.CellHeight();
}

int32_t ELineImage::CellsWidth(int32_t from, int32_t to) {
  int32_t w = 0;
  for (int32_t i = std::max(from, 0); i <= to && i < Count(); ++i) w += CellWidthAt(i);
  return w;
}

void ELineImage::RenderCells(JBitmap& all, JBitmap& steady, int32_t from, int32_t to) {
  if (to < from) {
    all.SetSize(0, 0);
    steady.SetSize(0, 0);
    return;
  }
  to = std::min(to, Count() - 1);
  from = std::max(from, 0);
  const int32_t w = CellsWidth(from, to);
  const int32_t h = Height();
  all.SetSize(w, h);
  steady.SetSize(all.Width(), all.Height());
  all.FillRect(TRect(0, 0, all.Width(), all.Height()), kEmptyColour);
  steady.FillRect(TRect(0, 0, steady.Width(), steady.Height()), kEmptyColour);
  int32_t x = 0;
  for (int32_t i = from; i <= to && w >= 1; ++i) {
    ETextCell& pageCell = page_.Cells[line_][i];
    ETextCell cell = pageCell;
    const bool flashing = cell.Style & kStyleFlash;
    cell.Style = static_cast<uint8_t>(cell.Style & ~kStyleFlash);
    if (UsesLineFont(cell)) {
      const int32_t number = AutoFont(cell.Style);
      SetFontNumber(cell, number);
      SetFontNumber(pageCell, number);
    }
    font_.Cell = cell;
    if (cell.Code == kCellToken) hasToken_ = true;
    JBitmap* p = font_.DrawCell();
    if (p && p->Surface()) {
      p->DrawTo(all, x, h - p->Height());
      if (!flashing) p->DrawTo(steady, x, h - p->Height());
    }
    x += font_.CellWidth();
  }
}
