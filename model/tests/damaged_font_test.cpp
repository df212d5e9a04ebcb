// Damaged .PTN files, read as the font list reads external fonts and drawn
// with every character code: refused with a stream error or drawn, never a
// read outside the glyph data.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/sign_font.h"
#include "model/tests/damaged_input.h"
#include "model/tests/logo_test_support.h"
#include "model/tests/sign_font_support.h"

namespace {

using namespace damaged_input;

class DamagedFontTest : public LogoFixture {
protected:
    void SetUp() override {
        LogoFixture::SetUp();
        ProgramData().RowHeight = 8;
        WriteTestFonts(dir);
        std::filesystem::create_directory(dir.File("ExtFont"));
        font = std::make_unique<EFont>(dir.Path(), false);
    }
    TTempFolder dir;
    std::unique_ptr<EFont> font;
};

TEST_F(DamagedFontTest, ExternalFontFilesAreReadAndDrawnWithinTheirData) {
    const Bytes valid = WritePtnFont(MakeTestFont(10, 5, 12));
    RunDamaged("pattern font", valid, [&](const Bytes& b) {
        dir.Write("ExtFont/D.PTN", b);
        font->ExtFonts().Clear();
        const int index = font->ExtFonts().AddFont("D.PTN");
        for (int code = 0; code < 256; code += 1) {
            for (uint8_t flags : {uint8_t(0), uint8_t(kFlagBold | kFlagShadow | kFlagOutline | kFlagRainbow)}) {
                ETextCell c = TestCell(static_cast<uint8_t>(code), 0, flags);
                c.extFont = static_cast<uint8_t>(index);
                font->SetCell(c);
                font->DrawCell();
                font->CellWidth();
            }
        }
        ReadPtnFont(b);
    }, StreamError, 27, 300);
}

}  // namespace
