// The graphic creator's damage walk: Open, Import's browse button and the
// video converter's, with every extension their choosers offer, each given
// its file in every form of damage (editor_damage_walk.h).
#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "graphic_fixture.h"
#include "graphicmaker/app/tests/editor_damage_walk.h"

namespace {

TEST(GraphicCreatorDamageWalk, EveryCommandThatOpensAFileRefusesItDamaged) {
    TGraphicFixture f;
    // Import shows only where the settings offer it.
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true);
    TMainForm& form = f.OpenWithADrawing();
    const int cases = editor_damage_walk::Run(
        form, "graphic creator damage walk", [&f] { return f.messages; }, [&f] { f.messages.clear(); },
        editor_damage_walk::PictureKind, editor_damage_walk::KindsWithoutAGoodFile(),
        {"Open1", "Import1", "AVItoPlavoVideo1"});
    EXPECT_GT(cases, 0);
}

}  // namespace
