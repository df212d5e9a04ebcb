// Bitmap font files (.PTN) and the message's external fonts.
//
// .PTN layout (little-endian): u16 format code (ignored), u16 glyph height,
// u16 glyph width, then the glyph data to the end of the file: equal slots
// of height x ceil(width / 8) bytes, the slot of character code c at
// (c - 31) x slot size; codes 31 and 32 are blank. A glyph row is
// ceil(width / 8) bytes, the leftmost pixel in bit 0x80 of its first byte.
//
// ExtFontManager keeps the external fonts a message names in its font list
// ("C:\EXTFONT.CFG" of its file container), loaded from the "ExtFont/"
// folder; fonts that the next message names again are kept, not re-read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/foundation/ansi_string.h"

class TStream;
class ExtFontManager;

struct ExtFontItem {
  AnsiString Name;
  // Glyph data (the file from byte 6); null for an entry without glyphs.
  uint8_t* GlyphData = nullptr;
  uint16_t Width = 0;
  uint16_t Height = 0;
  int16_t GlyphSize = 0;
  // Bytes of glyph data, the bound of every glyph lookup.
  int32_t DataSize = 0;

  // Reads the font file `name` of the manager's folder; a name with no file
  // behind it reads the manager's fallback font ("FONT1.PTN" of the program
  // folder) and keeps the listed name. Only the bare file name of `name` is
  // used, so a listed name never leads outside the folder. A damaged file
  // is logged with the reason and gives an entry without glyphs. Throws
  // Exception when neither file can be opened.
  static ExtFontItem Load(const ExtFontManager& manager, const AnsiString& name);

  // The glyph of a character code, or null when the code is below 31, its
  // slot lies past the glyph data, or the font has no glyphs.
  const uint8_t* Glyph(uint8_t code) const;
};

// What a font read came to: the whole font, or why not (a short text for
// the log: "is cut inside a glyph", ...).
struct [[nodiscard]] FontRead {
  bool Whole = false;
  const char* Why = "";
};

// Reads a .PTN file into item (name untouched, new glyph data allocated).
// Throws Exception when the file cannot be opened (or holds no regular
// file). A font is taken whole or not at all: a file shorter than its
// header, a height or width of 0, a height, width or glyph slot that does not
// fit a signed 16-bit number,
// data that is no whole number of slots (a file cut inside a glyph) or
// that holds no glyph after the two blank slots leaves the item without
// glyph data (size 0), and the result says why.
FontRead ReadFontFile(const AnsiString& path, ExtFontItem& item);
// The same from a stream holding the whole file.
FontRead ReadFontStream(TStream& file, ExtFontItem& item);

class ExtFontManager {
 public:
  // folder: the program folder + "ExtFont/"; defaultEntry: entry 0, built
  // from built-in font 1 (its glyph data belongs to the caller); fallback:
  // the file read for a listed font that is missing.
  ExtFontManager(const AnsiString& folder, const ExtFontItem& defaultEntry, const AnsiString& fallback);
  ExtFontManager(const ExtFontManager&) = delete;
  ExtFontManager& operator=(const ExtFontManager&) = delete;
  ~ExtFontManager();

  // Frees every entry but entry 0.
  void Clear();
  // First entry whose name equals name byte for byte; -1 when none.
  int32_t IndexOf(const AnsiString& name) const;
  // Replaces the external fonts by a message's font list: u32 count, then
  // per font a u16 length and the name. Fonts already loaded are taken
  // over, the others read; fonts no longer listed are freed. A short list
  // raises EReadError (the fonts read by then are freed, the old list
  // stays); a font file that cannot be opened raises Exception likewise.
  void LoadFromStream(TStream& stream);
  // Entry n when it has glyph data; entry 0 for an entry without glyphs and
  // for a number outside the list.
  ExtFontItem GetFont(int32_t n) const;

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const AnsiString& Folder() const { return folder_; }
  const AnsiString& Fallback() const { return fallback_; }

 private:
  std::vector<ExtFontItem> entries_;
  AnsiString folder_;
  AnsiString fallback_;
};

// A number that changes whenever glyph data is loaded, replaced or freed
// (the built-in fonts, the external fonts): pictures drawn from glyphs
// are kept only while it stays the same.
uint64_t FontDataGeneration();
void FontDataChanged();

// The sub-file names of a message (call frames). The player never fills it.
class ESubFileList {
 public:
  void Clear() { names_.clear(); }
  void Add(const AnsiString& name) { names_.push_back(name); }
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  const AnsiString& Name(int32_t i) const { return names_[static_cast<size_t>(i)]; }

 private:
  std::vector<AnsiString> names_;
};

// The process's name table: made empty at start-up (CreateSubFileList),
// emptied and freed at shut-down (FreeSubFileList); null outside that span.
ESubFileList* SubFileList();
void CreateSubFileList();
void FreeSubFileList();
