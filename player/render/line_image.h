// ELineImage: one line of the text page rendered into pictures. The player
// keeps one per page line, sized to the sign's width and the line's height;
// the frame player and the effects measure lines with it and render a run
// of a line's cells into two pictures: one with every cell, one without the
// cells marked to flash.
#pragma once

#include <cstdint>
#include <memory>

#include "player/render/jbitmap.h"

class EFont;
class EWorkBuffer;

class ELineImage {
 public:
  ELineImage(int32_t width, int32_t height, int32_t line, EWorkBuffer& page, EFont& font);
  ELineImage(const ELineImage&) = delete;
  ELineImage& operator=(const ELineImage&) = delete;

  int32_t Line() const { return line_; }
  int32_t Height() const;
  // Resizes the line (the effects lay out line groups with it); forgets
  // that a token was rendered.
  void SetHeight(int32_t height);
  // The font number of a cell whose style asks for a font chosen by the
  // line's height (0x04 or 0x08).
  int32_t AutoFont(uint8_t style) const;
  int32_t CellWidthAt(int32_t i);
  int32_t CellHeightAt(int32_t i);
  // Sum of the widths of cells from..to (to past the line's end stops at it).
  int32_t CellsWidth(int32_t from, int32_t to);
  // Cells from..to into `all` and, without the flashing cells, into
  // `steady`, aligned to the bottom on the key colour. to < from leaves both
  // pictures without surfaces.
  void RenderCells(JBitmap& all, JBitmap& steady, int32_t from, int32_t to);
  // 1 after a token cell of the line was rendered.
  bool HasToken() const { return hasToken_; }
  JBitmap& Bitmap() { return *bitmap_; }

 private:
  int32_t Count() const;
  // Cell i into the font's current cell, with its automatic font applied.
  void PrepareCell(int32_t i);

  int32_t line_;
  bool hasToken_ = false;
  std::unique_ptr<JBitmap> bitmap_;
  EWorkBuffer& page_;
  EFont& font_;
};
