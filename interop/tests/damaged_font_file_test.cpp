// The damage forms of a sign font file, read by the PC (the font reader
// the composer draws the sign's fonts with, and the font editor) and by the
// player's own font reader (player_picture_dump fontfile): the sign and the
// PC take or refuse the same bytes, so that the PC never shows a font the
// sign does not draw, nor refuses one it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "glyphbench/font_file.h"
#include "interop/tests/mono_palette_fixture.h"
#include "interop/tests/pc_side.h"
#include "model/ptn_font.h"
#include "model/tests/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ValidFont() {
    TPtnFont font = TPtnFont::Blank(9, 16);
    for (int32_t k = 0; k < font.GlyphCount(); ++k)
        for (int32_t i = 0; i < 9; ++i) font.SetGlyphBit(kPtnFirstGlyphCode + k, i, (k + i) % 16, true);
    return WritePtnFont(font);
}

Bytes Cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

Bytes WithU16(Bytes b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A header of width x height and `slots` whole slots of glyph data.
Bytes Header(uint16_t width, uint16_t height, size_t slots) {
    Bytes b = WithU16(WithU16(Bytes(6, 0), 2, height), 4, width);
    b.resize(6 + slots * height * ((width + 7u) / 8u), 0x5A);
    return b;
}

struct Form {
    const char* name;
    Bytes bytes;
    bool taken;         // what both sides do with it
    bool editorReads;   // false: beyond the editor's own glyph limits, not tried there
};

class DamagedFontFileTest : public interop_test::MonoPaletteFixture {
 protected:
  TTempFolder folder_;
};

TEST_F(DamagedFontFileTest, ThePcAndTheSignTakeOrRefuseTheSameBytes) {
    const Bytes valid = ValidFont();
    const size_t glyphBytes = 16 * 2;
    const std::vector<Form> forms = {
        {"whole", valid, true, true},
        {"cut at 0", Cut(valid, 0), false, true},
        {"cut at 1 byte", Cut(valid, 1), false, true},
        {"cut after the header", Cut(valid, 6), false, true},
        {"cut at half", Cut(valid, valid.size() / 2), false, true},
        {"cut inside the last glyph", Cut(valid, valid.size() - glyphBytes / 2), false, true},
        {"cut after the last whole glyph", Cut(valid, valid.size() - glyphBytes), true, true},
        {"height larger than the data", WithU16(valid, 2, 4000), false, true},
        {"height of 0", WithU16(valid, 2, 0), false, true},
        {"width larger than 16 signed bits", Header(40000, 1, 4), false, false},
        {"height larger than 16 signed bits", Header(8, 40000, 0) /* header only */, false, false},
        {"a text file's bytes", Text("[Setup]\r\nWidth=64\r\nHeight=16\r\nName=Hall sign\r\n"), false, true},
        {"a picture file's bytes", [] {
             Bytes b = Text("BM");
             b.resize(70, 0x11);
             return b;
         }(),
         false, true},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string path = folder_.File("D.PTN");
        folder_.Write("D.PTN", form.bytes);

        bool pcTakes = true;
        try {
            static_cast<void>(ReadSignFont(form.bytes, "D.PTN"));
        } catch (const EReadError&) {
            pcTakes = false;
        }
        const std::string player =
            interop_test::RunCommand(std::string(PLAYER_PICTURE_DUMP) + " fontfile " + path);
        const bool signTakes = player.rfind("whole ", 0) == 0;
        ASSERT_TRUE(signTakes || player.rfind("damaged ", 0) == 0) << player;

        EXPECT_EQ(pcTakes, form.taken);
        EXPECT_EQ(signTakes, form.taken) << player;
        if (!form.editorReads) continue;
        bool editorTakes = true;
        try {
            gb::LoadFontFile(path);
        } catch (const EReadError& e) {
            editorTakes = false;
            EXPECT_NE(e.Message().find("D.PTN"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(editorTakes, form.taken);
    }
}

}  // namespace
