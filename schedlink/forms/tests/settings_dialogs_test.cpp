// The small setting dialogs of the scheduler and the library: passwords,
// display size and position, export drive and the status note, worked with
// the keyboard and mouse offscreen.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "base/ini_file.h"
#include "schedlink/forms/change_sign_position_form.h"
#include "schedlink/forms/change_sign_size_form.h"
#include "schedlink/windows/message_form.h"
#include "schedlink/forms/password_form.h"
#include "schedlink/forms/passwords_setup_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "transfer/tests/temp_folder.h"
#include "transfer/transfer_settings.h"
#include "winkit/modal_run.h"

using namespace forms_test;

namespace {

// Each test gets a fresh temporary folder as the program folder, so the settings files the dialogs
// read and write (such as signscheduler.ini) start empty. TearDown clears the path so that no
// later test keeps using this folder.
class SettingsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        TransferGlobals().ProgramFolder = folder.Path();
    }
    void TearDown() override { TransferGlobals().ProgramFolder.clear(); }
    transfer_test::TTempFolder folder;
};

// Focus comes first so that the keys go to this edit as typed input, through its validator and
// change signals. The keys are appended to any existing text, which is why the tests clear an edit
// before typing into it again.
void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Edits 2 and 4 are given different texts ("full" and "fu1l") while edits 3 and 5 match. OK must
// then show Label1 and Label2, keep Label3 hidden and leave the dialog open. Once edit 4 is
// corrected and the marks are gone, OK closes it.
TEST_F(SettingsDialogs, PasswordsCloseOnlyWhenBothPairsMatch) {
    TPasswordsSetupForm form;
    bool marksShown = false, stayedOpen = false, marksHidden = false;
    int step = 0;
    // The callback returns false to wait for a later call and true when it is finished. step keeps
    // the typing phase from running twice.
    WhenShown([&] {
        // The callback can run before Execute has shown the dialog, so it waits until the dialog
        // is visible.
        if (!form.isVisible()) return false;
        if (step == 0) {
            Type(form.PasswordEdit1, "old");
            Type(form.PasswordEdit2, "full");
            Type(form.PasswordEdit4, "fu1l");
            Type(form.PasswordEdit3, "lim");
            Type(form.PasswordEdit5, "lim");
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            marksShown = form.Label1->isVisible() && form.Label2->isVisible() && !form.Label3->isVisible();
            stayedOpen = form.isVisible();
            form.PasswordEdit4->clear();
            Type(form.PasswordEdit4, "full");
            step = 1;
            return false;
        }
        // The timer hides the marks within its period.
        if (form.Label1->isVisible()) return false;
        marksHidden = true;
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(form.Execute());
    EXPECT_TRUE(marksShown);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(marksHidden);
    EXPECT_EQ(form.OldFull(), "old");
    EXPECT_EQ(form.NewFull(), "full");
    EXPECT_EQ(form.NewLimited(), "lim");
    // Edit 2 hides what is typed into it.
    EXPECT_EQ(form.PasswordEdit2->echoMode(), QLineEdit::Password);
}

// One new pair filled ("x" in edits 2 and 4) with the other pair empty keeps the dialog open.
// Clearing that pair, so that every new field is empty, lets OK close it with NewFull empty.
TEST_F(SettingsDialogs, PasswordsAllNewFieldsEmptyOrHalfFilled) {
    TPasswordsSetupForm form;
    bool halfFilledStayed = false;
    WhenShown([&] {
        if (!form.isVisible()) return false;
        Type(form.PasswordEdit1, "old");
        Type(form.PasswordEdit2, "x");
        Type(form.PasswordEdit4, "x");
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        halfFilledStayed = form.isVisible();
        form.PasswordEdit2->clear();
        form.PasswordEdit4->clear();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(form.Execute());
    EXPECT_TRUE(halfFilledStayed);
    EXPECT_EQ(form.OldFull(), "old");
    EXPECT_EQ(form.NewFull(), "");

    // The next run starts empty, and Cancel leaves even with a mismatch.
    WhenShown([&] {
        if (!form.isVisible()) return false;
        EXPECT_TRUE(form.PasswordEdit1->text().isEmpty());
        Type(form.PasswordEdit2, "a");
        // Runs the timer's handler at once, with a half-typed pair pending, instead of waiting for
        // its period. Cancel must still close the dialog.
        form.TimerTimer();
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(form.Execute());
    // Execute starts from empty fields, so a cancelled run reports no old password.
    EXPECT_EQ(form.OldFull(), "");
}

// A fresh folder gives a default rect of 160 by 100. The width edit keeps its value at or below
// 1024 when "1025" is typed, while the height edit takes 5000. bsSkinButton1 is OK and
// bsSkinButton2 is Cancel in both dialogs.
TEST_F(SettingsDialogs, DisplaySizeAndPositionAreStoredOnOk) {
    const std::string ini = folder.Path() + "signscheduler.ini";
    TDisplayRect rect = ReadDisplayRect(ini);
    EXPECT_EQ(rect.Width, 160);
    EXPECT_EQ(rect.Height, 100);

    TChangeSignSizeForm size;
    bool widthCapped = false;
    WhenShown([&] {
        if (!size.isVisible()) return false;
        EXPECT_EQ(size.WidthEdit->value(), 160);
        // selectAll makes the typed digits replace the value instead of adding to it.
        size.WidthEdit->selectAll();
        QTest::keyClicks(size.WidthEdit, "1025");
        widthCapped = size.WidthEdit->value() <= 1024;
        size.WidthEdit->selectAll();
        QTest::keyClicks(size.WidthEdit, "192");
        size.HeightEdit->selectAll();
        QTest::keyClicks(size.HeightEdit, "5000");
        QTest::mouseClick(size.bsSkinButton1, Qt::LeftButton);
        return true;
    });
    // Execute writes the accepted values back into rect.
    ASSERT_TRUE(size.Execute(rect));
    EXPECT_TRUE(widthCapped);
    EXPECT_EQ(rect.Width, 192);
    EXPECT_EQ(rect.Height, 5000);

    TChangeSignPositionForm position;
    WhenShown([&] {
        if (!position.isVisible()) return false;
        position.XEdit->setValue(12);
        position.YEdit->setValue(34);
        QTest::mouseClick(position.bsSkinButton1, Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(position.Execute(rect));
    // After the two OKs the ini holds the new position together with the size from the first
    // dialog.
    const TDisplayRect stored = ReadDisplayRect(ini);
    EXPECT_EQ(stored.Left, 12);
    EXPECT_EQ(stored.Top, 34);
    EXPECT_EQ(stored.Width, 192);
    EXPECT_EQ(stored.Height, 5000);

    // Cancel of either dialog stores nothing.
    WhenShown([&] {
        if (!position.isVisible()) return false;
        position.XEdit->setValue(99);
        QTest::mouseClick(position.bsSkinButton2, Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(position.Execute(rect));
    WhenShown([&] {
        if (!size.isVisible()) return false;
        size.WidthEdit->setValue(1);
        QTest::mouseClick(size.bsSkinButton2, Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(size.Execute(rect));
    // After both cancels, neither rect nor the ini shows the 99 or the 1 that was typed.
    EXPECT_EQ(rect.Left, 12);
    EXPECT_EQ(rect.Width, 192);
    EXPECT_EQ(ReadDisplayRect(ini).Left, 12);
    EXPECT_EQ(ReadDisplayRect(ini).Width, 192);
}

// The library's dialogs that need no sign run through the program's modal
// run: the hook gets the very dialog, and its answer is the dialog's. A
// dialog that ran its own loop past the hook is closed by the watch below
// and named.
TEST_F(SettingsDialogs, DialogsRunThroughTheModalHook) {
    TDisplayRect rect = ReadDisplayRect(folder.Path() + "signscheduler.ini");
    TSetSignIDForm signId;
    TChangeSignSizeForm size;
    TChangeSignPositionForm position;
    TPasswordsSetupForm passwords;
    TPasswordForm password;
    TSetTimeDate timeDate;
    TSelectDiskForm disk;
    std::string drive;
    // Each row pairs a dialog object with the call that runs it, so the hook's argument can be
    // compared with that object.
    struct Case {
        const char* name;
        QDialog* dialog;
        std::function<bool()> run;  // true when the dialog says it was answered
    };
    const Case cases[] = {
        {"Set sign ID", &signId, [&] { return signId.Execute(); }},
        {"Sign size", &size, [&] { return size.Execute(rect); }},
        {"Sign position", &position, [&] { return position.Execute(rect); }},
        {"Passwords", &passwords, [&] { return passwords.Execute(); }},
        {"Password", &password, [&] { return password.AskPassword(); }},
        {"Time and date", &timeDate, [&] { return timeDate.Execute() != 0; }},
        {"Select disk", &disk, [&] { return disk.Execute(drive); }},
    };
    // Runs one dialog with the watch on; true when it ran its own loop.
    auto watched = [](QDialog& dialog, const std::function<bool()>& run, bool& answered) {
        // Every 20 ms the watch rejects the dialog if it is visible. A dialog answered only by the
        // hook is never shown, so ranPast stays false. A dialog that runs its own exec gets the
        // timer's events inside that loop, so it is closed instead of hanging the test.
        bool ranPast = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&ranPast, &dialog] {
            if (dialog.isVisible()) {
                ranPast = true;
                dialog.reject();
            }
        });
        watch.start(20);
        answered = run();
        watch.stop();
        return ranPast;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QDialog*> hooked;
        // The hook records every dialog it receives and answers Rejected without showing anything.
        // Expecting a one-element vector checks that exactly that dialog went through the hook,
        // and only once.
        winkit::SetModalHook([&hooked](QDialog& d) {
            hooked.push_back(&d);
            return static_cast<int>(QDialog::Rejected);
        });
        // Starting at true means only a run that really returned false passes the check.
        bool answered = true;
        EXPECT_FALSE(watched(*c.dialog, c.run, answered)) << "ran its own loop past the hook";
        // Removed before the checks so that the next case, and any later test, does not see this
        // hook.
        winkit::SetModalHook(nullptr);
        EXPECT_EQ(hooked, std::vector<QDialog*>{c.dialog});
        EXPECT_FALSE(answered) << "the hook's Cancel was not the dialog's answer";
    }

    // The hook's answer is the dialog's: OK with a new width stores it.
    winkit::SetModalHook([&size](QDialog&) {
        size.WidthEdit->setValue(200);
        return static_cast<int>(QDialog::Accepted);
    });
    bool stored = false;
    EXPECT_FALSE(watched(size, [&] { return size.Execute(rect); }, stored)) << "ran its own loop past the hook";
    winkit::SetModalHook(nullptr);
    EXPECT_TRUE(stored);
    EXPECT_EQ(rect.Width, 200);
    EXPECT_EQ(ReadDisplayRect(folder.Path() + "signscheduler.ini").Width, 200);
}

TEST_F(SettingsDialogs, ExportDriveIsTheChosenVolume) {
    TSelectDiskForm form;
    // Each pair is a path and a label. The list shows one row per pair in the given order.
    form.FillDrives({{"/", "/"}, {"/media/usb", "USB"}, {"/mnt/d", "DATA"}});
    ASSERT_EQ(form.DriveList->count(), 3);
    EXPECT_EQ(form.DriveList->item(0)->text(), "/ []");
    EXPECT_EQ(form.DriveList->currentRow(), 1);  // the first drive that is not the root
    std::string drive;
    WhenShown([&] {
        if (!form.isVisible()) return false;
        // Row 2 is "/mnt/d", so OK must hand back that path, not the label.
        form.DriveList->setCurrentRow(2);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(form.Execute(drive));
    EXPECT_EQ(drive, "/mnt/d");

    // Cleared so that the check below shows a cancelled Execute leaves drive empty.
    drive.clear();
    WhenShown([&] {
        if (!form.isVisible()) return false;
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(form.Execute(drive));
    EXPECT_EQ(drive, "");
}

// ShowText shows the note without making it modal. For 200 'W' characters the note grows wider
// than before, to the label's width plus 10.
TEST_F(SettingsDialogs, StatusNoteWidensForLongTexts) {
    TMessageForm note;
    note.ShowText("Check remote file status...");
    EXPECT_TRUE(note.isVisible());
    EXPECT_FALSE(note.isModal());
    EXPECT_EQ(note.windowTitle(), "MessageForm");
    const int width = note.width();
    const std::string longText(200, 'W');
    note.ShowText(longText);
    EXPECT_GT(note.width(), width);
    EXPECT_EQ(note.width(), note.Label1->width() + 10);
    EXPECT_EQ(note.Label1->text().toStdString(), longText);
    note.hide();
}

}  // namespace
