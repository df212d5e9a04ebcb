// The main window driven as an operator would: menus, keys and clicks in
// the grid, the message boxes answered through the hooks; the schedule,
// the settings file and the files written are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QDateEdit>
#include <QFileDialog>
#include <QScrollBar>
#include <QScreen>
#include <QTextCharFormat>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "schedule/brightness_schedule.h"
#include "schedule/hotkey_file.h"
#include "schedule/schedule_files.h"
#include "schedule/token_list.h"
#include "scheduler/archive_folder.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/play_item_panel.h"
#include "scheduler/forms/about_box.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/hotkey_edit_form.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/forms/position_change_form.h"
#include "scheduler/forms/time_input_form.h"
#include "scheduler/scheduler_hooks.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/send/schedule_preview.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "schedlink/forms/brightness_form.h"
#include "transfer/data_transfer.h"
#include "transfer/registry_values.h"
#include "winkit/window_wait.h"

using namespace scheduler_test;

namespace {

std::vector<std::string> ShownNames(TScheduleEditForm& form) {
    std::vector<std::string> names;
    for (int i = 0; i < form.Document().Shown.Count(); ++i) names.push_back(form.Document().Shown.Items(i).Name);
    return names;
}

QPoint CellCentre(QTableWidget* grid, int row, int column) {
    return grid->visualItemRect(grid->item(row, column)).center();
}

using MainWindow = TWindowTest;

// A window test with "all.sar" in the start folder: an archive of one entry
// that plays HELLO.S99 ("hello"), saved by a window that has ended.
class HelloArchive : public TWindowTest {
protected:
    void SaveHelloArchive() {
        WriteFileAtomic(folder / "HELLO.S99", "hello", 5);
        WriteFileSchedule(folder / "a.sfh", {folder / "HELLO.S99"});
        auto form = Open();
        chooser.paths.push_back(folder / "a.sfh");
        form->OpenSchedule1->trigger();
        chooser.paths.push_back(folder / "all.sar");
        ASSERT_TRUE(form->SaveScheduleAs1Click()) << (messages.messages.empty() ? "" : messages.messages[0]);
    }
};

TEST_F(MainWindow, StartsAsAnEmptyFileScheduleWithTheMenusAsBuilt) {
    auto form = Open();
    EXPECT_EQ(form->Document().Kind, ScheduleKind::File);
    EXPECT_EQ(form->Document().FileName, "Untitled.sfh");
    EXPECT_FALSE(form->Document().Modified);
    // The heading row and one empty row.
    EXPECT_EQ(form->EditGrid->columnCount(), 15);
    EXPECT_EQ(form->EditGrid->rowCount(), 1);
    EXPECT_EQ(form->EditGrid->horizontalHeaderItem(5)->text(), "S");
    EXPECT_EQ(form->EditGrid->horizontalHeaderItem(14)->text(), "File name");
    EXPECT_TRUE(CellText(form->EditGrid, 0, 0).isEmpty());
    EXPECT_EQ(form->windowTitle(), "Nuvix Message Scheduler");
    EXPECT_EQ(form->StatusFileName->text(), "Untitled.sfh");
    EXPECT_EQ(form->StatusConnection->text(), "LOCAL");
    EXPECT_FALSE(form->DayIndexTab->isVisible());
    EXPECT_FALSE(form->Calendar->isVisible());
    EXPECT_FALSE(form->Paste1->isEnabled());
    EXPECT_FALSE(form->NewWeekSchedule1->isVisible());
    EXPECT_TRUE(form->NewFileSchedule1->isVisible());
    EXPECT_TRUE(form->SendSchedule1->isVisible());
    EXPECT_FALSE(form->SendSelectedFiles1->isVisible());
    EXPECT_FALSE(form->OptionMenu->menuAction()->isVisible());
    EXPECT_EQ(form->OpenSchedule1->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(form->Exit1->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Q"), QKeySequence("Alt+F4")}));
    EXPECT_EQ(form->Cut1->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_TRUE(DirectoryExists(folder / "Archive"));
    for (QPushButton* b : form->HotKeyBtn) EXPECT_FALSE(b->isVisible());
}

TEST_F(MainWindow, SettingsAreReadAtStartAndWrittenBackAtExit) {
    {
        TIniFile ini = Ini();
        ini.WriteInteger("Setup", "AutoBrMin", -5);
        ini.WriteInteger("Setup", "AutoBrMax", 250);
        ini.WriteString("Setup", "BrightnessControl", "Hardware");
        ini.WriteBool("Setup", "LOCAL", false);
        ini.WriteBool("Setup", "UseInternet", true);
        ini.WriteString("Setup", "TargetIP", "127.0.0.1");
        ini.WriteInteger("Setup", "FS", 3);
        ini.WriteString("Setup", "LastOpenFile", "week.sch");
        ini.WriteString("FTP", "FtpUserName", "board");
    }
    auto form = Open();
    EXPECT_FALSE(form->Settings().Local);
    EXPECT_FALSE(form->Settings().SoftwareBrightness);
    EXPECT_TRUE(form->Settings().SensorInstalled);
    EXPECT_EQ(form->Settings().SizeLimit, 3 * 1024);
    EXPECT_EQ(form->Settings().Ftp.UserName, "board");
    EXPECT_TRUE(form->Transfer().UseInternet);
    EXPECT_EQ(form->Transfer().TargetIP(), "127.0.0.1");
    EXPECT_EQ(form->Transfer().ClockFlag, 1);
    form->UpdateConnectionStatus();
    EXPECT_EQ(form->StatusConnection->text(), "INTERNET");
    form.reset();

    TIniFile ini = Ini();
    EXPECT_EQ(ini.ReadInteger("Setup", "AutoBrMin", 99), 0);
    EXPECT_EQ(ini.ReadInteger("Setup", "AutoBrMax", 99), 100);
    EXPECT_EQ(ini.ReadString("Setup", "BrightnessControl", ""), "hardware");
    EXPECT_EQ(ini.ReadString("Setup", "LOCAL", ""), "0");
    EXPECT_EQ(ini.ReadInteger("Setup", "ScheduleKind", -1), 2);
    EXPECT_EQ(ini.ReadString("Setup", "LastOpenFile", ""), "week.sch");
    EXPECT_FALSE(ini.ReadString("Setup", "DefaultDir", "").empty());
    EXPECT_EQ(ini.ReadString("FTP", "FtpUserName", ""), "board");
    // The FTP password is not kept in the clear.
    EXPECT_NE(ini.ReadString("FTP", "FtpPassword", ""), "twoburql");
    EXPECT_EQ(ReadFtpSettings(folder / "signscheduler.ini").Password, "twoburql");
}

TEST_F(MainWindow, BrightnessControlTextsAndAMissingSettingsFile) {
    struct Case {
        const char* stored;
        const char* written;
    };
    for (const Case& c : {Case{nullptr, "software"}, Case{"none", "none"}, Case{"SOFTWARE", "software"},
                          Case{"sensor", "none"}}) {
        std::filesystem::remove(folder / "signscheduler.ini");
        if (c.stored) Ini().WriteString("Setup", "BrightnessControl", c.stored);
        Open().reset();
        EXPECT_EQ(Ini().ReadString("Setup", "BrightnessControl", ""), c.written) << (c.stored ? c.stored : "missing");
    }
}

TEST_F(MainWindow, SecondScheduleCaptionAndClock) {
    Ini().WriteInteger("Setup", "ScheduleIndex", 2);
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    EXPECT_EQ(form->windowTitle(), "Nuvix Message Scheduler (2nd Schedule)");
    EXPECT_EQ(form->Transfer().ClockFlag, 2);
}

TEST_F(MainWindow, TheAccessKeyComesFromTheRegistryStore) {
    ASSERT_TRUE(WriteEncryptedRegValue("UserAccessKey", "s3cret",
                                       RegistryCipherKeyFromIni(folder / "signscheduler.ini")));
    auto form = Open();
    EXPECT_EQ(form->Transfer().AccessKey, "s3cret");
    form.reset();
    static_cast<void>(WriteEncryptedRegValue("UserAccessKey", "", RegistryCipherKeyFromIni(folder / "signscheduler.ini")));
    EXPECT_EQ(Open()->Transfer().AccessKey, "");
}

TEST_F(MainWindow, AWeekScheduleOpenAtExitIsStoredAsKindZeroAndTheNextStartIsAFileSchedule) {
    ScheduleList list;
    Scheduledata monday = Entry("C:\\MSG\\MON.S99");
    monday.SetWeekday(1);
    Scheduledata friday = Entry("C:\\MSG\\FRI.S99");
    friday.SetWeekday(5);
    list.Add(monday);
    list.Add(friday);
    TMemoryStream ms;
    WriteWeekSchedule(ms, list, DisplayRect{});
    ms.SaveToFile(folder / "week.sch");

    auto form = Open();
    chooser.paths.push_back(folder / "week.sch");
    form->OpenSchedule1->trigger();
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Week);
    EXPECT_TRUE(form->DayIndexTab->isVisible());
    EXPECT_EQ(form->EditGrid->columnCount(), 4);
    EXPECT_EQ(ShownNames(*form), std::vector<std::string>{"C:\\MSG\\MON.S99"});
    EXPECT_EQ(CellText(form->EditGrid, 0, 3), "MON.S99");
    // Friday's tab shows Friday's entry.
    QTest::mouseClick(form->DayIndexTab, Qt::LeftButton, {}, form->DayIndexTab->tabRect(4).center());
    EXPECT_EQ(form->Document().SelectedWeekday, 5);
    EXPECT_EQ(ShownNames(*form), std::vector<std::string>{"C:\\MSG\\FRI.S99"});
    EXPECT_EQ(form->Settings().LastOpenFile, folder / "week.sch");
    form.reset();
    EXPECT_EQ(Ini().ReadInteger("Setup", "ScheduleKind", -1), 0);
    EXPECT_EQ(Open()->Document().Kind, ScheduleKind::File);
}

TEST_F(MainWindow, TheOpenDialogListsFileSchedulesAndArchivesAndOpensAWeekScheduleWhoseNameIsTyped) {
    ScheduleList list;
    Scheduledata monday = Entry("C:\\MSG\\MON.S99");
    monday.SetWeekday(1);
    list.Add(monday);
    TMemoryStream ms;
    WriteWeekSchedule(ms, list, DisplayRect{});
    ms.SaveToFile(folder / "typed.sch");

    auto form = Open();
    // The window's own open dialog, not the test's chooser.
    SetSchedulerFileNameHook(nullptr);
    QStringList filters;
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        filters = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name) {
            name->setText(QString::fromStdString(folder / "typed.sch"));
            typed = true;
        }
        // As the dialog's Open button does.
        static_cast<QDialog*>(dialog)->accept();
    });
    form->OpenSchedule1->trigger();
    ASSERT_TRUE(typed);
    EXPECT_EQ(filters, (QStringList{"File Schedule(*.seh, *.sfh) (*.seh *.sfh)", "Schedule Archive(*.sar) (*.sar)",
                                    "All support files (*.sar *.seh *.sfh)"}));
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Week);
    EXPECT_EQ(ShownNames(*form), std::vector<std::string>{"C:\\MSG\\MON.S99"});
    // The commands that make new week and date schedules are hidden.
    EXPECT_FALSE(form->NewWeekSchedule1->isVisible());
    EXPECT_FALSE(form->NewDateSchedule1->isVisible());
}

TEST_F(MainWindow, ADateScheduleShowsTheEntriesOfTheCalendarDay) {
    ScheduleList list;
    for (int day : {3, 3, 9}) {
        Scheduledata e = Entry("/msg/D" + std::to_string(day) + ".S99");
        e.SetDate(EncodeDate(2026, 12, day));
        list.Add(e);
    }
    TMemoryStream ms;
    WriteDateSchedule(ms, list, DisplayRect{});
    ms.SaveToFile(folder / "dates.sdh");
    auto form = Open();
    chooser.paths.push_back(folder / "dates.sdh");
    form->OpenSchedule1->trigger();
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Date);
    EXPECT_TRUE(form->Calendar->isVisible());
    EXPECT_FALSE(form->DayIndexTab->isVisible());
    EXPECT_EQ(form->Calendar->selectedDate(), QDate::currentDate());
    EXPECT_EQ(form->Calendar->dateTextFormat(QDate(2026, 12, 3)).fontWeight(), QFont::Bold);
    EXPECT_EQ(form->Calendar->dateTextFormat(QDate(2026, 12, 9)).fontWeight(), QFont::Bold);
    EXPECT_NE(form->Calendar->dateTextFormat(QDate(2026, 12, 4)).fontWeight(), QFont::Bold);
    form->Calendar->setSelectedDate(QDate(2026, 12, 3));
    EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"/msg/D3.S99", "/msg/D3.S99"}));
    // Deleting the day's entries and moving on takes its bold mark away.
    form->EditGrid->selectAll();
    messages.answers.push_back(TReportAnswer::Yes);
    form->DeleteBtn->click();
    form->Calendar->setSelectedDate(QDate(2026, 12, 9));
    EXPECT_EQ(ShownNames(*form), std::vector<std::string>{"/msg/D9.S99"});
    EXPECT_NE(form->Calendar->dateTextFormat(QDate(2026, 12, 3)).fontWeight(), QFont::Bold);
    EXPECT_EQ(form->Document().Schedule.Count(), 1);
}

TEST_F(MainWindow, ClickingAWeekdayColumnTogglesThatDay) {
    WriteFileSchedule(folder / "a.sfh", {"/msg/A.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(form->Document().Shown.Count(), 1);
    QTest::mouseClick(form->EditGrid->viewport(), Qt::LeftButton, {}, CellCentre(form->EditGrid, 0, 5));
    // Column 5 is Sunday, bit 6.
    EXPECT_EQ(form->Document().Shown.Items(0).Weekdays, kAllWeekdays & ~0x40);
    EXPECT_TRUE(form->Document().Modified);
    EXPECT_TRUE(CellText(form->EditGrid, 0, 5).isEmpty());
    EXPECT_EQ(CellText(form->EditGrid, 0, 6), "X");
    QTest::mouseClick(form->EditGrid->viewport(), Qt::LeftButton, {}, CellCentre(form->EditGrid, 0, 6));
    EXPECT_EQ(form->Document().Shown.Items(0).Weekdays, kAllWeekdays & ~0x41);
    // Other columns change nothing.
    QTest::mouseClick(form->EditGrid->viewport(), Qt::LeftButton, {}, CellCentre(form->EditGrid, 0, 2));
    EXPECT_EQ(form->Document().Shown.Items(0).Weekdays, kAllWeekdays & ~0x41);
}

// A double click on a weekday cell is a click, which toggles the day once,
// and then a double click, which edits the entry.
TEST_F(MainWindow, DoubleClickOnAWeekdayCellTogglesTheDayOnceAndEditsTheEntry) {
    WriteFileSchedule(folder / "a.sfh", {"/msg/A.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(form->Document().Shown.Count(), 1);
    bool sundayInDialog = true;
    dialogs.Expect<TDateTimeInputForm>([&](TDateTimeInputForm& d) {
        sundayInDialog = d.DayBoxes[6]->isChecked();
        return false;
    });
    // As the window system gives it: press, release, press, the double
    // click, and the last release, which comes while the entry dialog is
    // being opened (its short wait takes the window's events).
    QWidget* grid = form->EditGrid->viewport();
    const QPoint sunday = CellCentre(form->EditGrid, 0, 5);
    QTest::mouseClick(grid, Qt::LeftButton, {}, sunday);
    QTest::mousePress(grid, Qt::LeftButton, {}, sunday);
    QCoreApplication::postEvent(grid, new QMouseEvent(QEvent::MouseButtonRelease, sunday, grid->mapToGlobal(sunday),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mouseDClick(grid, Qt::LeftButton, {}, sunday);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"TDateTimeInputForm"});
    EXPECT_EQ(form->Document().Shown.Items(0).Weekdays, kAllWeekdays & ~0x40);
    EXPECT_FALSE(sundayInDialog);
    EXPECT_TRUE(form->Document().Modified);
}

// An archive made of the files named, each with its bytes (the files
// themselves are gone afterwards: only the archive holds them).
void MakeArchive(TScheduleEditForm& form, TFileChooser& chooser, const std::string& folder, const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> paths;
    for (const auto& [file, bytes] : files) {
        EXPECT_TRUE(ForceDirectories(folder + name + "-src"));
        paths.push_back(folder + name + "-src/" + file);
        WriteFileAtomic(paths.back(), bytes.data(), bytes.size());
    }
    WriteFileSchedule(folder + name + ".sfh", paths);
    chooser.paths.push_back(folder + name + ".sfh");
    form.OpenSchedule1->trigger();
    chooser.paths.push_back(folder + name + ".sar");
    ASSERT_TRUE(form.SaveScheduleAs1Click());
    std::filesystem::remove_all(folder + name + "-src");
}

// The bytes of the file the row plays, as every road finds it.
std::string PlayedBytes(TScheduleEditForm& form, int row) {
    const std::string path = ResolveArchivedFile(form.Document().ArchiveFolder, form.Document().Shown.Items(row).Name);
    if (path.empty()) return "(none)";
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Rows copied out of an archive carry its file: pasted into a new file
// schedule (the archive's unpacked files gone), or into another archive,
// they play the archive's file, never another of the same name in the
// working folder; into an archive that holds another file of that name
// they are refused, saying why.
TEST_F(MainWindow, RowsCopiedOutOfAnArchiveCarryTheirFiles) {
    auto form = Open();
    const std::string start = folder.Path();
    ASSERT_NO_FATAL_FAILURE(MakeArchive(*form, chooser, start, "arc1", {{"ONE.S99", "one of arc1"}}));
    ASSERT_NO_FATAL_FAILURE(MakeArchive(*form, chooser, start, "arc2", {{"ONE.S99", "one of arc2"}}));
    ASSERT_NO_FATAL_FAILURE(MakeArchive(*form, chooser, start, "arc3", {{"TWO.S99", "two of arc3"}}));
    // Another message of that name where the scheduler works.
    WriteFileAtomic(start + "ONE.S99", "other", 5);
    const std::string cwd = CurrentFolder();
    ASSERT_EQ(::chdir(start.c_str()), 0);
    struct TBack {
        std::string folder;
        ~TBack() { (void)::chdir(folder.c_str()); }
    } back{cwd};
    messages.messages.clear();

    const auto copyFirstRowOf = [&](const char* archive) {
        chooser.paths.push_back(start + archive);
        form->OpenSchedule1->trigger();
        ASSERT_EQ(form->Document().Shown.Count(), 1);
        ASSERT_EQ(PlayedBytes(*form, 0), "one of arc1");
        form->EditGrid->selectRow(0);
        form->Copy1->trigger();
        ASSERT_TRUE(form->Paste1->isEnabled());
    };
    // Opens the archive and pastes below its rows.
    const auto pasteInto = [&](const char* archive) {
        chooser.paths.push_back(start + archive);
        form->OpenSchedule1->trigger();
        form->EditGrid->clearSelection();
        form->Paste1->trigger();
    };

    // Into a new file schedule.
    ASSERT_NO_FATAL_FAILURE(copyFirstRowOf("arc1.sar"));
    form->NewFileSchedule1->trigger();
    form->Paste1->trigger();
    ASSERT_EQ(form->Document().Shown.Count(), 1);
    EXPECT_EQ(PlayedBytes(*form, 0), "one of arc1");
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0];

    // Into an archive that holds another ONE.S99: refused, named.
    form->Document().Modified = false;
    pasteInto("arc2.sar");
    ASSERT_EQ(form->Document().Shown.Count(), 1);
    EXPECT_EQ(PlayedBytes(*form, 0), "one of arc2");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].rfind("ERROR|", 0), 0u) << messages.messages[0];
    EXPECT_NE(messages.messages[0].find("ONE.S99"), std::string::npos) << messages.messages[0];
    messages.messages.clear();

    // Into an archive without one: it goes in, and the archive saved from
    // it carries arc1's file.
    pasteInto("arc3.sar");
    ASSERT_EQ(form->Document().Shown.Count(), 2);
    EXPECT_EQ(PlayedBytes(*form, 1), "one of arc1");
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0];
    form->NewFileSchedule1->trigger();
    chooser.paths.push_back(start + "arc3.sar");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(form->Document().Shown.Count(), 2);
    EXPECT_EQ(PlayedBytes(*form, 0), "two of arc3");
    EXPECT_EQ(PlayedBytes(*form, 1), "one of arc1");

    // Back into its own archive: the archive's own file, by its name.
    pasteInto("arc1.sar");
    ASSERT_EQ(form->Document().Shown.Count(), 2);
    EXPECT_EQ(form->Document().Shown.Items(1).Name, "ONE.S99");
    EXPECT_EQ(PlayedBytes(*form, 1), "one of arc1");
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0];
    form->Document().Modified = false;
}

// A copy whose archive files cannot be carried (two rows play carried
// files of one name) is refused: Cut then keeps its rows, and both keep
// what the clipboard held before.
TEST_F(MainWindow, ARefusedCopyKeepsTheRowsAndTheEarlierClipboard) {
    auto form = Open();
    const std::string start = folder.Path();
    ASSERT_NO_FATAL_FAILURE(MakeArchive(*form, chooser, start, "arc1", {{"ONE.S99", "one of arc1"}}));
    for (QAction* command : {form->Copy1, form->Cut1}) {
        SCOPED_TRACE(command->objectName().toStdString());
        messages.messages.clear();
        chooser.paths.push_back(start + "arc1.sar");
        form->OpenSchedule1->trigger();
        form->EditGrid->selectRow(0);
        form->Copy1->trigger();
        form->NewFileSchedule1->trigger();
        form->Paste1->trigger();
        // The pasted row copied again carries its file once more.
        form->EditGrid->selectRow(0);
        form->Copy1->trigger();
        form->EditGrid->clearSelection();
        form->Paste1->trigger();
        ASSERT_EQ(form->Document().Shown.Count(), 2);
        ASSERT_TRUE(messages.messages.empty()) << messages.messages[0];

        form->EditGrid->selectAll();
        command->trigger();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find("The rows were not copied"), std::string::npos) << messages.messages[0];
        EXPECT_EQ(form->Document().Shown.Count(), 2);
        EXPECT_TRUE(form->Paste1->isEnabled());

        form->Document().Modified = false;
        form->NewFileSchedule1->trigger();
        form->Paste1->trigger();
        ASSERT_EQ(form->Document().Shown.Count(), 1);
        EXPECT_EQ(PlayedBytes(*form, 0), "one of arc1");
        form->Document().Modified = false;
    }
}

TEST_F(MainWindow, PasteInsertsAfterTheBottomSelectedRow) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99", "B.S99", "C.S99", "D.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    QTableWidget* grid = form->EditGrid;
    grid->setFocus();
    // Grid rows 1 and 2 (the first two entries) are copied.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, 14));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 1, 14));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(form->Paste1->isEnabled());
    EXPECT_EQ(form->ClipboardList().Count(), 2);
    // With grid rows 2 and 3 selected they go after the third entry.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 14));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 2, 14));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"A.S99", "B.S99", "C.S99", "A.S99", "B.S99", "D.S99"}));
    EXPECT_TRUE(form->Document().Modified);

    // Ctrl+A selects every row.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->SelectedRows().size(), 6u);
    // Cut takes the selection without asking.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 5, 14));
    form->Cut1->trigger();
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_EQ(form->Document().Shown.Count(), 5);
    EXPECT_EQ(form->ClipboardList().Items(0).Name, "D.S99");
}

TEST_F(MainWindow, DeleteAsksFirstAndDownOnTheLastRowAppendsAnEmptyEntry) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99", "B.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    QTableWidget* grid = form->EditGrid;
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    messages.answers.push_back(TReportAnswer::No);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0], "WARNING|Do you want to delete this item?");
    EXPECT_EQ(form->Document().Shown.Count(), 2);
    messages.answers.push_back(TReportAnswer::Yes);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(ShownNames(*form), std::vector<std::string>{"B.S99"});

    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"B.S99", ""}));
    EXPECT_EQ(grid->currentRow(), 1);
    // The new last entry has no name: Down does nothing more.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(form->Document().Shown.Count(), 2);
    // Insert puts an empty entry at the current row, unedited.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"", "B.S99", ""}));
    // The unnamed entries are dropped when the schedule is merged.
    form->MergeAndRefill();
    EXPECT_EQ(ShownNames(*form), std::vector<std::string>{"B.S99"});
}

// An empty row that a key adds is a change the grid shows: the schedule is
// marked, and Exit asks.
TEST_F(MainWindow, AnEmptyRowAddedByAKeyMarksTheSchedule) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99"});
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Insert}) {
        SCOPED_TRACE(key);
        auto form = Open();
        chooser.paths.push_back(folder / "a.sfh");
        form->OpenSchedule1->trigger();
        ASSERT_FALSE(form->Document().Modified);
        form->EditGrid->setFocus();
        form->EditGrid->setCurrentCell(0, 0);
        QTest::keyClick(form->EditGrid, key);
        EXPECT_EQ(form->Document().Shown.Count(), 2);
        EXPECT_TRUE(form->Document().Modified);
        messages.questions.clear();
        messages.answers = {TReportAnswer::No};
        form->close();
        EXPECT_EQ(messages.questions.size(), 1u);
    }
}

TEST_F(MainWindow, ExitWithUnsavedChangesAsksAndCanBeCancelled) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    form->ToggleWeekday(0, 5);
    messages.answers.push_back(TReportAnswer::Cancel);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0], "WARNING| Do you want to save this file?");
    EXPECT_TRUE(form->isVisible());
    // Yes saves to the open file, then the window closes.
    messages.answers.push_back(TReportAnswer::Yes);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadFileSchedule(folder / "a.sfh").Items(0).Weekdays, kAllWeekdays & ~0x40);
}

// Ctrl+C in the terminal (SIGINT) and a kill (SIGTERM) close the window as
// Exit does: the save question comes first, its Cancel keeps the window and
// the changes, and Yes saves them before the window closes.
TEST_F(MainWindow, ACloseSignalAsksTheSaveQuestionFirst) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    form->show();
    form->ToggleWeekday(0, 5);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        messages.questions.clear();
        messages.answers.push_back(TReportAnswer::Cancel);
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.questions.empty(); }, 60000));
        EXPECT_EQ(messages.questions, std::vector<std::string>{"WARNING| Do you want to save this file?"});
        EXPECT_TRUE(form->isVisible());
    }
    messages.answers.push_back(TReportAnswer::Yes);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
    EXPECT_EQ(ReadFileSchedule(folder / "a.sfh").Items(0).Weekdays, kAllWeekdays & ~0x40);
}

TEST_F(MainWindow, CtrlXCutsTheSelectedRowsAndLeavesTheWindowOpen) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99", "B.S99", "C.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    form->ToggleWeekday(0, 5);
    QTableWidget* grid = form->EditGrid;
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 14));
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"A.S99", "C.S99"}));
    ASSERT_EQ(form->ClipboardList().Count(), 1);
    EXPECT_EQ(form->ClipboardList().Items(0).Name, "B.S99");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ShownNames(*form).size(), 3u);
}

TEST_F(MainWindow, EscThatEndsThePreviewLeavesTheEntryDialogOpen) {
    // A preview program that runs until the test lets it end.
    const std::string viewer = folder / "viewer.sh";
    const std::string script = "#!/bin/sh\nwhile [ ! -e released ]; do sleep 0.01; done\n";
    WriteFileAtomic(viewer, script.data(), script.size());
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    WriteFileAtomic(folder / "HELLO.S99", "hello", 5);
    WriteFileSchedule(folder / "a.sfh", {folder / "HELLO.S99"});
    auto form = Open();
    form->Preview().ProgramPath = viewer;
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    form->EditGrid->setCurrentCell(0, 14);

    bool escSent = false, previewOver = false, openAfterPreview = false, checked = false;
    dialogs.handlers.push_back([&](QDialog& d) {
        auto& entry = dynamic_cast<TDateTimeInputForm&>(d);
        entry.PlayItem->FileNameEdit->setText(QString::fromStdString(folder / "HELLO.S99"));
        QTimer::singleShot(0, &d, [&] {
            QTest::mouseClick(entry.PlayItem->PreviewButton, Qt::LeftButton);
            previewOver = true;
        });
        // While the preview runs the operator presses Esc to end it.
        auto* during = new QTimer(&d);
        during->setInterval(10);
        QObject::connect(during, &QTimer::timeout, [&, during] {
            if (!form->Preview().Running()) return;
            during->stop();
            QTest::keyClick(&d, Qt::Key_Escape);
            escSent = true;
            WriteFileAtomic(folder / "released", "", 0);
        });
        during->start();
        // Then the entry is still being typed: OK takes it.
        auto* after = new QTimer(&d);
        after->setInterval(10);
        QObject::connect(after, &QTimer::timeout, [&, after] {
            if (!previewOver) return;
            after->stop();
            checked = true;
            openAfterPreview = d.isVisible();
            entry.ContinueBox->setChecked(true);
            QTest::mouseClick(entry.OkButton, Qt::LeftButton);
        });
        after->start();
        return d.exec();
    });
    QTest::keyClick(form->EditGrid, Qt::Key_Return);
    EXPECT_TRUE(escSent);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(openAfterPreview);
    EXPECT_EQ(form->Document().Shown.Items(0).Continuous, 1);
    EXPECT_TRUE(form->Document().Modified);
}

TEST_F(MainWindow, SavingAnUntitledScheduleAsksForANameAndACancelledSaveKeepsItOpen) {
    WriteFileSchedule(folder / "a.sfh", {"A.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    form->ToggleWeekday(0, 11);
    // New asks to save; Yes with a cancelled Save As keeps the schedule.
    messages.answers.push_back(TReportAnswer::Yes);
    form->Document().FileName = "Untitled.sfh";
    form->NewFileSchedule1->trigger();
    EXPECT_EQ(form->Document().Shown.Count(), 1);
    EXPECT_TRUE(form->Document().Modified);
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_EQ(chooser.asked[1], TSchedulerFileDialog::Save);
    // Save with a name: written without an extension gets ".sfh".
    chooser.paths.push_back(folder / "b");
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->Document().FileName, folder / "b.sfh");
    EXPECT_FALSE(form->Document().Modified);
    EXPECT_EQ(form->StatusFileName->text().toStdString(), folder / "b.sfh");
    EXPECT_EQ(ReadFileSchedule(folder / "b.sfh").Items(0).Weekdays, kAllWeekdays & ~0x20);
    // "New Schedule Archive" removes only what an open archive unpacked: a
    // file the scheduler did not put in the archive folder stays.
    WriteFileAtomic(form->Paths().ArchiveFolder + "X.S99", "x", 1);
    form->NewScheduleArchive1->trigger();
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Archive);
    EXPECT_EQ(form->Document().FileName, "Untitled.sar");
    EXPECT_TRUE(FileExists(form->Paths().ArchiveFolder + "X.S99"));
}

// A file whose name begins with "Untitled" is a file like any other: Save
// writes it in place, without asking for a name.
TEST_F(MainWindow, AFileNamedUntitledIsSavedInPlace) {
    for (const char* name : {"Untitled.sfh", "Untitled plan.sfh"}) {
        SCOPED_TRACE(name);
        WriteFileSchedule(folder / name, {"A.S99"});
        auto form = Open();
        chooser.paths.push_back(folder / name);
        form->OpenSchedule1->trigger();
        form->ToggleWeekday(0, 11);
        ASSERT_TRUE(form->Document().Modified);
        const size_t asked = chooser.asked.size();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(chooser.asked.size(), asked) << "a name was asked for";
        EXPECT_FALSE(form->Document().Modified);
        EXPECT_EQ(form->Document().FileName, folder / name);
        EXPECT_EQ(ReadFileSchedule(folder / name).Items(0).Weekdays, kAllWeekdays & ~0x20);
        EXPECT_EQ(form->StatusFileName->text().toStdString(), folder / name);
    }
}

// A ".seh" holds no triggers: a save there says so and offers ".sfh", which
// keeps them (Cancel saves nothing, No saves without them as asked). A
// typed extension of another kind of schedule is refused, saying why; one
// that names no schedule gets the kind's own.
TEST_F(MainWindow, ASaveSaysWhatItsKindCannotKeepAndTheNameCarriesTheKind) {
    WriteModesSchedule(folder / "m.sfh");
    auto form = Open();
    chooser.paths.push_back(folder / "m.sfh");
    form->OpenSchedule1->trigger();
    auto triggers = [](const std::string& path) {
        int count = 0;
        const ScheduleList list = ReadFileSchedule(path);
        for (int i = 0; i < list.Count(); ++i) count += list.Items(i).TriggerKind != 0;
        return count;
    };
    struct Case {
        const char* name;
        std::string chosen;  // "" for Ctrl+S under the open file's name
        TReportAnswer answer;
        std::string written, absent;
        size_t questions;
    };
    const std::vector<Case> cases{
        {"Save As .seh, Cancel", folder / "t.seh", TReportAnswer::Cancel, "", folder / "t.seh", 1},
        {"Save As .seh, Yes", folder / "t.seh", TReportAnswer::Yes, folder / "t.sfh", folder / "t.seh", 1},
        {"Ctrl+S of a .seh, Yes", "", TReportAnswer::Yes, folder / "k.sfh", folder / "k.seh", 1},
        {"Save As .sch", folder / "wk.sch", TReportAnswer::Yes, "", folder / "wk.sch", 0},
        {"Save As .txt", folder / "wk.txt", TReportAnswer::Yes, folder / "wk.txt.sfh", folder / "wk.txt", 0},
        {"Save As a name ending in a dot", folder / "g.", TReportAnswer::Yes, folder / "g.sfh", folder / "g..sfh", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.questions.clear();
        messages.messages.clear();
        messages.answers = {c.answer};
        if (c.chosen.empty()) {
            form->Document().FileName = folder / "k.seh";
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        } else {
            chooser.paths.push_back(c.chosen);
            form->SaveScheduleAs1->trigger();
        }
        EXPECT_EQ(messages.questions.size(), c.questions);
        EXPECT_FALSE(FileExists(c.absent));
        if (c.written.empty()) continue;
        ASSERT_TRUE(FileExists(c.written));
        EXPECT_EQ(form->Document().FileName, c.written);
        EXPECT_EQ(triggers(c.written), 1);
    }
    // No saves the ".seh" without them, and the window then shows the
    // schedule as its file holds it.
    Scheduledata between;
    between.TriggerKind = kTriggerBetween;
    between.TriggerValue = (60 << 16) | 85;
    ASSERT_FALSE(between.FormatTrigger().empty());
    messages.answers = {TReportAnswer::No};
    chooser.paths.push_back(folder / "n.seh");
    form->SaveScheduleAs1->trigger();
    ASSERT_TRUE(FileExists(folder / "n.seh"));
    EXPECT_EQ(form->Document().FileName, folder / "n.seh");
    for (const ScheduleList* list : {&form->Document().Schedule, &form->Document().Shown})
        for (int i = 0; i < list->Count(); ++i) EXPECT_EQ(list->Items(i).TriggerKind, kTriggerNone) << i;
    ASSERT_GT(form->EditGrid->rowCount(), 0);
    for (int row = 0; row < form->EditGrid->rowCount(); ++row)
        for (int column = 0; column < form->EditGrid->columnCount(); ++column)
            EXPECT_NE(CellText(form->EditGrid, row, column).toStdString(), between.FormatTrigger()) << row;
    // The refused name was told why.
    messages.messages.clear();
    chooser.paths.push_back(folder / "wk.sch");
    form->SaveScheduleAs1->trigger();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("wk.sch"), std::string::npos) << messages.messages[0];
}

// The ".seh" and ".sfh" files end with the settings' display window:
// left, top, width, height.
TEST_F(MainWindow, AFileScheduleStoresTheDisplayWindowOfTheSettings) {
    {
        TIniFile ini = Ini();
        ini.WriteInteger("Setup", "DisplayLeft", 11);
        ini.WriteInteger("Setup", "DisplayTop", 22);
        ini.WriteInteger("Setup", "DisplayWidth", 333);
        ini.WriteInteger("Setup", "DisplayHeight", 44);
    }
    WriteFileSchedule(folder / "a.sfh", {"A.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    for (const char* name : {"d.sfh", "d.seh"}) {
        SCOPED_TRACE(name);
        chooser.paths.push_back(folder / name);
        ASSERT_TRUE(form->SaveScheduleAs1Click());
        TMemoryStream ms;
        ms.LoadFromFile(folder / name);
        ms.SetPosition(ms.Size() - 16);
        EXPECT_EQ(ms.ReadI32(), 11);
        EXPECT_EQ(ms.ReadI32(), 22);
        EXPECT_EQ(ms.ReadI32(), 333);
        EXPECT_EQ(ms.ReadI32(), 44);
    }
}

// A file named "Archive" in the start folder takes the name of the folder
// archives are unpacked in: a good archive still opens, unpacked in a
// folder of the window's own elsewhere, removed with the window.
TEST_F(HelloArchive, AFileNamedArchiveInTheStartFolderKeepsArchivesOpening) {
    ASSERT_NO_FATAL_FAILURE(SaveHelloArchive());
    std::filesystem::remove_all(folder / "Archive");
    WriteFileAtomic(folder / "Archive", "not a folder", 12);
    std::filesystem::remove(folder / "HELLO.S99");
    std::string unpacked;
    {
        auto form = Open();
        chooser.paths.push_back(folder / "all.sar");
        form->OpenSchedule1->trigger();
        EXPECT_TRUE(messages.messages.empty()) << messages.messages[0];
        EXPECT_EQ(form->Document().Kind, ScheduleKind::Archive);
        unpacked = form->Paths().ArchiveFolder + "HELLO.S99";
        TMemoryStream copy;
        copy.LoadFromFile(unpacked);
        EXPECT_EQ(copy.Bytes(), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    }
    EXPECT_FALSE(FileExists(unpacked));
    EXPECT_EQ(ReadWholeFile(folder / "Archive").size(), 12u);
}

// An open archive saved as a file schedule: the archive's files go when the
// scheduler ends, so they are copied beside the new schedule (a file of
// their name there is replaced only on Yes; on No nothing is saved), and
// the schedule names the copies.
TEST_F(HelloArchive, AnArchiveSavedAsAFileScheduleKeepsItsFilesBesideIt) {
    ASSERT_NO_FATAL_FAILURE(SaveHelloArchive());
    std::filesystem::remove(folder / "HELLO.S99");
    std::filesystem::create_directories(folder / "out");
    WriteFileAtomic(folder / "out/HELLO.S99", "mine", 4);
    {
        auto form = Open();
        chooser.paths.push_back(folder / "all.sar");
        form->OpenSchedule1->trigger();
        messages.answers = {TReportAnswer::No};
        chooser.paths.push_back(folder / "out/b.sfh");
        EXPECT_FALSE(form->SaveScheduleAs1Click());
        EXPECT_FALSE(FileExists(folder / "out/b.sfh"));
        EXPECT_EQ(ReadWholeFile(folder / "out/HELLO.S99").size(), 4u);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find("HELLO.S99"), std::string::npos) << messages.messages[0];
        messages.answers = {TReportAnswer::Yes};
        chooser.paths.push_back(folder / "out/b.sfh");
        EXPECT_TRUE(form->SaveScheduleAs1Click());
    }
    // The scheduler that unpacked the archive has ended.
    const ScheduleList saved = ReadFileSchedule(folder / "out/b.sfh");
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.Items(0).Name, folder / "out/HELLO.S99");
    const std::vector<uint8_t> bytes = ReadWholeFile(folder / "out/HELLO.S99");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
}

// Writing and unpacking an archive's files runs on the wait road: the
// window takes no command, its status bar says what it does and shows how
// far the files are; all of it is gone afterwards.
TEST_F(MainWindow, AnArchiveIsSavedAndOpenedShowingItsProgress) {
    WriteFileAtomic(folder / "ONE.S99", "one", 3);
    WriteFileAtomic(folder / "TWO.S99", "two", 3);
    WriteFileSchedule(folder / "a.sfh", {folder / "ONE.S99", folder / "TWO.S99"});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    QProgressBar* bar = form->findChild<QProgressBar*>("ArchiveProgress");
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (winkit::TWindowWait::Running(*form) && bar->isVisible() && !form->isEnabled())
            seen.push_back(form->statusBar()->currentMessage().toStdString() + " " + std::to_string(bar->value()));
    });
    watch.start(0);
    chooser.paths.push_back(folder / "all.sar");
    ASSERT_TRUE(form->SaveScheduleAs1Click());
    const size_t saving = seen.size();
    chooser.paths.push_back(folder / "all.sar");
    form->OpenSchedule1->trigger();
    watch.stop();
    ASSERT_GT(saving, 0u);
    ASSERT_GT(seen.size(), saving);
    EXPECT_EQ(seen[0].rfind("Saving " + (folder / "all.sar"), 0), 0u) << seen[0];
    EXPECT_EQ(seen[saving].rfind("Opening " + (folder / "all.sar"), 0), 0u) << seen[saving];
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Archive);
}

TEST_F(MainWindow, AnArchiveCarriesTheFilesOfItsEntries) {
    WriteFileAtomic(folder / "HELLO.S99", "hello", 5);
    WriteFileSchedule(folder / "a.sfh", {folder / "HELLO.S99", TTokenList(80, 16).SaveToString()});
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    chooser.paths.push_back(folder / "all.sar");
    form->SaveScheduleAs1->trigger();
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Archive);
    std::filesystem::remove(folder / "HELLO.S99");
    chooser.paths.push_back(folder / "all.sar");
    form->OpenSchedule1->trigger();
    EXPECT_EQ(form->Document().Kind, ScheduleKind::Archive);
    EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"HELLO.S99", TTokenList(80, 16).SaveToString()}));
    TMemoryStream copy;
    copy.LoadFromFile(form->Paths().ArchiveFolder + "HELLO.S99");
    EXPECT_EQ(copy.Bytes(), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(MainWindow, AFileThatIsNotAScheduleIsNamedInTheMessageAndNotRememberedAsTheLastOne) {
    WriteFileSchedule(folder / "good.sfh", {"A.S99"});
    WriteFileAtomic(folder / "short.sfh", "\x05\x00", 2);
    const std::string notes = "Shopping list:\nmilk\nbread\n";
    WriteFileAtomic(folder / "notes.sch", notes.data(), notes.size());
    WriteFileAtomic(folder / "notes.txt", notes.data(), notes.size());
    auto form = Open();
    chooser.paths.push_back(folder / "good.sfh");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(form->Settings().LastOpenFile, folder / "good.sfh");
    for (const char* name : {"short.sfh", "notes.sch", "notes.txt"}) {
        messages.messages.clear();
        chooser.paths.push_back(folder / name);
        form->OpenSchedule1->trigger();
        ASSERT_EQ(messages.messages.size(), 1u) << name;
        const std::string& text = messages.messages[0];
        EXPECT_EQ(text.rfind("ERROR|Cannot open " + (folder / name) + ":", 0), 0u) << text;
        EXPECT_NE(text.find("not a schedule file, or no longer a whole one"), std::string::npos) << text;
        EXPECT_EQ(form->Settings().LastOpenFile, folder / "good.sfh") << name;
        // Save never points at the file that could not be read.
        EXPECT_NE(form->Document().FileName, folder / name);
    }
    form.reset();
    EXPECT_EQ(Ini().ReadString("Setup", "LastOpenFile", ""), folder / "good.sfh");
}

// Ctrl+O on a file that does not read (random bytes, a message file, a
// schedule cut short, an empty file) reports it and leaves the open
// schedule as it was.
TEST_F(MainWindow, AFileThatDoesNotReadIsReportedAndTheOpenScheduleStays) {
    WriteFileSchedule(folder / "good.sfh", {"A.S99", "B.S99"});
    std::string random;
    uint32_t seed = 2026;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        random += static_cast<char>(seed >> 24);
    }
    WriteFileAtomic(folder / "random.sfh", random.data(), random.size());
    // A message file as the composer saves it, renamed.
    ProgramData().SignWidth = 80;
    ProgramData().SignLines = 2;
    ProgramData().RowHeight = 8;
    MessageDocument().Clear();
    auto frame = std::make_unique<EFrame>(80, 2);
    frame->message.SetTexts({3, 1, 16, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'H', 'I', 10, 10, 13}, {'U', '2', 'w', '5', 10, 10, 13});
    MessageDocument().frames.push_back(std::move(frame));
    SaveMessageFile(folder / "message.sfh", TLinkSettings());
    const std::vector<uint8_t> good = ReadWholeFile(folder / "good.sfh");
    WriteFileAtomic(folder / "cut.sfh", good.data(), good.size() - 20);
    WriteFileAtomic(folder / "empty.sfh", "", 0);

    auto form = Open();
    form->activateWindow();
    QApplication::processEvents();
    chooser.paths.push_back(folder / "good.sfh");
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(ShownNames(*form), (std::vector<std::string>{"A.S99", "B.S99"}));
    for (const char* name : {"random.sfh", "message.sfh", "cut.sfh", "empty.sfh"}) {
        SCOPED_TRACE(name);
        messages.messages.clear();
        chooser.paths.push_back(folder / name);
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(chooser.paths.empty()) << "Ctrl+O opened no file chooser";
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].rfind("ERROR|Cannot open " + (folder / name) + ":", 0), 0u)
            << messages.messages[0];
        EXPECT_EQ(ShownNames(*form), (std::vector<std::string>{"A.S99", "B.S99"}));
        EXPECT_EQ(CellText(form->EditGrid, 1, 14), "B.S99");
        EXPECT_EQ(form->Document().FileName, folder / "good.sfh");
        EXPECT_EQ(form->StatusFileName->text().toStdString(), folder / "good.sfh");
        EXPECT_EQ(form->Document().Kind, ScheduleKind::File);
    }
}

TEST_F(MainWindow, TokenAndGroupEntries) {
    auto form = Open();
    form->Settings().DisplayWidth = 96;
    form->Settings().DisplayHeight = 32;
    form->NewTokenEntry(false);
    form->NewGroupEntry(false);
    ASSERT_EQ(form->Document().Shown.Count(), 2);
    TTokenList list;
    list.LoadFromString(form->Document().Shown.Items(0).Name);
    EXPECT_EQ(list.DesignWidth, 96);
    EXPECT_EQ(list.DesignHeight, 32);
    EXPECT_EQ(CellText(form->EditGrid, 0, 14), "[T] ...");
    EXPECT_EQ(CellText(form->EditGrid, 1, 14), "[G] ...");
    EXPECT_EQ(form->EditGrid->item(1, 3)->toolTip(), "[G] ...");
}

TEST_F(MainWindow, HotkeysAreLoadedLabelledAndSavedAtExit) {
    HotkeySlots hotkeys;
    hotkeys[0] = {"/msgs/HELLO.S99", 3};
    TTokenList tokens(160, 100);
    tokens.Name = "Clock";
    hotkeys[1] = {tokens.SaveToString(), 1};
    SaveHotkeys(folder / "SignScheduler.Dat", hotkeys);
    auto form = Open();
    EXPECT_EQ(form->HotKeyBtn[0]->text(), "HELLO.S99");
    EXPECT_EQ(form->HotKeyBtn[1]->text(), "Clock");
    EXPECT_EQ(form->HotKeyBtn[1]->toolTip(), "Clock");
    EXPECT_EQ(form->HotKeyBtn[2]->text(), "3");
    form->HotKeyBtnClick(0);
    EXPECT_EQ(form->HotkeyInUse(), 0);
    form->HotkeyMenu->hide();
    form->HotkeyDelete1->trigger();
    EXPECT_EQ(form->HotKeyBtn[0]->text(), "1");
    form.reset();
    HotkeySlots stored;
    EXPECT_TRUE(LoadHotkeys(folder / "SignScheduler.Dat", stored).Whole);
    EXPECT_EQ(stored[0], (HotkeyItem{"", 1}));
    EXPECT_EQ(stored[1], hotkeys[1]);
}

// A hotkey file with one length field damaged: the slot read whole before
// it is used, "Stream read error" is said naming the file, and the file is
// not written over at exit; a hotkey the operator then changes is saved.
TEST_F(MainWindow, ADamagedHotkeyFileIsSaidAndKeptUntilAHotkeyChanges) {
    HotkeySlots hotkeys;
    hotkeys[0] = {"/msgs/HELLO.S99", 3};
    hotkeys[1] = {"/msgs/TWO.S99", 1};
    SaveHotkeys(folder / "SignScheduler.Dat", hotkeys);
    std::vector<uint8_t> damaged = ReadWholeFile(folder / "SignScheduler.Dat");
    // The second slot's name length: after the count, the first name and
    // its play count.
    const size_t second = 4 + 4 + hotkeys[0].Name.size() + 4;
    damaged[second + 3] = 0x40;
    WriteFileAtomic(folder / "SignScheduler.Dat", damaged);

    // Opened and closed, and with an empty slot deleted (no change): said
    // each time, the file stays.
    for (const int emptied : {-1, 1}) {
        SCOPED_TRACE(emptied);
        messages.messages.clear();
        auto form = Open();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].rfind("ERROR|", 0), 0u) << messages.messages[0];
        EXPECT_NE(messages.messages[0].find("SignScheduler.Dat"), std::string::npos) << messages.messages[0];
        EXPECT_NE(messages.messages[0].find("Stream read error"), std::string::npos) << messages.messages[0];
        EXPECT_EQ(form->HotKeyBtn[0]->text(), "HELLO.S99");
        EXPECT_EQ(form->HotKeyBtn[1]->text(), "2");
        if (emptied >= 0) {
            form->HotKeyBtnClick(emptied);
            form->HotkeyMenu->hide();
            form->HotkeyDelete1->trigger();
        }
        form.reset();
        EXPECT_EQ(ReadWholeFile(folder / "SignScheduler.Dat"), damaged);
    }
    // A slot the operator empties is a change: the file is written whole.
    auto form = Open();
    form->HotKeyBtnClick(0);
    form->HotkeyMenu->hide();
    form->HotkeyDelete1->trigger();
    form.reset();
    HotkeySlots stored;
    EXPECT_TRUE(LoadHotkeys(folder / "SignScheduler.Dat", stored).Whole);
    EXPECT_EQ(stored, HotkeySlots{});
}

// Each window unpacks into a folder of its own under "Archive/", which goes
// when the window ends; one left behind by a scheduler that did not end
// (it holds a scheduler's mark) goes at the next start in that folder. The
// operator's own folders there stay, whatever their names.
TEST_F(MainWindow, TheArchiveFolderGoesAtExitAndOneLeftBehindAtTheNextStart) {
    EXPECT_TRUE(ForceDirectories(folder / "Archive/run-left"));
    WriteFileAtomic(folder / "Archive/run-left/OLD.S99", "o", 1);
    WriteFileAtomic(folder / "Archive/run-left/" + kArchiveRunMark, "", 0);
    // The operator's: no mark, a mark that is a folder, a link to a mark.
    EXPECT_TRUE(ForceDirectories(folder / "Archive/run-mine"));
    WriteFileAtomic(folder / "Archive/run-mine/keep.txt", "k", 1);
    EXPECT_TRUE(ForceDirectories(folder / "Archive/run-folder/" + kArchiveRunMark));
    WriteFileAtomic(folder / "Archive/run-folder/keep.txt", "k", 1);
    EXPECT_TRUE(ForceDirectories(folder / "Archive/run-link"));
    WriteFileAtomic(folder / "Archive/run-link/keep.txt", "k", 1);
    ASSERT_EQ(::symlink((folder / "Archive/run-left/" + kArchiveRunMark).c_str(),
                        (folder / "Archive/run-link/" + kArchiveRunMark).c_str()),
              0);
    auto form = Open();
    EXPECT_FALSE(DirectoryExists(folder / "Archive/run-left"));
    for (const char* mine : {"run-mine", "run-folder", "run-link"})
        EXPECT_EQ(ReadWholeFile(folder / (std::string("Archive/") + mine + "/keep.txt")), std::vector<uint8_t>{'k'}) << mine;
    const std::string own = form->Paths().ArchiveFolder;
    EXPECT_EQ(ExtractFilePath(own.substr(0, own.size() - 1)), folder / "Archive/");
    WriteFileAtomic(own + "A.S99", "a", 1);
    form.reset();
    EXPECT_TRUE(DirectoryExists(folder / "Archive"));
    EXPECT_FALSE(DirectoryExists(own));
}

// Two schedulers in one start folder with the same archive open: the one
// that starts a new schedule and exits leaves the other's files alone, and
// the other saves the archive whole. A save whose archived file is gone
// says so and leaves the archive on disk as it was.
TEST_F(HelloArchive, TwoSchedulersInOneFolderKeepEachOthersArchive) {
    ASSERT_NO_FATAL_FAILURE(SaveHelloArchive());
    std::filesystem::remove(folder / "HELLO.S99");
    const std::vector<uint8_t> saved = ReadWholeFile(folder / "all.sar");

    auto first = Open();
    auto second = Open();
    EXPECT_NE(first->Paths().ArchiveFolder, second->Paths().ArchiveFolder);
    for (TScheduleEditForm* form : {first.get(), second.get()}) {
        chooser.paths.push_back(folder / "all.sar");
        form->OpenSchedule1->trigger();
        ASSERT_EQ(ShownNames(*form), std::vector<std::string>{"HELLO.S99"});
    }
    first->NewFileSchedule1->trigger();
    first.reset();
    ASSERT_TRUE(FileExists(second->Paths().ArchiveFolder + "HELLO.S99"));
    QTest::keyClick(second.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0];
    EXPECT_EQ(ReadWholeFile(folder / "all.sar"), saved);

    // The archived file gone: not saved, and named.
    std::filesystem::remove(second->Paths().ArchiveFolder + "HELLO.S99");
    second->ToggleWeekday(0, 5);
    QTest::keyClick(second.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].rfind("ERROR|", 0), 0u) << messages.messages[0];
    EXPECT_NE(messages.messages[0].find("HELLO.S99"), std::string::npos) << messages.messages[0];
    EXPECT_EQ(ReadWholeFile(folder / "all.sar"), saved);
    EXPECT_TRUE(second->Document().Modified);
}

TEST_F(MainWindow, BrightnessScheduleIsKeptInBrightBrs) {
    Ini().WriteString("Setup", "BrightnessControl", "none");
    auto form = Open();
    dialogs.Expect<TBrightnessForm>([](TBrightnessForm& d) {
        EXPECT_TRUE(d.ScheduleMode);
        EXPECT_FALSE(d.chkSoftBrightness->isChecked());
        d.chkSensorInstalled->setChecked(true);
        d.Settings()->DefaultLevel = 70;
        d.btOK->click();
        return d.result() == QDialog::Accepted;
    });
    form->BrightnessSchedule1->trigger();
    EXPECT_TRUE(form->Settings().SensorInstalled);
    EXPECT_FALSE(form->BrightnessForm().isVisible());
    BrightnessSettings stored;
    ASSERT_TRUE(stored.LoadFromFile(folder / "Bright.brs"));
    EXPECT_EQ(stored.DefaultLevel, 70);
    // Cancel keeps the file and the flags.
    dialogs.Expect<TBrightnessForm>([](TBrightnessForm& d) {
        d.chkSensorInstalled->setChecked(false);
        d.Settings()->DefaultLevel = 20;
        d.btCancel->click();
        return d.result() == QDialog::Accepted;
    });
    form->BrightnessSchedule1->trigger();
    EXPECT_TRUE(form->Settings().SensorInstalled);
    ASSERT_TRUE(stored.LoadFromFile(folder / "Bright.brs"));
    EXPECT_EQ(stored.DefaultLevel, 70);
    form.reset();
    EXPECT_EQ(Ini().ReadString("Setup", "BrightnessControl", ""), "hardware");
}

// OK with a "Bright.brs" that cannot be written: said, naming the file,
// and the dialog comes back holding the plan; OK once it can be keeps it.
TEST_F(MainWindow, ABrightnessPlanThatCannotBeWrittenIsSaidAndKept) {
    auto form = Open();
    const std::string file = folder / "Bright.brs";
    dialogs.Expect<TBrightnessForm>([&](TBrightnessForm& d) {
        d.Settings()->DefaultLevel = 70;
        // A folder takes the file's name: the write cannot replace it.
        EXPECT_TRUE(ForceDirectories(file + "/x"));
        d.btOK->click();
        return d.result() == QDialog::Accepted;
    });
    int shownAgainWith = -1;
    dialogs.Expect<TBrightnessForm>([&](TBrightnessForm& d) {
        shownAgainWith = d.Settings()->DefaultLevel;
        std::filesystem::remove_all(file);
        d.btOK->click();
        return d.result() == QDialog::Accepted;
    });
    form->BrightnessSchedule1->trigger();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].rfind("ERROR|", 0), 0u) << messages.messages[0];
    EXPECT_NE(messages.messages[0].find(file), std::string::npos) << messages.messages[0];
    EXPECT_EQ(shownAgainWith, 70);
    BrightnessSettings stored;
    ASSERT_TRUE(stored.LoadFromFile(file));
    EXPECT_EQ(stored.DefaultLevel, 70);
}

TEST_F(MainWindow, CommandsThatNeedTheSignRefuseInLocalMode) {
    auto form = Open();
    form->SendSelectedFiles1->trigger();
    form->ReceiveLogFile1->trigger();
    form->ReceivePlayInformation1->trigger();
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"ERROR|Cannot send files in LOCAL mode...",
                                                           "ERROR|Can not receive files in LOCAL mode...",
                                                           "ERROR|Can not receive files in LOCAL mode..."}));
    form->UploadScheduleToFtp1->trigger();
    ASSERT_EQ(messages.messages.size(), 4u);
    EXPECT_EQ(messages.messages[3], "Ftp upload warning:|Please load a schedule first!");
}

}  // namespace
