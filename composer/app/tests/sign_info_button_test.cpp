// The standard tool bar's "Get Sign Information" button asks every sign of
// the list for its information, as the Command menu's item does.
#include "sending_fixture.h"

#include <QToolBar>
#include <QToolButton>

namespace {

TEST_F(SendingTest, TheToolBarsGetSignInformationButtonAsksEverySignForItsInformation) {
    Start("3,5");
    auto* button = form->findChild<QToolButton*>("SpeedButton16");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), "Get Sign Information");
    EXPECT_TRUE(button->isVisibleTo(form.get()));
    EXPECT_EQ(button->parentWidget(), form->findChild<QToolBar*>("StandardTool"));
    button->click();
    QApplication::processEvents();
    ASSERT_EQ(recorder.calls.size(), 2u) << ShownTexts();
    for (const TLibraryCall& call : recorder.calls) EXPECT_EQ(call.kind, 7);
    EXPECT_EQ(recorder.calls[0].targetId, 3);
    EXPECT_EQ(recorder.calls[1].targetId, 5);
}

}  // namespace
