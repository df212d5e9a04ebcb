// Settings that cannot be written at the end: the error is shown and the
// graphic creator still ends.
#include <gtest/gtest.h>

#include <QApplication>

#include "blocked_settings.h"
#include "graphic_fixture.h"
#include "winkit/guarded_application.h"

namespace {

TEST(GraphicCreatorErrorGuard, SettingsThatCannotBeWrittenAtTheEndAreShownAndTheProgramEnds) {
    ASSERT_NE(dynamic_cast<winkit::TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    TGraphicFixture fixture;
    fixture.Open();
    fixture.form->show();
    QApplication::processEvents();
    fixture.messages.clear();
    CloseWithSettingsBlocked(fixture.form, fixture.folder);
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_NE(fixture.messages[0].find("GRAPHICMAKER.INI"), std::string::npos) << fixture.messages[0];
}

// An end with no setting changed writes nothing: a settings file that
// cannot be written then shows nothing, before or after the window goes.
TEST(GraphicCreatorErrorGuard, AnEndWithNoSettingChangedWritesAndShowsNothing) {
    TGraphicFixture fixture;
    fixture.Open();
    fixture.form->show();
    QApplication::processEvents();
    fixture.messages.clear();
    const std::string ini = fixture.folder + "GRAPHICMAKER.INI";
    std::filesystem::remove_all(ini);
    std::filesystem::create_directory(ini);
    EXPECT_TRUE(fixture.form->close());
    fixture.form.reset();
    EXPECT_EQ(fixture.messages, std::vector<std::string>{});
}

}  // namespace
