// Fuzz program: .PTN font files as anyone may hand them over, read by the
// font editor into its glyph frames and by the composer's font reader.
// The input is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/report.h"
#include "glyphbench/font_file.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "model/ptn_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
        gm::GraphicData().ColorMode = gm::kModeMono;
        gm::BuildPalettes();
        gm::GraphicData().Undo.reset();
        return true;
    }();
    (void)ready;
    FILE* f = std::fopen("in.PTN", "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    try {
        gb::LoadFontFile("in.PTN");
    } catch (const Exception&) {
    }
    try {
        const TPtnFont font = ReadPtnFont(std::vector<uint8_t>(data, data + size));
        for (int32_t code = 0; code < 256; ++code) {
            font.Glyph(code);
            font.GlyphBit(code, font.width - 1, font.height - 1);
        }
    } catch (const Exception&) {
    }
    gm::GraphicData().Images->Clear();
    gm::GraphicData().CurrentFrameIndex = 0;
    return 0;
}
