// ELineImage: one line of the text page rendered into pictures. The player
// keeps one per page line, sized to the sign's width and the line's height;
// the frame player and the effects measure lines with it and render a run
// of a line's cells into two pictures: one with every cell, one without the
// cells marked to flash.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "player/render/jbitmap.h"
#include "player/render/text_page.h"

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
  // The same pictures without copying them where the line keeps them: the
  // line's own pictures of cells from..to, drawn again only when the
  // cells, the line's height or the fonts changed since they were drawn,
  // or, for lines that show a token, a variable or a picture (whose pixels
  // change without their cells changing), into `all` and `steady`. The
  // pointers are valid until the next render of the line.
  struct Pictures {
    const JBitmap* all;
    const JBitmap* steady;
    // Changes whenever the line's own pictures are drawn again; 0 for
    // pictures drawn into `all` and `steady`.
    uint64_t version;
  };
  Pictures RenderPictures(JBitmap& all, JBitmap& steady, int32_t from, int32_t to);
  // 1 after a token cell of the line was rendered.
  bool HasToken() const { return hasToken_; }
  // Frees the kept pictures (they are drawn again when next asked for).
  void DropKeptPictures();
  JBitmap& Bitmap() { return *bitmap_; }

 private:
  int32_t Count() const;
  // Cell i into the font's current cell, with its automatic font applied.
  void PrepareCell(int32_t i);
  // RenderCells without the kept pictures.
  void DrawCells(JBitmap& all, JBitmap& steady, int32_t from, int32_t to);
  // True when the kept pictures show cells from..to as they are now (the
  // automatic fonts applied to the page's cells first); false, with the
  // key noted, when they must be drawn again.
  bool KeptPicturesCurrent(int32_t from, int32_t to);
  // The font's working state after the last drawing of the kept pictures,
  // as a drawing leaves it.
  void RestoreFontState();
  void SaveFontState();

  int32_t line_;
  bool hasToken_ = false;
  std::unique_ptr<JBitmap> bitmap_;
  EWorkBuffer& page_;
  EFont& font_;

  // The kept pictures and what they were drawn from.
  JBitmap keptAll_, keptSteady_;
  bool keptValid_ = false;
  uint64_t keptVersion_ = 0;
  int32_t keptFrom_ = 0, keptTo_ = -1, keptHeight_ = 0;
  uint64_t keptFonts_ = 0;
  std::vector<ETextCell> keptCells_;
  ETextCell fontCell_;
  uint32_t fontBack_ = 0, fontFore_ = 0;
  int32_t fontCellW_ = 0, fontCellH_ = 0;
};
