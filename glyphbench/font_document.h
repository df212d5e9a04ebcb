#pragma once
// The font editor's document commands, apart from its window: opening and
// saving a font, taking over an imported font, and the texts and sizes in
// which the window differs from the graphic creator's.
// They work on the program-wide state (gm::GraphicData()): the glyphs are
// its frame list, the glyph size W x H is DefaultWidth x DefaultHeight,
// and the colour mode is always 2 (black and red).
//
// The window keeps to the drawing tools' rules around them: it commits the
// current tool before opening, importing or saving and attaches it to the
// current frame afterwards, and it refreshes the frame strip, the view and
// the caption.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap.h"

namespace gb {

constexpr char kFontEditorTitle[] = "Nuvix Font Editor";
constexpr char kFontEditorCaptionPrefix[] = "Nuvix Font Editor- ";
constexpr char kAboutProduct[] = "Nuvix Font Editor for XP/2000/Me/98";
constexpr char kAboutVersion[] = "Version 0.9.6   (2011.01.24)";
constexpr char kUntitled[] = "Untitled";
constexpr char kFileNotExists[] = "File not exists";
constexpr char kErrorTitle[] = "ERROR";
// The Open Font and Save Font As dialogs ("description|pattern").
constexpr char kFontFileFilter[] = "FONT files(*.PTN)|*.PTN";
constexpr char kFontFileExtension[] = "PTN";
// The stamp panel's open dialog: the stamp loader reads image files.
constexpr char kStampFileFilter[] = "Zol FIles(*.CX4, *.CX9)|*.CX4;*.CX9";

// The frame strip's cell for glyphs of W x H: the glyph size when H is 32
// or more, twice it when H is below 32 (GlyphCellScale).
void GlyphCellSize(int32_t width, int32_t height, int32_t& cellWidth, int32_t& cellHeight);
int32_t GlyphCellScale(int32_t height);

// The font's glyph size W x H (DefaultWidth x DefaultHeight) becomes the
// size of the largest glyph, so that a font file holds every glyph whole:
// resizing one glyph changes that glyph alone.
void FitGlyphSizeToGlyphs();

enum class TOpenResult { Opened, NotFound };

// Opens the font file at path: NotFound (nothing changes; the window names
// the file) when there is no such file; else the
// glyphs replace the document, the document is named path, frame 0 is
// current and the document is not modified. Read errors pass to the caller
// as LoadFontFile raises them (gb/font_file.h): a refused file, a cut-short
// one among them, leaves the document as it was.
[[nodiscard]] TOpenResult OpenFontDocument(const std::string& path);

// The font file the document was opened from when that file holds more
// glyphs than the editor reads (kMaxFontGlyphs), with the number it holds;
// "" and 0 otherwise (after another open, an import, a new start or a
// save over that file). Saving over this file would lose the glyphs after
// the 144th: the window asks first.
struct TFileWithMoreGlyphs {
    std::string path;
    int32_t glyphs = 0;
};
const TFileWithMoreGlyphs& FileWithMoreGlyphs();

// Takes over the 144 glyphs of an import: they replace the document, W x H
// become the first glyph's size, the document is "Untitled" and modified,
// frame 0 is current and every undo history is gone. Nothing changes for
// an empty list.
void TakeImportedFont(std::vector<TBitmap32> glyphs);

// The font as it stood when it was last opened, saved or started, as Save
// would write it: Undo back to it leaves the document unmodified. An
// imported font has none until it is saved.
void RememberUnchangedFont();
// True when Save would write the font remembered by RememberUnchangedFont.
bool FontUnchanged();

// True while the document is "Untitled": Save Font then asks for a path
// as Save Font As does.
bool FontNeedsPath();
// Save Font of a named document: writes the font to the document's path
// and clears the modified mark; a failed write raises the stream error and
// leaves the mark set.
void SaveFontDocument();
// Writes the document to path (its new name) and clears the modified mark.
// A failed write raises the stream error and leaves the name and the mark
// as they were.
void SaveFontDocumentAs(const std::string& path);

}  // namespace gb
