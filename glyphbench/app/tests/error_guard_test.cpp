// Settings that cannot be written at the end (GRAPHICMAKER.INI, shared with
// the graphic creator): the error is shown and the font editor still ends.
#include <gtest/gtest.h>

#include <QApplication>

#include "font_window_fixture.h"
#include "graphicmaker/app/tests/blocked_settings.h"
#include "winkit/guarded_application.h"

namespace {

TEST(FontEditorErrorGuard, SettingsThatCannotBeWrittenAtTheEndAreShownAndTheProgramEnds) {
    ASSERT_NE(dynamic_cast<winkit::TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    TFontWindowFixture fixture;
    fixture.Open();
    fixture.form->show();
    QApplication::processEvents();
    fixture.messages.clear();
    CloseWithSettingsBlocked(fixture.form, fixture.folder);
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_NE(fixture.messages[0].text.find("GRAPHICMAKER.INI"), std::string::npos) << fixture.messages[0].text;
}

}  // namespace
