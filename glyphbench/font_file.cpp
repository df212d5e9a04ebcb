/*
 * Converts between the editor's frame list and a TPtnFont, and reads and writes font files. Frames
 * go to a font by taking the low bit of each pixel code as ink. Fonts go to frames by painting ink
 * pixels in the mono palette's entry 1. LoadFontFile reads and checks a file completely before
 * PutFontInDocument replaces the document, then reports the file's glyph count to a callback.
 */
#include "glyphbench/font_file.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "glyphbench/glyph_undo.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

namespace gb {

uint32_t GlyphInkPixel() { return Color32(gm::MonoPalette()[1]); }

TPtnFont FontFromFrames(const gm::ZolImageList& frames, int32_t width, int32_t height) {
    if (width < 1 || width > kMaxGlyphWidth || height < 1 || height > kMaxGlyphHeight)
        throw EWriteError("A font's glyphs must be 1 to " + std::to_string(kMaxGlyphWidth) + " wide and 1 to " +
                          std::to_string(kMaxGlyphHeight) + " high, not " + std::to_string(width) + " x " +
                          std::to_string(height));
    // One glyph for each frame, all of size width x height.
    TPtnFont font = TPtnFont::Blank(static_cast<int16_t>(width), static_cast<int16_t>(height), frames.Count());
    for (int32_t k = 0; k < frames.Count(); ++k) {
        const gm::ZolImage& frame = *frames.Item(k);
        const std::vector<uint8_t> codes = frame.GetCodes();
        // Frames larger than the font are cut at width x height, and smaller ones leave the rest
        // of their glyph blank.
        const int32_t w = std::min(width, frame.Width()), h = std::min(height, frame.Height());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (codes[static_cast<size_t>(y) * frame.Width() + x] & 1)
                    font.SetGlyphBit(kPtnFirstGlyphCode + k, x, y, true);
    }
    return font;
}

void AppendFontGlyphs(const TPtnFont& font, gm::ZolImageList& frames) {
    const uint32_t ink = GlyphInkPixel();
    // Glyphs beyond kMaxFontGlyphs are not turned into frames.
    const int32_t count = std::min(font.GlyphCount(), kMaxFontGlyphs);
    for (int32_t k = 0; k < count; ++k) {
        auto frame = std::make_unique<gm::ZolImage>(font.width, font.height);
        TBitmap32& bitmap = frame->Bitmap();
        for (int32_t y = 0; y < font.height; ++y)
            for (int32_t x = 0; x < font.width; ++x)
                if (font.GlyphBit(kPtnFirstGlyphCode + k, x, y)) bitmap.SetPixel(x, y, ink);
        if (frames.Add(frame.get()) < 0) break;
        frame.release();
    }
}

void SaveFontFile(const std::string& path) {
    const gm::TGraphicData& data = gm::GraphicData();
    const gm::ZolImageList empty;
    SavePtnFontFile(path, FontFromFrames(data.Images ? *data.Images : empty, data.DefaultWidth, data.DefaultHeight));
}

TPtnFont ReadEditorFont(const std::string& path) {
    const std::string name = ExtractFileName(path);
    TPtnFont font = ReadPtnFont(ReadWholeFile(path), name);
    // A font too large for the editor is refused here, before anything in the document changes.
    if (font.width > kMaxGlyphWidth || font.height > kMaxGlyphHeight)
        throw EReadError(name + ": glyphs of " + std::to_string(font.width) + " x " + std::to_string(font.height) +
                         " pixels are larger than the font editor's " + std::to_string(kMaxGlyphWidth) + " x " +
                         std::to_string(kMaxGlyphHeight));
    return font;
}

void PutFontInDocument(const TPtnFont& font) {
    gm::TGraphicData& data = gm::GraphicData();
    if (!data.Images) data.Images = std::make_unique<gm::ZolImageList>();
    // Clearing the list also clears every glyph's undo history, and the new size is set before the
    // frames are appended.
    data.Images->Clear();
    GlyphHistories().Clear();
    data.DefaultWidth = font.width;
    data.DefaultHeight = font.height;
    AppendFontGlyphs(font, *data.Images);
}

void CheckWholeGlyphs(const TPtnFont& font, const std::string& path) {
    // A file whose data size is not a multiple of the glyph size ends inside a glyph: 40 bytes of
    // 16-byte glyphs leaves 8 over. This is accepted only when GlyphCount already reaches
    // kMaxFontGlyphs, because no more glyphs than that are read.
    const bool cutShort = font.data.size() % static_cast<size_t>(font.GlyphSize()) != 0;
    if (cutShort && font.GlyphCount() < kMaxFontGlyphs)
        throw EReadError(ExtractFileName(path) + ": the file ends inside glyph " +
                         std::to_string(font.GlyphCount() + 1) + "; it is no whole font, and nothing was read");
}

// Reading and checking come first, so a throw leaves the document untouched. placed receives the
// file's glyph count, which may be more than the number of frames added.
void LoadFontFile(const std::string& path, const std::function<void(int32_t fileGlyphs)>& placed) {
    const TPtnFont font = ReadEditorFont(path);
    CheckWholeGlyphs(font, path);
    PutFontInDocument(font);
    if (placed) placed(font.GlyphCount());
}

}  // namespace gb
