/*
 * Renders one page line's cells through an EFont shared with other code. Each cell is copied from
 * the page, given its height-chosen font where its style asks, made the font's current cell and
 * drawn, left to right and aligned to the bottom. Measuring also goes through the font, so
 * CellWidthAt and the related methods change the font's current cell. RenderPictures keeps one
 * pair of pictures, keyed by cell range, cells as drawn, line height and FontDataGeneration(). It
 * saves and restores the font's working state, so that a reused pair leaves the font as a fresh
 * drawing would.
 */
#include "player/render/line_image.h"

#include <algorithm>

#include "player/foundation/sign_geometry.h"
#include "player/render/font.h"
#include "player/render/text_page.h"

namespace {

bool UsesLineFont(const ETextCell& c) {
  // Spaces and pictures never take a line font, whatever their style bits.
  return c.Code != kCellSpace && c.Code != kCellPicture && (c.Style & (kStyleLineFont1 | kStyleLineFont2));
}

void SetFontNumber(ETextCell& c, int32_t number) {
  // Only the low four bits hold the font number; the high four are kept. Example: 0x35 with font 7
  // becomes 0x37.
  c.FontAndToken = static_cast<uint8_t>((c.FontAndToken & 0xF0) | (number & 0x0F));
}

bool SameCell(const ETextCell& a, const ETextCell& b) {
  return a.Code == b.Code && a.ColourCode == b.ColourCode && a.FontAndToken == b.FontAndToken &&
         a.Argument == b.Argument && a.Style == b.Style && a.BackColour == b.BackColour &&
         a.ForeColour == b.ForeColour && a.ExternalFont == b.ExternalFont && a.ShadowColour1 == b.ShadowColour1 &&
         a.ShadowColour2 == b.ShadowColour2;
}

// Cells whose pixels change while the cell stays the same: fields (the
// clock, the temperature), variables and logo pictures.
bool DrawnFromOutside(const ETextCell& c) {
  return c.Code == kCellToken || c.Code == kCellVariable || c.Code == kCellPicture;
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
  // LineFont1 is tested first, so a style with both bits uses its table. Example: height 16 gives
  // font 3, and height 12 falls to 6.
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
  // Keeps every Cells[line_][i] with i < Count() inside the page arrays.
  return std::clamp(page_.Counts[line_], 0, EWorkBuffer::kCellsPerLine);
}

void ELineImage::PrepareCell(int32_t i) {
  font_.Cell = page_.Cells[line_][i];
  if (UsesLineFont(font_.Cell)) SetFontNumber(font_.Cell, AutoFont(font_.Cell.Style));
}

int32_t ELineImage::CellWidthAt(int32_t i) {
  // An out-of-range index returns 0 and leaves the font's cell as it was.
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
  Pictures p = RenderPictures(all, steady, from, to);
  // Kept pictures are copied into the caller's bitmaps; otherwise DrawCells has already drawn into
  // them.
  if (p.all != &all) {
    all.Assign(*p.all);
    steady.Assign(*p.steady);
  }
}

ELineImage::Pictures ELineImage::RenderPictures(JBitmap& all, JBitmap& steady, int32_t from, int32_t to) {
  if (to >= from) {
    const int32_t first = std::max(from, 0), last = std::min(to, Count() - 1);
    if (KeptPicturesCurrent(first, last)) {
      RestoreFontState();
      return {&keptAll_, &keptSteady_, keptVersion_};
    }
    // Kept only while they are no larger than the sign: a long line that
    // travels through is drawn each time, as a line without width is
    // (its pictures keep the width they had).
    const int64_t w = keptValid_ ? CellsWidth(first, last) : 0;
    const PlayerGeometrySet& g = PlayerGeometry();
    // Area test in 64 bits. Example: Columns 128 and Height() 16 keep a 16-high line up to 128
    // pixels wide.
    if (w > 0 && w * Height() <= int64_t{g.Columns} * g.Height()) {
      DrawCells(keptAll_, keptSteady_, from, to);
      SaveFontState();
      // Pre-increment: kept versions start at 1, so 0 stays free for pictures drawn into the
      // caller's bitmaps.
      return {&keptAll_, &keptSteady_, ++keptVersion_};
    }
  }
  // Every path that does not keep (empty range, cells drawn from outside, too wide, zero width)
  // frees the kept pair first.
  DropKeptPictures();
  DrawCells(all, steady, from, to);
  return {&all, &steady, 0};
}

void ELineImage::DropKeptPictures() {
  keptValid_ = false;
  keptCells_.clear();
  keptAll_.SetSize(0, 0);
  keptSteady_.SetSize(0, 0);
}

bool ELineImage::KeptPicturesCurrent(int32_t from, int32_t to) {
  const bool wasValid = keptValid_;
  // Cleared first, so every early false return marks the range as not to be kept, which
  // RenderPictures reads through keptValid_.
  keptValid_ = false;
  if (to < from) return false;
  const size_t n = static_cast<size_t>(to - from + 1);
  // The size test guards the keptCells_ index below.
  bool same = wasValid && keptFrom_ == from && keptTo_ == to && keptHeight_ == Height() &&
              keptFonts_ == FontDataGeneration() && keptCells_.size() == n;
  // Compared as they are drawn: with their automatic fonts applied.
  auto drawnCell = [this](int32_t i) {
    ETextCell c = page_.Cells[line_][i];
    if (UsesLineFont(c)) SetFontNumber(c, AutoFont(c.Style));
    return c;
  };
  for (int32_t i = from; i <= to; ++i) {
    const ETextCell c = drawnCell(i);
    if (DrawnFromOutside(c)) return false;
    if (same) same = SameCell(c, keptCells_[static_cast<size_t>(i - from)]);
  }
  keptValid_ = true;
  if (same) {
    // A drawing puts the automatic fonts into the page's cells.
    for (int32_t i = from; i <= to; ++i) page_.Cells[line_][i] = drawnCell(i);
    return true;
  }
  // On a miss the new key is noted and keptValid_ stays true, which tells RenderPictures to draw
  // into the kept pair.
  keptFrom_ = from;
  keptTo_ = to;
  keptHeight_ = Height();
  keptFonts_ = FontDataGeneration();
  keptCells_.resize(n);
  for (int32_t i = from; i <= to; ++i) keptCells_[static_cast<size_t>(i - from)] = drawnCell(i);
  return false;
}

void ELineImage::SaveFontState() {
  // Called right after DrawCells, so it records the font as the last drawn cell left it.
  fontCell_ = font_.Cell;
  fontBack_ = font_.BackColour;
  fontFore_ = font_.ForeColour;
  fontCellW_ = font_.CellW;
  fontCellH_ = font_.CellH;
}

void ELineImage::RestoreFontState() {
  font_.Cell = fontCell_;
  font_.BackColour = fontBack_;
  font_.ForeColour = fontFore_;
  font_.CellW = fontCellW_;
  font_.CellH = fontCellH_;
}

void ELineImage::DrawCells(JBitmap& all, JBitmap& steady, int32_t from, int32_t to) {
  if (to < from) {
    all.SetSize(0, 0);
    steady.SetSize(0, 0);
    return;
  }
  to = std::min(to, Count() - 1);
  from = std::max(from, 0);
  const int32_t w = CellsWidth(from, to);
  const int32_t h = Height();
  // With w = 0, SetSize keeps all's earlier width; steady follows all's actual size, so the two
  // always match.
  all.SetSize(w, h);
  steady.SetSize(all.Width(), all.Height());
  // kEmptyColour is the 32-bit key colour, so pixels no cell covers count as empty in keyed
  // copies.
  all.FillRect(TRect(0, 0, all.Width(), all.Height()), kEmptyColour);
  steady.FillRect(TRect(0, 0, steady.Width(), steady.Height()), kEmptyColour);
  int32_t x = 0;
  for (int32_t i = from; i <= to && w >= 1; ++i) {
    ETextCell& pageCell = page_.Cells[line_][i];
    ETextCell cell = pageCell;
    const bool flashing = cell.Style & kStyleFlash;
    // The font draws the cell without its flash bit; the bit only decides whether the cell also
    // goes into steady.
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
      // A cell shorter than the line starts lower; a taller one starts above row 0 and is clipped
      // by the copy.
      p->DrawTo(all, x, h - p->Height());
      if (!flashing) p->DrawTo(steady, x, h - p->Height());
    }
    x += font_.CellWidth();
  }
}
