// The font editor's boxes in front of its windows that stay on top, and its
// start in a folder that cannot be written.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>

#include "font_window_fixture.h"
#include "graphicmaker/app/tests/box_walk.h"

namespace {

TEST(FontBoxRoad, EveryWindowThatStaysOnTopStepsAsideForEveryBoxOfTheProgram) {
    TFontWindowFixture f;
    gb::TMainForm& form = f.Open();
    f.ShowAndTick();
    const std::vector<std::string> faults =
        box_walk::WalkBoxes(form, [&] { f.Click(1, 1); }, [&] { form.Action("SaveFontAs")->trigger(); });
    EXPECT_EQ(faults, std::vector<std::string>{});
    std::vector<std::string> names;
    for (QWidget* w : box_walk::OnTopWindows(form)) names.push_back(w->objectName().toStdString());
    EXPECT_NE(std::find(names.begin(), names.end(), "RotateImageForm"), names.end());
    f.Data().ImageModified = false;
}

}  // namespace

namespace {

// A folder whose settings cannot be written does not stop the start.
TEST(FontSettings, AFolderWhoseSettingsCannotBeWrittenStillStarts) {
    TFontWindowFixture f;
    std::filesystem::create_directory(f.folder + "GRAPHICMAKER.INI");
    ASSERT_NO_THROW(f.Open());
    for (const auto& m : f.startMessages) EXPECT_EQ(m.text.find("GRAPHICMAKER.INI"), std::string::npos) << m.text;
    f.form.reset();
    std::filesystem::remove_all(f.folder + "GRAPHICMAKER.INI");
}

}  // namespace
