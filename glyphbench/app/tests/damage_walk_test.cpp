// The font editor's damage walk: Open Font, the stamp panel's chooser and
// every other command that opens a file, with every extension their
// choosers offer, each given its file in every form of damage
// (editor_damage_walk.h).
#include <gtest/gtest.h>

#include "font_window_fixture.h"
#include "graphicmaker/app/tests/editor_damage_walk.h"

namespace {

// A whole font of 8 x 8 with a few glyphs inked; text under its name; and a
// font whose glyph size says far more than the data holds.
editor_damage_walk::TKind FontOrPicture(const std::string& ext) {
    if (ext != "PTN") return editor_damage_walk::PictureKind(ext);
    TPtnFont font = TPtnFont::Blank(8, 8);
    for (int k = 0; k < 8; ++k) font.SetGlyphBit(kPtnFirstGlyphCode + k, k, k, true);
    const std::vector<uint8_t> bytes = WritePtnFont(font);
    std::string good(bytes.begin(), bytes.end()), counted = good;
    counted[2] = '\x90';  // 400 rows a glyph
    counted[3] = '\x01';
    return {good, "This is a text file, not a font.\n", counted};
}

TEST(FontEditorDamageWalk, EveryCommandThatOpensAFileRefusesItDamaged) {
    TFontWindowFixture f;
    f.Open();
    f.ShowAndTick();
    f.Click(1, 1);
    auto said = [&f] {
        std::vector<std::string> texts;
        for (const auto& m : f.messages) texts.push_back(m.text);
        return texts;
    };
    const int cases = editor_damage_walk::Run(*f.form, "font editor damage walk", said, [&f] { f.messages.clear(); },
                                              FontOrPicture, editor_damage_walk::KindsWithoutAGoodFile(),
                                              {"OpenFont1"});
    EXPECT_GT(cases, 0);
}

}  // namespace
