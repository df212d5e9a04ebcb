// The schedule editor's connection fields: each label shows and hides
// with its field, for every link kind.
#include "composer/app/tests/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "composer/app/main_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "signlink/legacy_link.h"

namespace {

class ScheduleEditorFieldsTest : public MainFormTest {
protected:
    void SetUp() override {
        Start();
        // The port list of the connection dialog, so that no search runs.
        form->Data().sendLink->comPorts = {1};
    }
    // The hook lambdas capture the test body's locals by reference, so the hook is cleared before
    // the base fixture tears down.
    void TearDown() override {
        SetModalHook(nullptr);
        MainFormTest::TearDown();
    }
};

TEST_F(ScheduleEditorFieldsTest, EachLabelGoesWithItsFieldForEveryLinkKind) {
    // The modem and internet flags set up the link. The five booleans that follow are the
    // visibility each field is expected to have. For example, the "Internet" row expects only the
    // IP address and TCP port to be shown, and the COM port list and baud rate to be hidden.
    struct Case {
        const char* kind;
        bool modem, internet;
        // Shown: COM port, baud rate, telephone, IP address, TCP port.
        bool port, baud, tel, ip, tcp;
    } cases[] = {
        {"Direct Link", false, false, true, true, false, false, false},
        {"Telephone Modem", true, false, true, true, true, false, false},
        {"Internet", false, true, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TSend& link = *form->Data().sendLink;
        link.useModem = c.modem;
        link.useInternet = c.internet;
        // This stays false if OpenSchedule never brings up a TScheduleEditForm, so the EXPECT_TRUE
        // after the call catches an editor that never opened.
        bool shown = false;
        SetModalHook([&](QDialog& dialog) {
            auto* editor = qobject_cast<TScheduleEditForm*>(&dialog);
            // Any other modal dialog is rejected at once and left unchecked.
            if (editor == nullptr) return static_cast<int>(QDialog::Rejected);
            shown = true;
            // isVisible reports true only once the dialog itself is shown, and processEvents lets
            // the pending show events settle before the checks.
            dialog.show();
            QApplication::processEvents();
            // Internet wins over modem here, so a case with both flags set would expect
            // RadioInternet.
            const QRadioButton* chosen =
                c.internet ? editor->RadioInternet : c.modem ? editor->RadioModem : editor->RadioDirect;
            EXPECT_TRUE(chosen->isChecked());
            // The COM port list has no label in the pairs below, so it is checked on its own.
            EXPECT_EQ(editor->PortList->isVisible(), c.port);
            const struct {
                const char* text;
                QLabel* label;
                QWidget* field;
                bool visible;
            } pairs[] = {
                {"Baud:", editor->BaudLabel, editor->BaudList, c.baud},
                {"Tel:", editor->TelLabel, editor->TelEdit, c.tel},
                {"IP Address", editor->IPLabel, editor->IPEdit, c.ip},
                {"Port", editor->PortLabel, editor->PortEdit, c.tcp},
            };
            for (const auto& p : pairs) {
                SCOPED_TRACE(p.text);
                EXPECT_EQ(p.label->text().toStdString(), p.text);
                EXPECT_EQ(p.field->isVisible(), p.visible);
                EXPECT_EQ(p.label->isVisible(), p.visible);
            }
            // Choosing another kind in the editor moves labels and fields
            // together.
            for (QRadioButton* other : {editor->RadioDirect, editor->RadioModem, editor->RadioInternet}) {
                other->click();
                // After each click only the agreement between label and field is checked, not
                // which fields are shown.
                for (const auto& p : pairs) EXPECT_EQ(p.label->isVisible(), p.field->isVisible()) << p.text;
            }
            dialog.hide();
            return static_cast<int>(QDialog::Accepted);
        });
        // The editor is opened modally and handled entirely inside the hook above.
        form->SignMenu().OpenSchedule(0);
        EXPECT_TRUE(shown);
    }
}

// What the editor gives the composer's link when it closes is what the
// Setup menu then shows; a port the link cannot use is not taken, and the
// warning says so.
TEST_F(ScheduleEditorFieldsTest, TheLinkTakesOnlyAUsablePortAndTheSetupMenuFollowsIt) {
    TSend& link = *form->Data().sendLink;
    // The starting port 8331 differs from every expected value, so the first case shows that the
    // edit was taken.
    link.useInternet = true;
    link.SetInternetIP("127.0.0.1");
    link.SetInternetPort(8331);
    const struct {
        const char* ip;
        const char* port;
        int kept;
        // The cases run in order, and each depends on the one before. "99999" is above 65535 and
        // "80x" is no number, so both leave the 8400 of the first case in place and give one
        // warning. The IP is taken every time, and 65535 is accepted as the upper bound.
        bool warned;
    } cases[] = {
        {"10.0.0.7", "8400", 8400, false},
        {"10.0.0.8", "99999", 8400, true},
        {"10.0.0.9", "80x", 8400, true},
        {"10.0.0.9", "65535", 65535, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        // Cleared for each case, so the count below reflects only this OpenSchedule.
        fixture.messages.clear();
        SetModalHook([&](QDialog& dialog) {
            auto* editor = qobject_cast<TScheduleEditForm*>(&dialog);
            if (editor == nullptr) return static_cast<int>(QDialog::Rejected);
            editor->IPEdit->setText(c.ip);
            editor->PortEdit->setText(c.port);
            return static_cast<int>(QDialog::Accepted);
        });
        form->SignMenu().OpenSchedule(0);
        EXPECT_EQ(link.GetInternetPort(), c.kept);
        EXPECT_EQ(link.GetInternetIP(), c.ip);
        const QString shown = form->findChild<QAction*>("MenuItemInternetIP")->text();
        EXPECT_TRUE(shown.endsWith(QString(" %1 : %2").arg(c.ip).arg(c.kept))) << shown.toStdString();
        // ASSERT rather than EXPECT, so that messages[0] below is read only when exactly one
        // message exists.
        ASSERT_EQ(fixture.messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(fixture.messages[0].text, "Error: Internet Port should be between 0 to 65535!");
        }
    }
}

}  // namespace
