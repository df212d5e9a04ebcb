// The main window's commands reach the scheduler's dialogs, its sending,
// export and preview: each driven through the real window, with the
// dialogs answered through their hooks and a sign played by the transfer
// engine on 127.0.0.1 where a command goes to a sign.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/stream.h"
#include "base/tests/stub_programs.h"
#include "schedule/schedule_files.h"
#include "schedule/token_list.h"
#include "scheduler/forms/about_box.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/hotkey_edit_form.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/forms/play_item_panel.h"
#include "scheduler/forms/position_change_form.h"
#include "scheduler/forms/time_input_form.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/send/schedule_preview.h"
#include "scheduler/send/schedule_sender.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "schedlink/forms/brightness_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/windows/receive_file_form.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "winkit/window_wait.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "transfer/sign_dialogs/brightness_rules.h"
#include "transfer/tests/loopback_sign.h"

using namespace scheduler_test;

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    TMemoryStream ms;
    ms.LoadFromFile(path);
    return ms.Bytes();
}

// Adds to the window fixture a way to open the window against a loopback sign; the tests also use
// the fixture's temporary folder, queued dialog answers, file chooser and recorded messages.
class Wiring : public TWindowTest {
protected:
    // The window pointed at the loopback sign, not in local mode, with
    // short waits; the sign is served from every pump.
    std::unique_ptr<TScheduleEditForm> OpenForSign(transfer_test::TLoopbackSign& sign) {
        // Both settings go into the folder's files before Open, so the window is opened with them
        // already in place.
        transfer_test::WriteLoopbackIni(folder.Path(), sign.Port());
        TIniFile(folder / "signscheduler.ini").WriteBool("Setup", "LOCAL", false);
        auto form = Open();
        // Timings and pauses are set after Open, on the engine and sender the new window owns.
        form->Transfer().Timings = transfer_test::FastTimings();
        TSchedulerSendPauses& p = form->Sender().Pauses;
        // The chained assignment sets all four pauses to 0, so a send does not sit idle between
        // its steps.
        p.AfterSendMs = p.BeforeRebootMs = p.BeforeRestartMs = p.AfterRestartMs = 0;
        // The sign is captured by reference: each test declares the sign before the window, so the
        // sign is destroyed after it. Each pump serves the sign's pending I/O and then Qt's
        // events, so a blocking transfer started by the window is answered on the same thread.
        SetPumpHook([&sign] {
            sign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
        return form;
    }
};

TEST_F(Wiring, EntriesAreEditedInTheKindsEntryDialog) {
    auto form = Open();
    // Double click on the empty row: an entry is appended and edited;
    // Cancel leaves it unnamed, and the merge drops it.
    QTableWidget* grid = form->EditGrid;
    // Column 14 is the file-name column (it shows "NEW.Z99" below); row 0 is the grid's empty row
    // while the schedule has no entries.
    const QPoint cell = grid->visualRect(grid->model()->index(0, 14)).center();
    // The single click makes the cell current before the double click edits it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // No answer was queued, so the dialog ends without OK and the appended entry stays unnamed and
    // unmodified.
    ASSERT_EQ(dialogs.shown, std::vector<std::string>{"TDateTimeInputForm"});
    EXPECT_EQ(form->Document().Shown.Count(), 1);
    EXPECT_FALSE(form->Document().Modified);
    form->MergeAndRefill();
    EXPECT_EQ(form->Document().Schedule.Count(), 0);

    // "New": the dialog's entry is appended.
    dialogs.Expect<TDateTimeInputForm>([](TDateTimeInputForm& d) {
        d.PlayItem->FileNameEdit->setText("/msgs/NEW.Z99");
        // Unchecking day 6 leaves bits 0 to 5: 0x7F without 0x40 gives the 0x3F checked below.
        d.DayBoxes[6]->setChecked(false);
        d.OkButton->click();
        return d.result() == QDialog::Accepted;
    });
    QTest::mouseClick(form->NewBtn, Qt::LeftButton);
    ASSERT_EQ(form->Document().Shown.Count(), 1);
    EXPECT_EQ(form->Document().Shown.Items(0).Name, "/msgs/NEW.Z99");
    EXPECT_EQ(form->Document().Shown.Items(0).Weekdays, 0x3F);
    EXPECT_TRUE(form->Document().Modified);
    // The grid shows only the file's base name, not the "/msgs/" folder.
    EXPECT_EQ(grid->item(0, 14)->text(), "NEW.Z99");

    // Enter edits the current row.
    dialogs.Expect<TDateTimeInputForm>([](TDateTimeInputForm& d) {
        d.PlayItem->FileNameEdit->setText("/msgs/OTHER.Z99");
        d.OkButton->click();
        return d.result() == QDialog::Accepted;
    });
    // The grid needs the focus and a current row for Return to edit row 0.
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(form->Document().Shown.Items(0).Name, "/msgs/OTHER.Z99");
}

TEST_F(Wiring, InTheWeekKindANewEntryBelongsToTheSelectedWeekday) {
    ScheduleList none;
    TMemoryStream ms;
    // An empty week schedule is written and then opened through the chooser, which switches the
    // window to the week kind.
    WriteWeekSchedule(ms, none, DisplayRect{});
    ms.SaveToFile(folder / "week.sch");
    auto form = Open();
    chooser.paths.push_back(folder / "week.sch");
    form->OpenSchedule1->trigger();
    // Tab 2 is Wednesday, so the new entry's weekday mask is 1 << 2, which is 4.
    QTest::mouseClick(form->DayIndexTab, Qt::LeftButton, {}, form->DayIndexTab->tabRect(2).center());
    dialogs.Expect<TTimeInputForm>([](TTimeInputForm& d) {
        d.StartTimePicker->setTime(QTime(8, 0, 0));
        d.EndTimePicker->setTime(QTime(9, 30, 0));
        d.PlayItem->FileNameEdit->setText("/msgs/WED.Z99");
        d.OkButton->click();
        return d.result() == QDialog::Accepted;
    });
    QTest::mouseClick(form->NewBtn, Qt::LeftButton);
    ASSERT_EQ(form->Document().Shown.Count(), 1);
    const Scheduledata& e = form->Document().Shown.Items(0);
    EXPECT_EQ(e.Name, "/msgs/WED.Z99");
    EXPECT_EQ(e.Weekdays, 1 << 2);
    EXPECT_EQ(e.FormatStartTime(), "08:00:00");
    EXPECT_EQ(e.FormatEndTime(), "09:30:00");
    // Monday's tab does not show it; Wednesday's does again.
    QTest::mouseClick(form->DayIndexTab, Qt::LeftButton, {}, form->DayIndexTab->tabRect(0).center());
    EXPECT_EQ(form->Document().Shown.Count(), 0);
    QTest::mouseClick(form->DayIndexTab, Qt::LeftButton, {}, form->DayIndexTab->tabRect(2).center());
    EXPECT_EQ(form->Document().Shown.Count(), 1);
}

// With ScheduleIndex 2 and the window left in local mode, sending writes Control.cmd into the
// start folder instead of going to a sign.
TEST_F(Wiring, SendScheduleInLocalModeWritesTheCommandFile) {
    TIniFile(folder / "signscheduler.ini").WriteInteger("Setup", "ScheduleIndex", 2);
    auto form = Open();
    // One new token entry, so the play list holds exactly one entry.
    form->NewTokenEntry(false);
    form->SendSchedule1->trigger();
    const std::vector<uint8_t> cmd = ReadAll(folder / "Control.cmd");
    ASSERT_GE(cmd.size(), 3u);
    // Play list 2: 239, one entry with its trigger (237), then 4.
    EXPECT_EQ(cmd.front(), 239);
    EXPECT_EQ(cmd[1], 237);
    EXPECT_EQ(cmd.back(), 4);
    // No message means the send reported no error.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Wiring, SignCommandsGoToTheSign) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    auto form = OpenForSign(sign);
    // Terminating the player sends a CONTROL.CMD that holds the single byte 255.
    form->TerminatePlayer1->trigger();
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    EXPECT_EQ(ReadAll(sign.folder / "CONTROL.CMD"), std::vector<uint8_t>{255});

    // "Set Brightness": the dialog, "Bright.brs", then command 11.
    sign.requests.ReceivedFiles.clear();
    dialogs.Expect<TBrightnessForm>([](TBrightnessForm& d) {
        EXPECT_FALSE(d.ScheduleMode);
        d.btOK->click();
        return d.result() == QDialog::Accepted;
    });
    form->SetBrightness1->trigger();
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    const std::vector<uint8_t> brightness = ReadAll(sign.folder / "CONTROL.CMD");
    // One command byte (11) followed by a 568-byte body.
    ASSERT_EQ(brightness.size(), 1u + 568u);
    EXPECT_EQ(brightness[0], 11);
    // The brightness settings are also kept in the start folder.
    EXPECT_TRUE(FileExists(folder / "Bright.brs"));

    // A hotkey's "&Send": command 5 with the slot's name and play count.
    sign.requests.ReceivedFiles.clear();
    const std::string hot = folder / "HOT.S8D";
    const std::string whole = transfer_test::WholeMessage("msg");
    WriteFileAtomic(hot, whole.data(), whole.size());
    form->Hotkeys()[2] = {hot, 4};
    // Clicking slot 2's button selects that slot and opens its menu; the menu is hidden so the
    // action can be triggered directly.
    form->HotKeyBtnClick(2);
    form->HotkeyMenu->hide();
    form->HotkeySend1->trigger();
    const std::vector<uint8_t> play = ReadAll(sign.folder / "CONTROL.CMD");
    // Expected layout: byte 5, the path's length as four little-endian bytes, the path, then the
    // play count 4 as four bytes. Writing the length as one byte and three zeros holds only while
    // the temporary path is shorter than 256 bytes.
    std::vector<uint8_t> expected{5, static_cast<uint8_t>(hot.size()), 0, 0, 0};
    expected.insert(expected.end(), hot.begin(), hot.end());
    expected.insert(expected.end(), {4, 0, 0, 0});
    EXPECT_EQ(play, expected);
    // A hotkey whose file is gone is told, and nothing goes to the sign.
    sign.requests.ReceivedFiles.clear();
    messages.messages.clear();
    // Slot 2 stays selected, so the same menu action now sends a file that was never written.
    form->Hotkeys()[2] = {folder / "GONE.S8D", 4};
    form->HotkeySend1->trigger();
    EXPECT_TRUE(sign.ReceivedOrder().empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "ERROR|" + (folder / "GONE.S8D") + " does not exist...");
}

TEST_F(Wiring, SignInformationAndPlayInformationWindows) {
    transfer_test::TLoopbackSign sign;
    auto form = OpenForSign(sign);
    // "Get Sign Info": command 13, then the sign information window.
    bool infoShown = false;
    // The handler only notes that the window appeared and closes it.
    dialogs.Answer<TSignInfoForm>([&infoShown](TSignInfoForm& d) {
        infoShown = true;
        d.reject();
    });
    form->GetSignInfo1->trigger();
    EXPECT_TRUE(infoShown);
    // The info window follows command 13, the sign's status request.
    EXPECT_EQ(ReadAll(sign.folder / "CONTROL.CMD"), std::vector<uint8_t>{13});
    bool playShown = false;
    dialogs.Answer<TPlayInfoForm>([&playShown](TPlayInfoForm& d) {
        playShown = true;
        d.reject();
    });
    form->ReceivePlayInformation1->trigger();
    EXPECT_TRUE(playShown);
}

// The sign dialogs opened from the window make their own transfers, which
// never set the sign's clock at the wake-up, whatever ScheduleIndex says;
// the window's own transfer sets it with ScheduleIndex 1.
TEST_F(Wiring, TheSignDialogsOfTheWindowLeaveTheSignsClockAlone) {
    transfer_test::TLoopbackSign sign;
    int clocks = 0;
    // Counts every clock-set request the sign receives; returning true lets each one succeed.
    sign.sign.OnSetSystemClock = [&clocks](const TSystemTimeRecord&) {
        ++clocks;
        return true;
    };
    TIniFile(folder / "signscheduler.ini").WriteInteger("Setup", "ScheduleIndex", 1);
    auto form = OpenForSign(sign);
    // Each dialog is shown only once its transfer has woken the sign.
    struct Case {
        const char* name;
        QAction* command;
        // Each case arms its own answer inside the loop, so the handler captures that pass's shown
        // flag, which lives only until the end of the pass.
        std::function<void(bool&)> answer;
    };
    const Case cases[] = {
        {"Receive Play Information", form->ReceivePlayInformation1,
         [this](bool& shown) {
             dialogs.Answer<TPlayInfoForm>([&shown](TPlayInfoForm& d) {
                 shown = true;
                 d.reject();
             });
         }},
        {"Remote file manager", form->FileExplorer1,
         [this](bool& shown) {
             dialogs.Answer<TRemoteFileForm>([&shown](TRemoteFileForm& d) {
                 shown = true;
                 d.reject();
             });
         }},
        {"Remote schedule manager", form->TESt1,
         [this](bool& shown) {
             dialogs.Answer<TRemoteScheduleForm>([&shown](TRemoteScheduleForm& d) {
                 shown = true;
                 d.reject();
             });
         }},
    };
    for (const Case& c : cases) {
        bool shown = false;
        c.answer(shown);
        c.command->trigger();
        EXPECT_TRUE(shown) << c.name << ": the sign was not reached";
        // The count stays at zero across all three dialogs' transfers.
        EXPECT_EQ(clocks, 0) << c.name;
    }
    // Only the window's own engine, with ScheduleIndex 1, sets the clock when it connects.
    form->Transfer().Connect();
    ASSERT_TRUE(form->Transfer().Connected()) << form->Transfer().ErrorText();
    form->Transfer().Disconnect();
    EXPECT_EQ(clocks, 1) << "the window's own transfer";
}

// The status window reads the sign's answer to the status request: the
// shared engine has no parser of its own.
TEST_F(Wiring, TheStatusWindowShowsTheSignsStatus) {
    transfer_test::TLoopbackSign sign;
    // Status bytes 0 and 1 become firmware "3.7"; byte 7 is shown as the brightness 128 and its
    // percentage.
    sign.sign.SignStatus[0] = 3;
    sign.sign.SignStatus[1] = 7;
    sign.sign.SignStatus[7] = 128;
    const std::string serial = "SN42";
    // The serial number goes in from index 1 of the identity; byte 0 is left as it is.
    std::copy(serial.begin(), serial.end(), sign.sign.SignIdentity.begin() + 1);
    auto form = OpenForSign(sign);
    QString shown;
    dialogs.Answer<TSignInfoForm>([&shown](TSignInfoForm& d) {
        // Calling the tick handler directly fills the text without waiting for the timer.
        d.Timer1Timer();  // one tick of the 3-second timer
        shown = d.bsSignInfoText->toPlainText();
        d.reject();
    });
    form->GetSignInfo1->trigger();
    EXPECT_TRUE(shown.contains("Firmware version: 3.7")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Serial Number: SN42")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Current Brightness: 128 (50%)")) << shown.toStdString();
}

// The brightness dialog's "Get" shows the sign's dimming table and "Set"
// sends the shown one, through the scheduler's shared engine.
TEST_F(Wiring, TheBrightnessDialogGetsAndSetsTheSignsDimmingTable) {
    transfer_test::TLoopbackSign sign;
    // Ten rows of three bytes each: a 16-bit reading and an 8-bit value. Row r holds reading 1000
    // + r and value 20 * r, so row 0 reads 1000.
    std::array<uint8_t, 30> signTable{};
    for (int row = 0; row < 10; ++row) {
        SetDimmerReading(signTable, row, static_cast<uint16_t>(1000 + row));
        SetDimmerValue(signTable, row, static_cast<uint8_t>(20 * row));
    }
    sign.sign.BrightnessTable = signTable;
    auto form = OpenForSign(sign);
    form->Transfer().WaitTime = 500;  // the sign does not answer the table it is sent
    QString firstReading;
    bool wired = false;
    // Get loads the sign's table into the grid, Default replaces it with the default table, Set
    // sends that, and Cancel closes the dialog.
    dialogs.Expect<TBrightnessForm>([&](TBrightnessForm& d) {
        // The dialog must use the window's engine and not one of its own.
        wired = d.Transfer == &form->Transfer();
        d.GetBtn->click();
        // Grid cell (1, 1) shows the first row's reading, 1000.
        firstReading = d.bsSkinDimmerGrid1->item(1, 1)->text();
        d.DefaultBtn->click();
        d.SetBtn->click();
        d.btCancel->click();
        return d.result() == QDialog::Accepted;
    });
    // Cleared beforehand, so a valid table afterwards can only come from the Set.
    sign.sign.BrightnessTableValid = false;
    form->SetBrightness1->trigger();
    EXPECT_TRUE(wired);
    EXPECT_EQ(firstReading, "1000");
    EXPECT_TRUE(sign.sign.BrightnessTableValid);
    EXPECT_EQ(sign.sign.BrightnessTable, DefaultDimmerTable());
}

TEST_F(Wiring, TheLogFileOfTheChosenMonthIsFetched) {
    transfer_test::TLoopbackSign sign;
    // The sign serves log files from its own folder; month 3 is asked for as "03.LOG".
    sign.requests.SignLogFolder = sign.folder.Path();
    WriteFileAtomic(sign.folder / "03.LOG", "played", 6);
    auto form = OpenForSign(sign);
    dialogs.Expect<TInputMonthForm>([](TInputMonthForm& d) {
        d.MonthEdit->setValue(3);
        d.OkButton->click();
        return d.result() == QDialog::Accepted;
    });
    form->ReceiveLogFile1->trigger();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"TInputMonthForm"});
    EXPECT_EQ(messages.messages, std::vector<std::string>{"INFO|Receive LOG file success!!"});
    // The fetched log lands in the start folder under the same name.
    EXPECT_EQ(ReadAll(folder / "03.LOG"), (std::vector<uint8_t>{'p', 'l', 'a', 'y', 'e', 'd'}));
    EXPECT_FALSE(form->ReceiveFileForm().isVisible());
    // Cancel asks nothing of the sign.
    form->ReceiveLogFile1->trigger();
    EXPECT_EQ(messages.messages.size(), 1u);
}

// The sign's log takes the place of the PC's file of its name only on Yes,
// and the window waits on the wait road while it comes.
TEST_F(Wiring, TheLogFileReplacesTheOneThereOnlyOnYes) {
    transfer_test::TLoopbackSign sign;
    sign.requests.SignLogFolder = sign.folder.Path();
    WriteFileAtomic(sign.folder / "03.LOG", "played", 6);
    auto form = OpenForSign(sign);
    // No runs first, then Yes; each pass rewrites the local "mine" file before it asks.
    for (const TReportAnswer answer : {TReportAnswer::No, TReportAnswer::Yes}) {
        const bool yes = answer == TReportAnswer::Yes;
        SCOPED_TRACE(yes);
        WriteFileAtomic(folder / "03.LOG", "mine", 4);
        messages.questions.clear();
        messages.messages.clear();
        // The single queued answer replies to the one replace question.
        messages.answers = {answer};
        dialogs.Expect<TInputMonthForm>([](TInputMonthForm& d) {
            d.MonthEdit->setValue(3);
            d.OkButton->click();
            return d.result() == QDialog::Accepted;
        });
        bool waited = false;
        QTimer watch;
        // Sampled every millisecond while the trigger runs; once the wait is seen, waited stays
        // true.
        QObject::connect(&watch, &QTimer::timeout, [&] { waited = waited || winkit::TWindowWait::Running(*form); });
        watch.start(1);
        form->ReceiveLogFile1->trigger();
        watch.stop();
        ASSERT_EQ(messages.questions.size(), 1u);
        // The question names the local file that would be replaced.
        EXPECT_NE(messages.questions[0].find(folder / "03.LOG"), std::string::npos) << messages.questions[0];
        const std::vector<uint8_t> mine{'m', 'i', 'n', 'e'}, played{'p', 'l', 'a', 'y', 'e', 'd'};
        // On No the local file keeps "mine", no success message comes, and no wait is seen; on Yes
        // all three change.
        EXPECT_EQ(ReadAll(folder / "03.LOG"), yes ? played : mine);
        EXPECT_EQ(messages.messages.size(), yes ? 1u : 0u);
        EXPECT_EQ(waited, yes);
    }
}

TEST_F(Wiring, HotkeySettingsAboutAndTheDisplayPosition) {
    auto form = Open();
    dialogs.Expect<THotkeyEditForm>([](THotkeyEditForm& d) {
        d.FileNameRadio->setChecked(true);
        d.FileNameEdit->setText("/msgs/HOT.S99");
        d.PlayCountEdit->setValue(7);
        d.OkButton->click();
        return d.result() == QDialog::Accepted;
    });
    // Selects hotkey slot 4 and opens its menu, which is hidden before the settings action is
    // triggered.
    form->HotKeyBtnClick(4);
    form->HotkeyMenu->hide();
    form->HotkeySettings1->trigger();
    EXPECT_EQ(form->Hotkeys()[4], (HotkeyItem{"/msgs/HOT.S99", 7}));
    // The button shows the file's base name.
    EXPECT_EQ(form->HotKeyBtn[4]->text(), "HOT.S99");

    form->About1->trigger();
    EXPECT_EQ(dialogs.shown.back(), "TAboutBox");

    dialogs.Expect<TPositionChangeForm>([](TPositionChangeForm& d) {
        d.WidthEdit->setValue(200);
        d.HeightEdit->setValue(64);
        d.LeftEdit->setValue(10);
        d.TopEdit->setValue(20);
        d.SetButton->click();
        // The handler returns true after clicking Set.
        return true;
    });
    form->ChangeDisplayPosition1->trigger();
    EXPECT_EQ(form->Settings().DisplayWidth, 200);
    EXPECT_EQ(form->Settings().DisplayTop, 20);
    // The new height is written to the settings file as well as kept in the window's settings.
    EXPECT_EQ(TIniFile(folder / "signscheduler.ini").ReadInteger("Setup", "DisplayHeight", 0), 64);
    // New token lists take the new size.
    form->NewTokenEntry(false);
    TTokenList list;
    // A new token entry stores its token list as the entry's name, so parsing the name gives back
    // the design size.
    list.LoadFromString(form->Document().Shown.Items(0).Name);
    EXPECT_EQ(list.DesignWidth, 200);
    EXPECT_EQ(list.DesignHeight, 64);
}

TEST_F(Wiring, PreviewAllHandsTheExistingFilesToThePreviewProgram) {
    const std::string program = folder / "viewer.sh";
    // The viewer appends each argument it gets, one per line, to args.txt; the folder's path is
    // joined to "args.txt" with no separator added.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + folder.Path() + "args.txt\"; done\n";
    WriteFileAtomic(program, script.data(), script.size());
    ::chmod(program.c_str(), 0755);
    WriteFileAtomic(folder / "A.S99", "a", 1);
    ScheduleList list;
    // Only A.S99 is written to disk; MISSING.S99 is listed but never created.
    for (const std::string& n : {folder / "A.S99", folder / "MISSING.S99"}) {
        Scheduledata e;
        e.Name = n;
        list.Add(e);
    }
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(folder / "p.sfh");
    auto form = Open();
    form->Preview().ProgramPath = program;
    chooser.paths.push_back(folder / "p.sfh");
    form->OpenSchedule1->trigger();
    QTest::mouseClick(form->PreviewAllBtn, Qt::LeftButton);
    const std::string line = folder / "A.S99\n";
    // args.txt holds exactly one line, so only the existing file was passed.
    EXPECT_EQ(ReadAll(folder / "args.txt"), std::vector<uint8_t>(line.begin(), line.end()));
    // The preview button of the missing file's row reports it.
    form->EditGrid->setCurrentCell(1, 0);
    form->PreviewBtn->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("MISSING.S99 does not exist..."), std::string::npos) << messages.messages[0];
}

// While the preview program runs the window waits on the wait road: it
// takes no command, its status bar says what it waits for, and a SIGTERM
// given then is kept and closes the window once the preview has ended.
TEST_F(Wiring, TheWindowSaysItWaitsForThePreviewAndKeepsACloseSignal) {
    const std::string program = folder / "viewer.sh";
    // The script marks itself started, then polls for "go" every 0.05 s, giving up after 1200
    // polls (60 seconds).
    const std::string script = "#!/bin/sh\n: > \"" + folder.Path() + "started\"\ni=0\nwhile [ ! -e \"" + folder.Path() +
                               "go\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n";
    WriteFileAtomic(program, script.data(), script.size());
    ::chmod(program.c_str(), 0755);
    WriteFileAtomic(folder / "A.S99", "a", 1);
    WriteFileSchedule(folder / "p.sfh", {folder / "A.S99"});
    auto form = Open();
    form->Preview().ProgramPath = program;
    chooser.paths.push_back(folder / "p.sfh");
    form->OpenSchedule1->trigger();
    bool waited = false, enabled = true, signalled = false, visible = false;
    QString said;
    QTimer watch;
    // The watcher acts only between the script's start and the writing of "go". On its first such
    // tick it records the window's state and raises SIGTERM; on later ticks it waits until the
    // kept close is seen, then records whether the window is still shown and lets the script end.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const winkit::TWindowWait* wait = winkit::TWindowWait::Running(*form);
        if (!FileExists(folder / "started") || FileExists(folder / "go")) return;
        if (!signalled) {
            waited = wait != nullptr;
            enabled = form->isEnabled();
            said = form->statusBar()->currentMessage();
            signalled = true;
            ::raise(SIGTERM);
            return;
        }
        // A wait that has not yet taken in the signal is given another tick.
        if (wait && !wait->CloseAsked()) return;
        visible = form->isVisible();
        WriteFileAtomic(folder / "go", "", 0);
    });
    watch.start(5);
    QTest::mouseClick(form->PreviewAllBtn, Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(said.toStdString(), "Waiting for the preview program to end...");
    // The window was still shown while the preview ran, after the signal had been kept.
    EXPECT_TRUE(visible);
    ASSERT_TRUE(FileExists(folder / "go"));
    // The kept close happened once the preview had ended.
    EXPECT_FALSE(form->isVisible());
    // Once the wait ends, its status text is cleared.
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
}

TEST_F(Wiring, ThePreviewProgramIsTheOneBesideTheSchedulerStartedInTheStartFolder) {
    // The installed layout: the programs in one folder, the start folder in
    // another, which also holds a preview program of its own.
    TStubPrograms programs({"signviewer"});
    const std::string own = "#!/bin/sh\ntouch \"" + folder.Path() + "wrong\"\n";
    WriteFileAtomic(folder / "signviewer", own.data(), own.size());
    ::chmod((folder / "signviewer").c_str(), 0755);
    WriteFileAtomic(folder / "A.S99", "a", 1);
    WriteFileAtomic(folder / "B.S99", "b", 1);
    ScheduleList list;
    for (const std::string& n : {folder / "A.S99", folder / "B.S99"}) {
        Scheduledata e;
        e.Name = n;
        list.Add(e);
    }
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(folder / "p.sfh");
    auto form = Open();
    chooser.paths.push_back(folder / "p.sfh");
    form->OpenSchedule1->trigger();
    QTest::mouseClick(form->PreviewAllBtn, Qt::LeftButton);
    form->EditGrid->setCurrentCell(1, 0);
    form->PreviewBtn->click();
    // Started(2) gives the two recorded starts. Each line holds the program, the folder it was
    // started in (the start folder) and its arguments: both files for Preview All, then B alone
    // for row 1's preview.
    const std::vector<std::string> started = programs.Started(2);
    ASSERT_EQ(started.size(), 2u) << (messages.messages.empty() ? "" : messages.messages[0]);
    EXPECT_EQ(started[0], TStubPrograms::Line("signviewer", folder.Path(), {folder / "A.S99", folder / "B.S99"}));
    EXPECT_EQ(started[1], TStubPrograms::Line("signviewer", folder.Path(), {folder / "B.S99"}));
    EXPECT_FALSE(FileExists(folder / "wrong"));

    // Found nowhere: said so.
    std::filesystem::remove(programs.Program("signviewer"));
    std::filesystem::remove(folder / "signviewer");
    const char* saved = std::getenv("PATH");
    const std::string path = saved ? saved : "";
    ::setenv("PATH", "/nonexistent", 1);
    // An empty program path makes the preview look the program up again instead of reusing the one
    // found before.
    form->Preview().ProgramPath.clear();
    EXPECT_FALSE(form->Preview().PreviewFile(folder / "A.S99"));
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().find(SiblingProgramMissingText("signviewer")), std::string::npos)
        << messages.messages.back();
}

// Triggers the action whose dialog the test answered (dialogs.Expect): the
// dialog must come to the scheduler's modal run. One that runs its own loop
// around it is closed, and fails the test.
void TriggerAnsweredInTheModalRun(QAction* action, TModalAnswers& dialogs) {
    // Every 20 ms, any QDialog that is the active modal widget is counted and rejected, so the
    // trigger returns even when the dialog runs its own loop.
    int around = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&around] {
        if (auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++around;
            dialog->reject();
        }
    });
    closer.start(20);
    action->trigger();
    EXPECT_EQ(around, 0) << action->objectName().toStdString() << "'s dialog went around the modal run";
    // An empty handler list means the queued answer was used.
    EXPECT_TRUE(dialogs.handlers.empty()) << action->objectName().toStdString() << "'s dialog was not answered";
}

TEST_F(Wiring, ExportToDiskFillsTheExportFolderOfTheChosenVolume) {
    // A temporary folder stands as the volume that is offered for export.
    TTempFolder volume;
    WriteFileAtomic(folder / "A.S99", "a", 1);
    ScheduleList list;
    Scheduledata e;
    e.Name = folder / "A.S99";
    list.Add(e);
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(folder / "p.sfh");
    auto form = Open();
    chooser.paths.push_back(folder / "p.sfh");
    form->OpenSchedule1->trigger();
    const std::string drive = volume.Path();
    // The volume is chosen through the program's modal run; a choice shown
    // past it is cancelled, and the export then writes nothing.
    bool answered = false;
    dialogs.Expect<TSelectDiskForm>([drive, &answered](TSelectDiskForm& d) {
        answered = true;
        d.FillDrives({{drive, "test volume"}});
        d.DriveList->setCurrentRow(0);
        // The dialog is shown and its OK is clicked from within the handler, which runs inside the
        // program's modal run.
        d.show();
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        return true;
    });
    // If the volume choice reaches a modal run of its own, it is rejected there, so nothing is
    // exported and the checks below fail.
    WhenModal<TSelectDiskForm>([](TSelectDiskForm& d) { d.reject(); });
    form->ExportToDisk1->trigger();
    EXPECT_TRUE(answered) << "the volume was not asked through the program's modal run";
    // The export goes into the folder that ExportFolderOf gives for the chosen volume.
    const std::string exported = TScheduleSender::ExportFolderOf(drive);
    EXPECT_TRUE(FileExists(exported + "A.S99"));
    const std::vector<uint8_t> cmd = ReadAll(exported + "Control.cmd");
    ASSERT_FALSE(cmd.empty());
    // The exported command file starts with byte 2 and ends with byte 4.
    EXPECT_EQ(cmd.front(), 2);
    EXPECT_EQ(cmd.back(), 4);
    // A whole export is told, with the folder it went to.
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QString::fromStdString(exported)))
        << form->statusBar()->currentMessage().toStdString();
}

TEST_F(Wiring, ConnectionPropertiesAndSendSelectedFiles) {
    auto form = Open();
    dialogs.Answer<TTransmiteSetupForm>([](TTransmiteSetupForm& d) {
        d.UseInternetCheck->setChecked(true);
        d.IPEdit->setText("127.0.0.1");
        // BitBtn1 confirms the settings that were entered.
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    TriggerAnsweredInTheModalRun(form->ConnectionProperties1, dialogs);
    EXPECT_FALSE(form->Settings().Local);
    EXPECT_TRUE(form->Transfer().UseInternet);
    // The status bar shows "INTERNET" once the internet connection is chosen.
    EXPECT_EQ(form->StatusConnection->text(), "INTERNET");
    // The connection's properties were answered through the modal run.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // No longer local: the file-transmit dialog opens.
    form->SendSelectedFiles1->trigger();
    // Only the dialogs shown after the connection dialog are compared.
    EXPECT_EQ(std::vector<std::string>(dialogs.shown.begin() + 1, dialogs.shown.end()),
              std::vector<std::string>{"TFileSelect"});
    // The settings file is read after the window is destroyed, so anything written on close is
    // included; it must hold LOCAL as "0".
    form.reset();
    EXPECT_EQ(TIniFile(folder / "signscheduler.ini").ReadString("Setup", "LOCAL", ""), "0");
}

}  // namespace
