/*
 * Loads the sign's built-in fonts into slots 0 to 9, picks the font each text cell is drawn in,
 * and draws the cell into one reused bitmap with shadow, outline, doubled size or rainbow rows.
 * The constructor loads the slots, either the mono set or the colour set and then slots 8 and 9,
 * before it builds the external font list. DrawCell and CellWidth both read the public Cell, so
 * the caller sets it first; both write CellW and CellH and reach fonts through CellFont, which
 * falls back to font 1. Finished edged cells are cached until FontDataGeneration changes or the
 * cache fills. Picture cells come from the object installed with SetCellPictures.
 */
#include "player/render/font.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "player/foundation/file_utils.h"
#include "player/foundation/global_variables.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/render/jbitmap.h"

namespace {

// Installed during start-up by the message model (a plain pointer, set
// before any static constructor of another file can run).
ECellPictures* g_cellPictures = nullptr;

}  // namespace

// Until this is called with a non-null pointer, picture cells draw nothing and measure 0 by 0.
void SetCellPictures(ECellPictures* pictures) { g_cellPictures = pictures; }

const char* const kBuiltInFontFiles[9] = {"FONT1.PTN",   "FONT2.PTN",   "FONT3.PTN",   "FONT4.PTN", "FONT5.PTN",
                                           "FONT1P7.PTN", "FONT2P7.PTN", "FONT9P7.PTN", "FONT64.PTN"};

// Returns the count of built-in font files that are absent or that ReadFontFile does not report
// whole, logging each one; 0 means all nine are usable.
int32_t ReportMissingBuiltInFonts(const AnsiString& folder) {
  int32_t missing = 0;
  for (const char* name : kBuiltInFontFiles) {
    const AnsiString path = folder + name;
    if (!FileExists(path)) {
      LogPrintf("Font file missing: %s (the sign's built-in fonts belong in its program folder; without them it "
                "draws no text)\n",
                path.c_str());
      ++missing;
      continue;
    }
    // A damaged font is refused whole, as a missing one is.
    ExtFontItem item;
    FontRead read;
    // A thrown Exception is treated like a damaged file, so the check goes on to the next name.
    try {
      read = ReadFontFile(path, item);
    } catch (const Exception&) {
      read = FontRead{false, "cannot be opened as a file"};
    }
    // The glyph data is freed whatever the outcome: the item is only checked here and never kept.
    std::free(item.GlyphData);
    if (read.Whole) continue;
    LogPrintf("Font file damaged: %s %s (the sign does not use it until it is replaced)\n", path.c_str(), read.Why);
    ++missing;
  }
  return missing;
}

void EFont::FreeBytes::operator()(uint8_t* p) const { std::free(p); }

// A shadowed or outlined cell takes three pictures to make; the finished
// cells are kept by everything they are drawn from, for as long as the
// glyph data they were drawn from stays (FontDataGeneration).
struct EFont::EdgedCells {
  // Identifies a finished cell by the glyph's address rather than its bytes, so an entry is only
  // valid while that glyph data lives, which the generation check in DrawCell keeps true.
  struct Key {
    const uint8_t* glyph;
    uint16_t width, height;
    uint8_t style;
    bool doubleHeight;
    uint32_t back, fore, edge;
    bool operator==(const Key& o) const {
      return glyph == o.glyph && width == o.width && height == o.height && style == o.style &&
             doubleHeight == o.doubleHeight && back == o.back && fore == o.fore && edge == o.edge;
    }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      // Starts from the glyph address and folds in each other field by xor and a multiply by a
      // large odd constant; the final shift mixes high bits into the low ones.
      uint64_t h = reinterpret_cast<uintptr_t>(k.glyph);
      for (uint64_t v : {uint64_t{k.width} << 16 | k.height, uint64_t{k.style} << 1 | k.doubleHeight, uint64_t{k.back},
                         uint64_t{k.fore}, uint64_t{k.edge}})
        h = (h ^ v) * 0x100000001B3ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  // The foreground colour is kept with the picture because drawing can leave ForeColour different
  // from the cell's own, after rainbow rows or a temporary foreground.
  struct Cell {
    JBitmap picture;
    uint32_t fore = 0;
    int32_t width = 0, height = 0;
  };
  // Enough for every glyph of a few fonts in a few colours; the list
  // starts again when it is full.
  static constexpr size_t kMaxCells = 2048;
  uint64_t generation = 0;
  std::unordered_map<Key, std::unique_ptr<Cell>, Hash> cells;
};

EFont::EFont(const AnsiString& folder, uint8_t colourFlag)
    : colourFlag_(colourFlag),
      folder_(folder),
      cellBitmap_(std::make_unique<JBitmap>()),
      edgedCells_(std::make_unique<EdgedCells>()) {
  // Must run before fontList_ is built, because the list takes SlotFont(0) as its entry 0.
  LoadFonts();
  // Entry 0 of the list stands for built-in font 1.
  fontList_ = std::make_unique<ExtFontManager>(folder_ + "ExtFont/", SlotFont(0), folder_ + "FONT1.PTN");
}

EFont::~EFont() { FontDataChanged(); }

void EFont::LoadSlot(int32_t slot, const char* fileName) {
  ExtFontItem item;
  // A damaged font is refused whole: its slot has no glyphs and its cells
  // are drawn in font 1 (ReportMissingBuiltInFonts says why at start).
  static_cast<void>(ReadFontFile(folder_ + fileName, item));
  // Called before owned_ takes the new data, because the reset frees the old glyph data whose
  // address kept edged cells use as their key.
  FontDataChanged();
  owned_[slot].reset(item.GlyphData);
  slots_[slot] = item;
}

void EFont::ShareSlot(int32_t slot, int32_t from) {
  FontDataChanged();
  // Copies the item, not the bytes: both slots point at glyph data owned by slot from, which must
  // already be loaded.
  slots_[slot] = slots_[from];
}

void EFont::LoadFonts() {
  // A colourFlag_ of 1 selects the colour files for slots 0 to 7; any other value selects the mono
  // files.
  if (colourFlag_ == 1)
    LoadColourFonts();
  else
    LoadMonoFonts();
  LoadFont9();
  LoadFont10();
}

void EFont::LoadMonoFonts() {
  LoadSlot(0, "FONT1.PTN");
  LoadSlot(1, "FONT2.PTN");
  LoadSlot(2, "FONT3.PTN");
  LoadSlot(3, "FONT4.PTN");
  LoadSlot(4, "FONT5.PTN");
  ShareSlot(5, 2);
  ShareSlot(6, 3);
  ShareSlot(7, 4);
}

void EFont::LoadColourFonts() {
  LoadSlot(0, "FONT1P7.PTN");
  LoadSlot(1, "FONT2P7.PTN");
  ShareSlot(2, 0);
  ShareSlot(3, 1);
  ShareSlot(4, 1);
  ShareSlot(5, 0);
  ShareSlot(6, 1);
  ShareSlot(7, 1);
}

void EFont::LoadFont9() { LoadSlot(8, "FONT9P7.PTN"); }

void EFont::LoadFont10() { LoadSlot(9, "FONT64.PTN"); }

ExtFontItem EFont::SlotFont(int32_t slot) const {
  // An out-of-range slot gives slot 0, built-in font 1.
  if (slot < 0 || slot >= kSlots) slot = 0;
  return slots_[slot];
}

int32_t EFont::EffectiveFontNumber(const ETextCell& cell) const {
  const int32_t n = cell.FontNumber();
  // Font numbers are 1-based. A number outside 1 to kSlots, or one whose slot has no glyph data,
  // gives 1. For example, font 7 in the colour set uses slot 6, which shares slot 1's data, so the
  // result is 7.
  if (n >= 1 && n <= kSlots && slots_[n - 1].GlyphData) return n;
  return 1;
}

ExtFontItem EFont::CellFont(const ETextCell& cell) const {
  // A nonzero ExternalFont wins over the cell's font number.
  if (cell.ExternalFont != 0) return fontList_->GetFont(cell.ExternalFont);
  return slots_[EffectiveFontNumber(cell) - 1];
}

uint32_t RainbowColour(int32_t i, int32_t n) {
  // The composer's gradient: red falls and green rises in steps of 255 / n
  // from the top row down, blue follows the sine of the row's third (its
  // low byte, so negative values wrap). No rows count as one.
  if (n < 1) n = 1;
  // Example with n = 8 and i = 1: step is 31, green is 31, red is 31 × 7 = 217, third is 2 and q
  // is 0, so blue is 0 and the colour is 0xD91F00.
  const uint8_t step = static_cast<uint8_t>(255 / n);
  const uint8_t green = static_cast<uint8_t>(step * i);
  const uint8_t red = static_cast<uint8_t>(step * static_cast<uint8_t>(n - i));
  const int32_t third = n / 3;
  const int32_t q = third == 0 ? 0 : i / third;
  const uint8_t blue =
      static_cast<uint8_t>(static_cast<int32_t>(std::trunc(255.0 * std::sin(static_cast<double>(q)))) & 0xFF);
  return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

namespace {

// A copy of bitmap for keyed drawing: `back` pixels become empty; with
// silhouette set every other pixel becomes `colour`.
std::unique_ptr<JBitmap> KeyedCopy(const JBitmap& bitmap, uint32_t back, bool silhouette, uint32_t colour) {
  auto copy = std::make_unique<JBitmap>();
  copy->Assign(bitmap);
  const int32_t w = copy->Width(), h = copy->Height();
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = copy->ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      if (row[x] == back)
        row[x] = kEmptyColour;
      else if (silhouette)
        row[x] = colour;
    }
  }
  // Keyed mode, so the emptied background pixels let whatever is beneath show through when the
  // copy is drawn.
  copy->SetDrawMode(JBitmap::kKeyed);
  return copy;
}

JBitmap* MakeEdgedBitmap(const JBitmap& bitmap, uint32_t back, uint32_t colour, int32_t extra,
                         std::initializer_list<std::pair<int32_t, int32_t>> offsets) {
  std::unique_ptr<JBitmap> ink = KeyedCopy(bitmap, back, false, 0);
  std::unique_ptr<JBitmap> edge = KeyedCopy(bitmap, back, true, colour);
  JBitmap* result = new JBitmap();
  result->SetSize(bitmap.Width() + extra, bitmap.Height());
  if (result->Width() == 0) return result;
  // The silhouette is drawn at every offset first and the ink last, so the glyph stays on top of
  // its own edge.
  result->Fill(back);
  for (const auto& at : offsets) edge->DrawTo(*result, at.first, at.second);
  ink->DrawTo(*result, 0, 0);
  return result;
}

}  // namespace

// Returns a new bitmap the caller deletes. It is one column wider, room for the shadow drawn one
// pixel right and down.
JBitmap* MakeShadowBitmap(const JBitmap& bitmap, uint32_t back, uint32_t shadow) {
  return MakeEdgedBitmap(bitmap, back, shadow, 1, {{1, 1}});
}

JBitmap* MakeOutlineBitmap(const JBitmap& bitmap, uint32_t back, uint32_t outline) {
  return MakeEdgedBitmap(bitmap, back, outline, 2, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
}

void EFont::DrawGlyph(const ExtFontItem& font, const uint8_t* glyph) {
  static const uint8_t kBits[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  const int32_t w = font.Width, h = font.Height;
  // Rows are packed most significant bit first in whole bytes. With a width of 12, each row takes
  // 2 bytes and pixel 9 is bits[1] & 0x40.
  const int32_t rowBytes = (w + 7) / 8;
  uint32_t fore = ForeColour;
  for (int32_t y = 0; y < h; ++y) {
    // A rainbow cell colours row y as row y + 1 of h and leaves ForeColour at the last row's
    // colour.
    if (Cell.Style & kStyleRainbow) fore = RainbowColour(y + 1, h);
    uint32_t* row = cellBitmap_->ScanLine(y);
    if (!glyph) {
      for (int32_t x = 0; x < w; ++x) row[x] = BackColour;
      continue;
    }
    const uint8_t* bits = glyph + y * rowBytes;
    for (int32_t x = 0; x < w; ++x) row[x] = (bits[x >> 3] & kBits[x & 7]) ? fore : BackColour;
  }
  if (Cell.Style & kStyleRainbow) ForeColour = fore;
}

// Returns either cellBitmap_, which the next call overwrites, or a picture owned by the installed
// cell pictures. CellW and CellH are set in every case.
JBitmap* EFont::DrawCell() {
  switch (Cell.Code) {
    case kCellPicture: {
      JBitmap* picture = g_cellPictures ? g_cellPictures->Picture(Cell.ColourCode, Cell.FontAndToken) : nullptr;
      CellW = picture ? picture->Width() : 0;
      CellH = picture ? picture->Height() : 0;
      return picture;
    }
    case kCellSpace:
      CellW = Cell.Argument;
      CellH = CellFont(Cell).Height;
      return nullptr;
    case kCellCall:
    case kCellAnimation:
      return nullptr;
    default:
      break;
  }

  const ExtFontItem font = CellFont(Cell);
  CellW = font.Width;
  CellH = font.Height;
  if (!font.GlyphData || CellW <= 0 || CellH <= 0) {
    CellW = CellH = 0;
    return nullptr;
  }
  // External fonts count as number 0 and are never doubled in height; built-in numbers above 5
  // other than 9 and 10 are.
  const int32_t number = Cell.ExternalFont != 0 ? 0 : EffectiveFontNumber(Cell);
  const bool doubleHeight = number > 5 && number != 9 && number != 10;
  const bool edged = (Cell.Style & (kStyleShadow | kStyleOutline)) && Cell.Code != kCellToken &&
                     Cell.Code != kCellVariable;
  EdgedCells::Key key{};
  if (edged) {
    // A changed generation may mean freed glyph data behind the kept keys; a full cache is also
    // emptied whole.
    if (edgedCells_->generation != FontDataGeneration() || edgedCells_->cells.size() >= EdgedCells::kMaxCells) {
      edgedCells_->cells.clear();
      edgedCells_->generation = FontDataGeneration();
    }
    key = {font.Glyph(Cell.Code),
           font.Width,
           font.Height,
           static_cast<uint8_t>(Cell.Style & (kStyleDoubleWidth | kStyleShadow | kStyleOutline | kStyleRainbow)),
           doubleHeight,
           Cell.BackColour,
           Cell.ForeColour,
           Cell.ShadowColour2};
    auto kept = edgedCells_->cells.find(key);
    if (kept != edgedCells_->cells.end()) {
      cellBitmap_->Assign(kept->second->picture);
      BackColour = Cell.BackColour;
      ForeColour = kept->second->fore;
      CellW = kept->second->width;
      CellH = kept->second->height;
      return cellBitmap_.get();
    }
  }
  cellBitmap_->SetSize(CellW, CellH);
  if (cellBitmap_->Width() != CellW || cellBitmap_->Height() != CellH) return nullptr;

  BackColour = Cell.BackColour;
  ForeColour = Cell.ForeColour;
  bool temporaryFore = false;
  // A cell whose foreground is the key colour is drawn in a near-black colour so that its ink
  // covers the edge drawn under it. After edging, that colour is turned back into the key colour,
  // leaving the letter hollow inside its shadow or outline.
  if ((Cell.Style & (kStyleShadow | kStyleOutline)) && ForeColour == kEmptyColour) {
    ForeColour = Cell.ShadowColour2 == 1 ? 0x20202 : 0x10101;
    temporaryFore = true;
  }

  // Tokens and variables are drawn whole by their own routines: they are not scaled, edged or
  // cached.
  if (Cell.Code == kCellToken || Cell.Code == kCellVariable) {
    std::unique_ptr<JBitmap> drawn(Cell.Code == kCellToken ? DrawToken(Cell.TokenNumber())
                                                            : DrawVariable(Cell.Argument));
    if (drawn)
      cellBitmap_->Assign(*drawn);
    else
      cellBitmap_->SetSize(0, 0);
    return cellBitmap_.get();
  }

  DrawGlyph(font, font.Glyph(Cell.Code));

  const bool doubleWidth = Cell.Style & kStyleDoubleWidth;
  if (doubleWidth || doubleHeight) {
    const int32_t w = CellW * (doubleWidth ? 2 : 1), h = CellH * (doubleHeight ? 2 : 1);
    JBitmap scaled;
    scaled.SetSize(w, h);
    // The whole cell is copied into the larger rectangle, so each glyph pixel covers two columns,
    // two rows or both.
    cellBitmap_->CopyRectTo(scaled, TRect(0, 0, w, h), TRect(0, 0, CellW, CellH));
    cellBitmap_->Assign(scaled);
    CellW = w;
    CellH = h;
  }

  const auto edge = [&](JBitmap* (*make)(const JBitmap&, uint32_t, uint32_t)) {
    std::unique_ptr<JBitmap> result(make(*cellBitmap_, BackColour, Cell.ShadowColour2));
    if (temporaryFore) result->ReplaceColour(ForeColour, kEmptyColour);
    cellBitmap_->Assign(*result);
  };
  // Both styles can apply; the outline is then built around the already shadowed picture.
  if (Cell.Style & kStyleShadow) edge(MakeShadowBitmap);
  if (Cell.Style & kStyleOutline) edge(MakeOutlineBitmap);
  if (edged) {
    auto cell = std::make_unique<EdgedCells::Cell>();
    cell->picture.Assign(*cellBitmap_);
    cell->fore = ForeColour;
    cell->width = CellW;
    cell->height = CellH;
    edgedCells_->cells.emplace(key, std::move(cell));
  }
  return cellBitmap_.get();
}

// Measures without drawing. It returns 0 for spaces although CellW holds their width. Height here
// doubles only together with double width, for numbers above 5 other than 9.
int32_t EFont::CellWidth() {
  switch (Cell.Code) {
    case kCellPicture: {
      CellW = CellH = 0;
      if (g_cellPictures) g_cellPictures->Size(Cell.ColourCode, Cell.FontAndToken, CellW, CellH);
      return CellW;
    }
    case kCellSpace:
      CellW = Cell.Argument;
      CellH = CellFont(Cell).Height;
      return 0;
    case kCellCall:
    case kCellAnimation:
      return 0;
    default:
      break;
  }
  const ExtFontItem font = CellFont(Cell);
  if (!font.GlyphData) {
    CellW = CellH = 0;
    return 0;
  }
  int32_t w = font.Width, h = font.Height;
  if (Cell.Style & kStyleShadow) w += 1;
  if (Cell.Style & kStyleOutline) w += 2;
  const int32_t number = Cell.ExternalFont != 0 ? 0 : EffectiveFontNumber(Cell);
  if (Cell.Style & kStyleDoubleWidth) {
    w *= 2;
    if (number > 5 && number != 9) h *= 2;
  }
  if (Cell.Code == kCellToken) {
    FormatToken(Cell.TokenNumber());
    // The width is per character. For example, an 8-wide font and a 5-character token give 40.
    w *= TokenText.Length();
  } else if (Cell.Code == kCellVariable) {
    // A variable index at or past kGlobalVariableCount gives width 0.
    w *= Cell.Argument < kGlobalVariableCount ? GlobalVariables().Get(Cell.Argument).Text.Length() : 0;
  }
  CellW = w;
  CellH = h;
  return w;
}

int32_t EFont::CellHeight() {
  // Called for its effect of setting CellH.
  CellWidth();
  return CellH;
}
