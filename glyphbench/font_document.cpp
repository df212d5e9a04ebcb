/*
 * Keeps the font editor's document state alongside the program-wide graphic data. Two file-local
 * values hold what that data lacks: g_moreGlyphs records an opened file that holds more glyphs
 * than the editor reads, and g_unchangedFont is a snapshot of the font as last opened or saved.
 * Opening, importing and saving each update both values. FontUnchanged compares the current
 * frames, converted by FontFromFrames, against the snapshot.
 */
#include "glyphbench/font_document.h"

#include <algorithm>
#include <optional>

#include "base/file_util.h"
#include "glyphbench/font_file.h"
#include "glyphbench/glyph_undo.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

namespace gb {

namespace {

TFileWithMoreGlyphs g_moreGlyphs;
// Empty after an import until the next save, so FontUnchanged reports false there.
std::optional<TPtnFont> g_unchangedFont;

// Uses an empty list when no frame list exists yet. An out-of-range glyph size throws EWriteError
// from FontFromFrames.
TPtnFont DocumentFont() {
    const gm::TGraphicData& data = gm::GraphicData();
    const gm::ZolImageList empty;
    return FontFromFrames(data.Images ? *data.Images : empty, data.DefaultWidth, data.DefaultHeight);
}

}  // namespace

const TFileWithMoreGlyphs& FileWithMoreGlyphs() { return g_moreGlyphs; }

// A glyph of 8 x 16 gets scale 2 and a 16 x 32 cell, while 32 rows or more stay at 1.
int32_t GlyphCellScale(int32_t height) { return height < 32 ? 2 : 1; }

void GlyphCellSize(int32_t width, int32_t height, int32_t& cellWidth, int32_t& cellHeight) {
    const int32_t factor = GlyphCellScale(height);
    cellWidth = width * factor;
    cellHeight = height * factor;
}

void FitGlyphSizeToGlyphs() {
    gm::TGraphicData& data = gm::GraphicData();
    // With no frames, the glyph size is left as it was.
    if (!data.Images || data.Images->Count() == 0) return;
    int32_t width = 0, height = 0;
    for (int32_t k = 0; k < data.Images->Count(); ++k) {
        width = std::max(width, data.Images->Item(k)->Width());
        height = std::max(height, data.Images->Item(k)->Height());
    }
    data.DefaultWidth = width;
    data.DefaultHeight = height;
}

TOpenResult OpenFontDocument(const std::string& path) {
    if (!FileExists(path)) return TOpenResult::NotFound;
    // A refused file, a cut-short one among them, leaves the document as
    // it was.
    LoadFontFile(path, [&path](int32_t fileGlyphs) {
        gm::TGraphicData& data = gm::GraphicData();
        data.DocumentName = path;
        data.CurrentFrameIndex = 0;
        data.ImageModified = false;
        g_moreGlyphs = fileGlyphs > kMaxFontGlyphs ? TFileWithMoreGlyphs{path, fileGlyphs} : TFileWithMoreGlyphs();
        RememberUnchangedFont();
    });
    return TOpenResult::Opened;
}

void TakeImportedFont(std::vector<TBitmap32> glyphs) {
    if (glyphs.empty()) return;
    gm::TGraphicData& data = gm::GraphicData();
    if (!data.Images) data.Images = std::make_unique<gm::ZolImageList>();
    data.Images->Clear();
    GlyphHistories().Clear();
    g_moreGlyphs = TFileWithMoreGlyphs();
    for (const TBitmap32& glyph : glyphs) {
        auto frame = std::make_unique<gm::ZolImage>(glyph);
        // Stops at the first frame the list refuses, and frees that frame.
        if (data.Images->Add(frame.get()) < 0) break;
        frame.release();
    }
    data.DefaultWidth = data.Images->Item(0)->Width();
    data.DefaultHeight = data.Images->Item(0)->Height();
    data.DocumentName = kUntitled;
    data.ImageModified = true;
    g_unchangedFont.reset();
    data.CurrentFrameIndex = 0;
}

void RememberUnchangedFont() { g_unchangedFont = DocumentFont(); }

bool FontUnchanged() {
    if (!g_unchangedFont) return false;
    const TPtnFont font = DocumentFont();
    return font.format == g_unchangedFont->format && font.width == g_unchangedFont->width &&
           font.height == g_unchangedFont->height && font.data == g_unchangedFont->data;
}

bool FontNeedsPath() { return gm::GraphicData().DocumentName == kUntitled; }

// The modified mark and snapshot change only after SaveFontFile returns, so a throwing write
// leaves them as they were.
void SaveFontDocument() {
    SaveFontFile(gm::GraphicData().DocumentName);
    gm::GraphicData().ImageModified = false;
    RememberUnchangedFont();
    // The file has just been rewritten with the editor's glyphs, so it no longer holds extra
    // glyphs.
    if (g_moreGlyphs.path == gm::GraphicData().DocumentName) g_moreGlyphs = TFileWithMoreGlyphs();
}

void SaveFontDocumentAs(const std::string& path) {
    SaveFontFile(path);
    gm::GraphicData().DocumentName = path;
    gm::GraphicData().ImageModified = false;
    RememberUnchangedFont();
    if (path == g_moreGlyphs.path) g_moreGlyphs = TFileWithMoreGlyphs();
}

}  // namespace gb
