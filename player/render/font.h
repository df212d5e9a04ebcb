// EFont: turns one cell of the text page into pixels with the sign's bitmap
// fonts (FONT1.PTN ... of the program folder), the message's external fonts
// and the logo table's pictures, and measures cells for layout.
//
// Font numbers 1 to 10 use slots 0 to 9. Colour flag 0 (signs of up to
// 65535 colours): FONT1.PTN to FONT5.PTN in slots 0 to 4, slots 5 to 7
// share slots 2 to 4 and are drawn at double height. Colour flag 1:
// FONT1P7.PTN and FONT2P7.PTN in slots 0 and 1, shared by slots 2 to 7.
// Always FONT9P7.PTN (the digit font) in slot 8 and FONT64.PTN in slot 9.
#pragma once

#include <cstdint>
#include <memory>

#include "player/foundation/ansi_string.h"
#include "player/render/font_list.h"
#include "player/render/text_page.h"

class JBitmap;

// Where picture cells find their pictures: the loaded message's logo table,
// which the message model installs. Without one every picture cell is an
// empty slot.
class ECellPictures {
 public:
  // The picture of a slot's entry (valid until the next call), or null for
  // an empty slot.
  virtual JBitmap* Picture(int32_t slot, int32_t entry) = 0;
  // The size that picture cell takes in a line without drawing it.
  virtual void Size(int32_t slot, int32_t entry, int32_t& width, int32_t& height) = 0;

 protected:
  ~ECellPictures() = default;
};
void SetCellPictures(ECellPictures* pictures);

class EFont {
 public:
  static constexpr int32_t kSlots = 10;

  // Loads the built-in fonts of the folder (a missing file raises the
  // stream's open error) and sets up the external-font list on
  // folder + "ExtFont/".
  EFont(const AnsiString& folder, uint8_t colourFlag);
  EFont(const EFont&) = delete;
  EFont& operator=(const EFont&) = delete;
  ~EFont();

  void LoadFonts();
  void LoadMonoFonts();
  void LoadColourFonts();
  void LoadFont9();
  void LoadFont10();

  // Renders Cell. The result belongs to the EFont (or to the logo table)
  // and stays valid until the next call; none for space, call and
  // animation cells, an empty logo slot, and when no font has glyphs.
  // Afterwards CellW and CellH hold the cell's size.
  JBitmap* DrawCell();
  // The width Cell takes in a line (0 for space, call and animation
  // cells); sets CellW and CellH.
  int32_t CellWidth();
  int32_t CellHeight();

  // The font a cell is drawn with: the external font of its number (entry
  // 0, built-in font 1, for numbers outside the list or fonts without
  // glyphs), else the built-in slot of its font number; font numbers 0 and
  // 11 to 15 and slots without glyphs use font 1.
  ExtFontItem CellFont(const ETextCell& cell) const;
  // The built-in font of a slot (0 to 9) as an item (no name).
  ExtFontItem SlotFont(int32_t slot) const;

  ExtFontManager& FontList() { return *fontList_; }
  uint8_t ColourFlag() const { return colourFlag_; }
  const AnsiString& Folder() const { return folder_; }

  // The special fields (date, time, temperature) and global variables,
  // rendered into a new bitmap that the caller deletes (none when the text
  // is empty, the variable number is 50 or more, or no font has glyphs);
  // FormatToken sets TokenText to the field's current text. Character 137
  // of a field is drawn as a degree sign.
  JBitmap* DrawToken(int32_t token);
  JBitmap* DrawVariable(int32_t number);
  void FormatToken(int32_t token);
  // Longest variable text drawn.
  static constexpr int32_t kMaxVariableDrawn = 511;

  ETextCell Cell;
  uint32_t BackColour = 0;
  uint32_t ForeColour = 255;
  int32_t CellW = 0;
  int32_t CellH = 0;
  AnsiString TokenText;

 private:
  struct FreeBytes {
    void operator()(uint8_t* p) const;
  };
  // Reads one font file into a slot that owns its data.
  void LoadSlot(int32_t slot, const char* fileName);
  void ShareSlot(int32_t slot, int32_t from);
  // The font number a cell is drawn as: its own when 1 to 10 and that slot
  // has glyphs, else 1.
  int32_t EffectiveFontNumber(const ETextCell& cell) const;
  void DrawGlyph(const ExtFontItem& font, const uint8_t* glyph);

  // Finished shadowed and outlined glyph cells, by what they are drawn
  // from (see font.cpp).
  struct EdgedCells;

  uint8_t colourFlag_;
  AnsiString folder_;
  ExtFontItem slots_[kSlots];
  std::unique_ptr<uint8_t, FreeBytes> owned_[kSlots];
  std::unique_ptr<ExtFontManager> fontList_;
  std::unique_ptr<JBitmap> cellBitmap_;
  std::unique_ptr<EdgedCells> edgedCells_;
};

// The temperature the special fields show: the sensor's value in degrees
// Celsius (25 until the sensor reports) and the offset in degrees
// Fahrenheit set by the PC.
void SetFieldTemperature(float celsius, float offsetF);

// The file names of the sign's nine built-in fonts.
extern const char* const kBuiltInFontFiles[9];
// Logs one line for each built-in font file that the folder (with its
// trailing '/') lacks or holds damaged (naming the reason); returns how
// many are missing or damaged.
int32_t ReportMissingBuiltInFonts(const AnsiString& folder);

// Rainbow colour of row i (1-based) of n rows, 0x00RRGGBB: the composer's
// gradient colour, red at the top to green at the bottom with blue after
// the sine of i / (n / 3).
uint32_t RainbowColour(int32_t i, int32_t n);
// A new bitmap one pixel wider than bitmap: its ink (every pixel that is
// not `back`) with a shadow of colour `shadow` one pixel right and down, on
// `back`. The caller deletes it.
JBitmap* MakeShadowBitmap(const JBitmap& bitmap, uint32_t back, uint32_t shadow);
// The same two pixels wider, the outline one pixel around the ink.
JBitmap* MakeOutlineBitmap(const JBitmap& bitmap, uint32_t back, uint32_t outline);
