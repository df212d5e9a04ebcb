// The graphic creator's damage walk: Open, Import's browse button and the
// video converter's, with every extension their choosers offer, each given
// its file in every form of damage (editor_damage_walk.h).
#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "graphic_fixture.h"
#include "graphicmaker/app/tests/editor_damage_walk.h"
#include "graphicmaker/tools/mark_tool.h"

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

namespace {

// Starts the program with the start file of that name in each form of
// damage: the start says which file it could not read (a box names it,
// whatever the case of its name), `check` sees the window, and the file
// stays as it was, also when the window closes.
void StartWithEachDamage(const std::string& name, const std::string& good,
                         const std::vector<damage_walk::TDamageForm>& forms,
                         const std::function<void(TGraphicFixture&)>& check) {
    for (const damage_walk::TDamageForm& damage : forms) {
        SCOPED_TRACE(name + ": " + damage.name);
        TGraphicFixture f;
        const std::string path = f.folder + name;
        damage_walk::Clear(path);
        damage.make(path);
        const std::string before = damage_walk::Fingerprint(path);
        {
            const damage_walk::TFifoFeeder feeder(path, good);
            f.Open();
        }
        bool named = false;
        for (const std::string& m : f.startMessages)
            named = named || QString::fromStdString(m).contains(QString::fromStdString(name), Qt::CaseInsensitive);
        EXPECT_TRUE(named) << ::testing::PrintToString(f.startMessages);
        check(f);
        f.form->close();
        f.form.reset();
        EXPECT_EQ(damage_walk::Fingerprint(path), before);
    }
}

// The colour mode file: the program starts in four colours.
TEST(GraphicCreatorDamageWalk, ADamagedColourModeFileAtStartIsNamedAndKept) {
    const int32_t nine = 9;
    const std::string good(reinterpret_cast<const char*>(&nine), 4);
    std::vector<damage_walk::TDamageForm> forms = damage_walk::DamageForms(good, "COL=");
    forms.push_back({"longer than its 4 bytes", [&good](const std::string& path) {
                         damage_walk::WriteBytes(path, good + std::string(60, '\x11'));
                     }});
    StartWithEachDamage("graphicmaker.dat", good, forms, [](TGraphicFixture& f) { EXPECT_EQ(f.Data().ColorMode, 4); });
}

// The stamp file: no stamp is taken from it.
TEST(GraphicCreatorDamageWalk, ADamagedStampFileAtStartIsNamedAndKept) {
    const std::string good = editor_damage_walk::GoodSignPicture();
    StartWithEachDamage("Default.cx4", good,
                        damage_walk::DamageForms(good, "This is a text file, not a picture.\n",
                                                 editor_damage_walk::CountedPicture("CX4", good)),
                        [](TGraphicFixture& f) {
                            const auto* stamps = dynamic_cast<gm::MarkTool*>(f.form->Tool(TMainForm::btnMark));
                            ASSERT_NE(stamps, nullptr);
                            EXPECT_TRUE(stamps->Stamps.empty()) << stamps->Stamps.size() << " stamps taken";
                        });
}

}  // namespace
