#pragma once
// The font editor's fonts as glyph frames: glyph k of a .PTN font (the code
// 33 + k, layout in model/ptn_font.h) is frame k of the document's frame
// list, a picture of the font's glyph size W x H in the font editor's two
// colours (opaque black background, ink). The editor's fonts hold the
// codes 33 to 176; a file holds one block per frame, however many.
#include <cstdint>
#include <functional>
#include <string>

#include "graphicmaker/zol_image.h"
#include "model/ptn_font.h"

namespace gb {

// The glyph size the editor keeps (its default picture size bounds).
constexpr int32_t kMaxGlyphWidth = 600;
constexpr int32_t kMaxGlyphHeight = 400;
// Glyphs read from a file and made by an import: the codes 33 to 176.
constexpr int32_t kMaxFontGlyphs = kPtnStandardGlyphCount;

// The two colours of the editor's glyphs as pixels: opaque black, and the
// ink (palette index 1 of colour mode 2, red 0x3800FF).
constexpr uint32_t kGlyphBackground = gm::kBlack32;
uint32_t GlyphInkPixel();

// The font of the frames, in list order, at W x H. A pixel whose colour is
// nearest the palette's ink (index 1 of colour mode 2) is a set bit; a
// frame of another size is cropped or padded with background to W x H.
// Needs the program state in colour mode 2 (BuildPalettes).
TPtnFont FontFromFrames(const gm::ZolImageList& frames, int32_t width, int32_t height);

// Appends the first 144 glyphs of the font as frames of its size (ink and
// opaque black), named LOGO0001 onwards by the list's naming rule.
void AppendFontGlyphs(const TPtnFont& font, gm::ZolImageList& frames);

// Writes the document's frames (GraphicData().Images) as a font of
// DefaultWidth x DefaultHeight. The file is written whole or not at all;
// failures raise EWriteError / EFOpenError.
void SaveFontFile(const std::string& path);

// Replaces the document's frames by the glyphs of the font file and sets
// DefaultWidth and DefaultHeight from it; the old frames' undo histories go
// with them. A file that cannot be opened,
// that is shorter than its header, whose glyphs are 0 or more than 600 x
// 400 pixels, that ends before its first whole glyph, or whose last glyph
// (among the first 144) is cut short raises the error before the document
// is touched: a font is read whole or not at all. placed, when given, runs
// once the glyphs are in the document, with the number of glyphs the file
// holds (more than the document's 144 when the file has glyphs after them).
void LoadFontFile(const std::string& path, const std::function<void(int32_t fileGlyphs)>& placed = {});

// The steps of LoadFontFile. ReadEditorFont reads and checks the file
// (every refusal above); PutFontInDocument replaces the document's frames
// and glyph size by the font's; CheckWholeGlyphs raises EReadError when
// the glyph after the last whole one (among the first 144) is cut short.
[[nodiscard]] TPtnFont ReadEditorFont(const std::string& path);
void PutFontInDocument(const TPtnFont& font);
void CheckWholeGlyphs(const TPtnFont& font, const std::string& path);

}  // namespace gb
