// The Sign menu of the main window: the variable picker beside the editor
// (a click on "VARnn" puts a variable cell at the caret of the current
// frame) and the legacy adjustments.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/wait.h"
#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/gvar_select_form.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/form_show_log.h"
#include "composer/settings/language.h"
#include "composer/settings/ui_hooks.h"
#include "composer/signdialogs/brightness_limiter_form.h"
#include "composer/signdialogs/direct_brightness_edit_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/signdialogs/tel_edit_form.h"
#include "composer/signdialogs/temperature_edit_form.h"
#include "composer/signdialogs/view_log_form.h"
#include "composer/testsupport/composer_fixture.h"
#include "composer/text/tool_panel.h"
#include "signlink/legacy_link.h"
#include "signlink/link_progress.h"
#include "model/frame.h"
#include "model/message_document.h"

namespace {

// Each test gets its own main form over the fixture's program folder, 1000 by 700, shown and with
// one frame added by the "AddAFrame1" action. The variable tests depend on that frame: it is the
// current frame, and its first row starts with no cells. ProgramData() is global and outlives the
// form, so tests that change its fields put them back themselves.
class SignMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        // The added frame makes EditorState().CurrentFrame() non-null and gives row 0 of the grid
        // a count of 0. Later tests check those counts after each click.
        form->findChild<QAction*>("AddAFrame1")->trigger();
        QApplication::processEvents();
    }
    // The modified flag is cleared before close() is called, and the form is destroyed only after
    // it has closed.
    void TearDown() override {
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }
    // n counts from 1, as the list's labels do: n = 7 clicks item 6, "VAR07". The click is a real
    // mouse press at the centre of the item's rectangle, in viewport coordinates. processEvents()
    // then lets the picker's handling of the click run to its end.
    void ClickVariable(TGVARSelectForm& picker, int n) {
        QListWidgetItem* item = picker.GVARListBox->item(n - 1);
        const QRect r = picker.GVARListBox->visualItemRect(item);
        QTest::mouseClick(picker.GVARListBox->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // A sign of the older kind that takes the connection and never answers;
    // the link goes to it and the sign-ID list holds sign 1. Returns the
    // listening socket, for the caller to close.
    int SilentLegacySign() {
        // These checks are EXPECT rather than ASSERT because gtest's ASSERT macros can only return
        // from functions that return void, and this one returns the socket.
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_GE(server, 0);
        // The zero-filled address leaves sin_port at 0, so bind() picks a free port on loopback.
        // getsockname() then reads the chosen port back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
        // listen() alone lets the kernel finish the client's connection without any accept(), so
        // the link connects but never receives a byte.
        EXPECT_EQ(listen(server, 4), 0);  // connections complete; nothing is ever read or answered
        EXPECT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
        // The link is switched from modem to internet and pointed at the loopback port. The port
        // is turned back to host order with ntohs().
        TSend& link = *form->Data().sendLink;
        link.useModem = false;
        link.useInternet = true;
        link.SetInternetIP("127.0.0.1");
        link.SetInternetPort(ntohs(address.sin_port));
        // With "1" as the sign-ID list, the status text reads "display ID 1" and the report reads
        // "Sign ID 1".
        ProgramData().SignIdList = "1";
        return server;
    }
    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};

TEST_F(SignMenuTest, AClickInsertsTheVariableAtTheCaret) {
    EFrameControl* control = form->FrameControl(EditorState().CurrentIndex());
    control->setFocus();
    // After typing "ab" and pressing Left, the caret sits between 'a' and 'b', so the variable
    // goes in at index 1 of row 0.
    QTest::keyClicks(control, "ab");
    QTest::keyClick(control, Qt::Key_Left);
    ProgramData().CurrentBold = true;
    ProgramData().CurrentShadow = true;  // not carried by a variable cell
    ProgramData().CurrentColorIndex = 2;

    // visibility records every show and hide of the picker in order. Showing it and then hiding it
    // must give exactly {true, false}.
    std::vector<bool> visibility;
    TGVARSelectForm& picker = form->SignMenu().VariablePicker();
    picker.onVisibilityChanged = [&](bool shown) { visibility.push_back(shown); };
    form->SignMenu().ShowVariablePicker(true);
    QApplication::processEvents();
    ASSERT_EQ(picker.GVARListBox->count(), 20);
    EXPECT_EQ(picker.GVARListBox->item(0)->text(), "VAR01");
    EXPECT_EQ(picker.GVARListBox->item(19)->text(), "VAR20");
    EXPECT_EQ(picker.windowTitle(), "Select Variables");
    // The list must use a fixed-pitch font, so it is checked through the TypeWriter style hint.
    EXPECT_EQ(picker.GVARListBox->font().styleHint(), QFont::TypeWriter);
    // SIGN_SCREENSHOT_DIR is a string macro pasted next to the file name. The folder is created
    // before the grab is saved into it.
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    EXPECT_TRUE(picker.grab().save(SIGN_SCREENSHOT_DIR "/composer_select_variables.png"));

    // After the click, row 0 holds 'a', the variable cell and 'b', so the count is 3. The cell
    // takes operand 7, the current colour 2 and bold.
    ClickVariable(picker, 7);
    const EWorkBuffer& grid = EditorState().grid;
    ASSERT_EQ(grid.count[0], 3);
    const ETextCell cell = grid.cells[0][1];
    EXPECT_EQ(cell.code, 15);
    EXPECT_EQ(cell.operand, 7);
    EXPECT_EQ(cell.color, 2);
    EXPECT_EQ(cell.flags & kFlagBold, kFlagBold);
    // Although CurrentShadow is set, the cell gets neither the shadow flag nor any shadow colours.
    EXPECT_EQ(cell.flags & kFlagShadow, 0);
    EXPECT_EQ(cell.shadowColors, 0u);
    EXPECT_EQ(grid.cells[0][2].code, 'b');
    EXPECT_TRUE(form->MessageChanged());
    // The insertion is one undo step.
    form->findChild<QAction*>("MenuItemUndo")->trigger();
    EXPECT_EQ(EditorState().grid.count[0], 2);

    form->SignMenu().ShowVariablePicker(false);
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    // These globals are shared with later tests, so the values set at the start are reset here.
    ProgramData().CurrentBold = false;
    ProgramData().CurrentShadow = false;
    ProgramData().CurrentColorIndex = 0;
}

// GVARBtn is a toggle whose checked state follows the picker even when code hides it. The steps
// are: a click shows the picker, a direct hide unchecks the button, a click shows it again, and a
// second click hides it.
TEST_F(SignMenuTest, TheToolPanelsVariableButtonOpensAndClosesThePicker) {
    auto* button = form->FormatCommands().ToolPanel().findChild<QToolButton*>("GVARBtn");
    ASSERT_NE(button, nullptr);
    TGVARSelectForm& picker = form->SignMenu().VariablePicker();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(picker.isVisible());
    form->SignMenu().ShowVariablePicker(false);
    EXPECT_FALSE(button->isChecked()) << "the button follows the picker";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(picker.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
}

// The same frame's type is changed in place before each click. A count still at 0 on every pass
// shows that the animation, call and graphic frames took nothing. Set back to text, the frame
// takes exactly one cell.
TEST_F(SignMenuTest, NothingGoesIntoAnimationCallOrGraphicFrames) {
    EFrame* frame = EditorState().CurrentFrame();
    ASSERT_NE(frame, nullptr);
    TGVARSelectForm& picker = form->SignMenu().VariablePicker();
    form->SignMenu().ShowVariablePicker(true);
    for (uint8_t type : {kFrameAnimation, kFrameCall, kFrameGraphic}) {
        frame->type = type;
        ClickVariable(picker, 3);
        EXPECT_EQ(EditorState().grid.count[0], 0) << int(type);
    }
    frame->type = kFrameText;
    ClickVariable(picker, 3);
    EXPECT_EQ(EditorState().grid.count[0], 1);
}

// The modal hook runs in place of each dialog's own loop. Any dialog of another kind gets 0 back.
// The matching one is filled in, its OK is clicked, and its own result is handed back.
TEST_F(SignMenuTest, LegacyAdjustmentsAreInTheMenu) {
    for (const char* name : {"LegacyTelephone1", "LegacyDirectBrightness1", "LegacyTimeOfDayBrightness1", "LegacyTemperature1",
                             "LegacySignInfo1"})
        EXPECT_NE(form->findChild<QAction*>(name), nullptr) << name;

    // The telephone number goes to the link.
    SetModalHook([](QDialog& dialog) {
        auto* tel = qobject_cast<TTelEditForm*>(&dialog);
        if (!tel) return 0;
        tel->Edit1->setText("5551234");
        tel->OkButton->click();
        return dialog.result();
    });
    form->findChild<QAction*>("LegacyTelephone1")->trigger();
    EXPECT_EQ(form->Data().sendLink->telephone, "5551234");

    // A temperature text without a unit is refused before the link is used.
    SetModalHook([](QDialog& dialog) {
        auto* temperature = qobject_cast<TTemperatureEditForm*>(&dialog);
        if (!temperature) return 0;
        temperature->Edit1->setText("12");
        temperature->OkButton->click();
        return dialog.result();
    });
    form->findChild<QAction*>("LegacyTemperature1")->trigger();
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_EQ(fixture.messages[0].text, "12 format error, {-}nnn{F|C} or {-}n.5C");

    // Cancel of a brightness dialog sends and keeps nothing.
    fixture.messages.clear();
    // This hook rejects every dialog, so neither brightness command may change directAdjust or
    // leave any message.
    SetModalHook([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
    const int32_t level = form->Data().settings.directAdjust;
    form->findChild<QAction*>("LegacyDirectBrightness1")->trigger();
    form->findChild<QAction*>("LegacyTimeOfDayBrightness1")->trigger();
    EXPECT_EQ(form->Data().settings.directAdjust, level);
    EXPECT_TRUE(fixture.messages.empty());
}

// A sign of the older kind that takes the connection and never answers: the
// window keeps processing events while the link waits for it, the link's
// progress window is up with its Cancel button, and Cancel ends the command
// at once with its log in front of the user.
TEST_F(SignMenuTest, ALegacyCommandKeepsTheWindowAnsweringAndCancelEndsIt) {
    // The command runs against the silent loopback sign, so the wake-up step waits until Cancel is
    // pressed.
    const int server = SilentLegacySign();

    std::string log;
    // The brightness dialog gets level 40 and is confirmed. The log window that appears afterwards
    // has its list copied line by line into log, so the lines can be checked once the command
    // returns.
    SetModalHook([&log](QDialog& dialog) {
        if (auto* level = qobject_cast<TDirectBrightnessEditForm*>(&dialog)) {
            level->SetLevel(40);
            level->OkButton->click();
        } else if (auto* shown = qobject_cast<TViewLogForm*>(&dialog)) {
            for (int i = 0; i < shown->ListBox1->count(); ++i) log += shown->ListBox1->item(i)->text().toStdString() + "\n";
        }
        return dialog.result();
    });
    // trigger() blocks until the command ends. The timer can set cancelledWhileRunning only if
    // events are processed inside that call, because running is true only for the call's duration.
    bool running = false, cancelledWhileRunning = false;
    std::string status;
    QTimer press;
    press.setSingleShot(true);
    press.setInterval(1500);  // past the connection's settling, inside the wake-up's wait
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The timer scans every top-level window for a visible progress window. It reads the
        // status shown, requires the main window and every other visible top-level window to be
        // disabled while this one stays enabled, and then clicks Cancel.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* info = qobject_cast<TInformationForm*>(w);
            if (!info || !info->isVisible()) continue;
            status = info->LabelStatus->text().toStdString();
            EXPECT_FALSE(form->isEnabled()) << "the main window takes no command while the link works";
            for (QWidget* other : QApplication::topLevelWidgets()) {
                if (other == info || !other->isVisible()) continue;
                EXPECT_FALSE(other->isEnabled()) << other->objectName().toStdString() << " takes input while the link works";
            }
            EXPECT_TRUE(info->isEnabled());
            QTest::mouseClick(info->CancelButton, Qt::LeftButton);
            cancelledWhileRunning = running;
        }
    });
    press.start();
    running = true;
    // Cancel comes at about 1500 ms, so a return within 4000 ms shows the command ended on the
    // cancel rather than on its own wait.
    const uint64_t start = TickCountMs();
    form->findChild<QAction*>("LegacyDirectBrightness1")->trigger();
    const uint64_t took = TickCountMs() - start;
    running = false;
    // The listening socket and the hook are released only after the command has returned, so the
    // sign stays silent for the whole run.
    close(server);
    SetModalHook(nullptr);

    EXPECT_TRUE(cancelledWhileRunning) << "no events were processed while the link waited";
    EXPECT_EQ(status, "Waking up the target display ID 1...");
    EXPECT_LT(took, 4000u) << "Cancel did not end the command";
    // The log must carry the cancel line and must not carry the wake-up error, so the cancel ended
    // the command before any wake-up failure was reported.
    EXPECT_NE(log.find("Cancelled by user..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Wake up Sign error..."), std::string::npos) << log;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TInformationForm*>(w)) {
            EXPECT_FALSE(w->isVisible());
        }
    }
    // Cancelled() reads false once the run is over, so a cancel does not carry over to the next
    // command.
    EXPECT_FALSE(LinkProgress().Cancelled()) << "the window of the run is gone";
}

// "Get Sign Information..." of the older signs asks each sign of the list
// for its information and shows the report of the run; a Cancel while a
// sign keeps silent ends the report with the cancel.
TEST_F(SignMenuTest, OlderSignsInformationReportsEachSignOfTheList) {
    const int server = SilentLegacySign();
    // This repeating timer clicks Cancel only once the status begins with "Waking up". Firing
    // every 200 ms catches that phase whenever it starts, and the timer is stopped as soon as the
    // command returns.
    QTimer press;
    press.setInterval(200);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* info = qobject_cast<TInformationForm*>(w);
            if (info && info->isVisible() && info->LabelStatus->text().startsWith("Waking up"))
                QTest::mouseClick(info->CancelButton, Qt::LeftButton);
        }
    });
    press.start();
    form->findChild<QAction*>("LegacySignInfo1")->trigger();
    press.stop();
    close(server);
    // The report is the last message. Its text is one CRLF-ended line naming sign 1, followed by
    // the cancel line.
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "Sign Information");
    EXPECT_EQ(fixture.messages.back().text, "Get Sign ID 1 information\r\nCancelled by user...\r\n");
}

// The first Help click records exactly one URL, which carries the scheduling anchor. The resource
// folder is then pointed at the fixture's folder for a second click: no new URL is recorded, and a
// message beginning with the not-found text is shown.
TEST_F(SignMenuTest, ScheduleEditorHelpOpensItsPageOfTheManual) {
    TScheduleEditForm editor(*form->Data().sendLink);
    editor.HelpBtn->click();
    ASSERT_EQ(fixture.urls.size(), 1u);
    EXPECT_NE(fixture.urls[0].find("help/signcomposer.html#scheduling-messages"), std::string::npos) << fixture.urls[0];

    const QString resources = ResourceFolder();
    SetResourceFolder(QString::fromStdString(fixture.folder));
    editor.HelpBtn->click();
    // The folder is restored before the assertions, so the ASSERT below cannot return with the
    // test's folder still in place.
    SetResourceFolder(resources);
    EXPECT_EQ(fixture.urls.size(), 1u);
    ASSERT_FALSE(fixture.messages.empty());
    // rfind(text, 0) == 0 is a starts-with check: text found at position 0.
    EXPECT_EQ(fixture.messages.back().text.rfind("Help file signcomposer.html not found\n", 0), 0u);
}

TEST_F(SignMenuTest, FrenchTextsOfTheSignMenuAndItsDialogs) {
    // The picker is fetched before the switch, so its French title shows that the existing window
    // is retranslated.
    TGVARSelectForm& picker = form->SignMenu().VariablePicker();
    form->findChild<QAction*>("French1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->SignMenu().Menu()->title().toStdString(), "&Enseigne");
    EXPECT_EQ(form->findChild<QAction*>("SetOnOffSchedule1")->text().toStdString(), "Programme marche/arrêt");
    EXPECT_EQ(form->findChild<QAction*>("LegacyTemperature1")->text().toStdString(), "Corriger la température...");
    EXPECT_EQ(form->findChild<QAction*>("LegacySignInfo1")->text().toStdString(), "Lire les informations de l’enseigne...");
    EXPECT_EQ(picker.windowTitle().toStdString(), "Choisir une variable");
    // The transfer windows that the transfer library shows in the composer
    // take French too.
    EXPECT_EQ(QCoreApplication::translate("TransferWindows", "File send progress").toStdString(),
              "Progression de l'envoi");
    // The schedule editor is built after the switch, so its Help button must come up in French.
    TScheduleEditForm editor(*form->Data().sendLink);
    EXPECT_EQ(editor.HelpBtn->text().toStdString(), "&Aide");
    form->findChild<QAction*>("English1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->SignMenu().Menu()->title().toStdString(), "&Sign");
    EXPECT_EQ(form->findChild<QAction*>("SetOnOffSchedule1")->text().toStdString(), "Set On/Off Schedule");
}

// In French the brightness limiter and the limits read back from the sign
// stand side by side: the read-back window covers none of the dialog's
// buttons and has room for its whole caption.
TEST_F(SignMenuTest, TheLimiterAndWhatTheSignHoldsStandSideBySideInFrench) {
    // The reader stands in for the sign. It fills the answer with these bytes and returns 0, and
    // from them the read-back window must show a day maximum of 90.
    LimiterReader() = [](std::vector<uint8_t>& answer) {
        answer = {1, 90, 0, 0, 0, 40, 0, 0, 0, 19, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 150, 0, 0, 0};
        return 0;
    };
    form->findChild<QAction*>("French1")->trigger();
    QApplication::processEvents();
    bool checked = false;
    // Dialogs other than the limiter are rejected. The limiter is shown and given time to process
    // events, so that its frame geometry is on screen before the read-back window is placed and
    // compared with it.
    SetModalHook([&checked](QDialog& dialog) {
        auto* limiter = qobject_cast<TBrightnessLimiterForm*>(&dialog);
        if (limiter == nullptr) {
            dialog.reject();
            return dialog.result();
        }
        limiter->show();
        QApplication::processEvents();
        // Clicking BtnRetrive goes through LimiterReader and opens the read-back window, which
        // ReadBackWindow() returns.
        QTest::mouseClick(limiter->BtnRetrive, Qt::LeftButton);
        QApplication::processEvents();
        TBrightnessLimiterForm* back = limiter->ReadBackWindow();
        EXPECT_NE(back, nullptr);
        if (back != nullptr) {
            EXPECT_TRUE(back->isVisible());
            EXPECT_EQ(back->windowTitle().toStdString(), "Limiteur de luminosité de l'enseigne");
            EXPECT_EQ(back->DayMaxEdit->value(), 90);
            // The read-back window must not overlap the limiter's frame or any visible button of
            // the limiter. Each button's rectangle is taken in global coordinates from its mapped
            // origin and size.
            const QRect beside = back->frameGeometry();
            EXPECT_FALSE(beside.intersects(limiter->frameGeometry()))
                << beside.x() << "," << beside.width() << " over " << limiter->frameGeometry().x() << ","
                << limiter->frameGeometry().width();
            for (QPushButton* b : limiter->findChildren<QPushButton*>()) {
                if (b->isVisible()) {
                    EXPECT_FALSE(beside.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                        << b->text().toStdString();
                }
            }
            // It only shows: no buttons, and its caption fits its width.
            for (QPushButton* b : back->findChildren<QPushButton*>()) EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
            // The width must exceed the bold caption's advance by more than 100 pixels.
            QFont bold = back->font();
            bold.setBold(true);
            EXPECT_GT(back->width(), QFontMetrics(bold).horizontalAdvance(back->windowTitle()) + 100);
        }
        // checked shows the hook actually ran. Button3 then ends the limiter dialog, and its
        // result goes back.
        checked = true;
        limiter->Button3->click();
        return dialog.result();
    });
    form->findChild<QAction*>("SetBrightnessLimiter1")->trigger();
    QApplication::processEvents();
    SetModalHook(nullptr);
    // The reader is swapped for one that leaves the answer alone and returns -1, and the language
    // goes back to English, so later tests neither see these bytes nor start in French.
    LimiterReader() = [](std::vector<uint8_t>&) { return -1; };
    form->findChild<QAction*>("English1")->trigger();
    EXPECT_TRUE(checked);
}

}  // namespace
