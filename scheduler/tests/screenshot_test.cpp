// Pictures of the main window, empty and with entries, written to the build
// tree for people to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QScreen>
#include <QTest>
#include <QDir>
#include <QScrollBar>
#include <QTableWidget>

#include "base/stream.h"
#include "schedule/schedule_files.h"
#include "schedule/token_list.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/scheduler_hooks.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"

using namespace scheduler_test;

namespace {

// Creates the picture folder if it is missing, then shows the widget and runs pending events so
// that its layout and painting have settled before the grab; a failed save fails the test with the
// path but lets it go on.
void Shoot(QWidget& widget, const char* name) {
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    widget.show();
    QApplication::processEvents();
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// One form opens three schedule kinds in turn; each OpenSchedule1Click takes the next path queued
// on the chooser, so one path is pushed before each open to keep them in step.
TEST(Screenshots, MainWindow) {
    TTempFolder folder;
    TMessageRecorder messages;
    TFileChooser chooser;
    TModalAnswers dialogs;
    TScheduleEditForm::TOptions options;
    options.startFolder = folder.Path();
    TScheduleEditForm form(options);
    form.resize(980, 420);
    Shoot(form, "main_window_empty");

    ScheduleList list;
    const char* names[] = {"/home/signs/messages/WELCOME.S99", "/home/signs/messages/OPENING.S99",
                           "/home/signs/messages/SALE.S99"};
    // Start hours come out as 8, 11 and 14 and end hours as 11, 14 and 17, so the three entries
    // run one after another for three hours each.
    for (int i = 0; i < 3; ++i) {
        Scheduledata e(EncodeDate(2026, 12, 1));
        e.Name = names[i];
        e.StartHour = static_cast<uint8_t>(8 + 3 * i);
        e.EndHour = static_cast<uint8_t>(11 + 3 * i);
        e.EndMinute = e.EndSecond = 0;
        // The second entry gets a weekday mask and the third a continuous trigger, so that each
        // kind of row appears in the picture.
        if (i == 1) e.Weekdays = 0x1F;
        if (i == 2) {
            e.Continuous = 1;
            e.TriggerKind = kTriggerAbove;
            e.TriggerValue = 80;
        }
        list.Add(e);
    }
    // The token list is stored as text in an entry's Name and added as a fourth entry beside the
    // three message files.
    TTokenList tokens(160, 100);
    tokens.Name = "Clock and date";
    Scheduledata token(EncodeDate(2026, 12, 1));
    token.Name = tokens.SaveToString();
    list.Add(token);
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(folder / "December.sfh");
    chooser.paths.push_back(folder / "December.sfh");
    form.OpenSchedule1Click();
    // Selects row 1, column 14, then calls the timer's handler directly instead of waiting for the
    // timer to fire, so its work is done before the grab.
    form.EditGrid->setCurrentCell(1, 14);
    form.Timer1Timer();
    Shoot(form, "main_window_file_schedule");

    Scheduledata monday(EncodeDate(2026, 12, 1));
    monday.Name = names[0];
    monday.SetWeekday(1);
    ScheduleList week;
    week.Add(monday);
    TMemoryStream wm;
    WriteWeekSchedule(wm, week, DisplayRect{});
    wm.SaveToFile(folder / "week.sch");
    chooser.paths.push_back(folder / "week.sch");
    form.OpenSchedule1Click();
    form.Timer1Timer();
    Shoot(form, "main_window_week_schedule");

    ScheduleList dates;
    Scheduledata day(EncodeDate(2026, 12, 1));
    day.Name = names[2];
    // The entry is dated today, so this picture changes from one day to the next.
    day.SetDate(Today());
    dates.Add(day);
    TMemoryStream dm;
    WriteDateSchedule(dm, dates, DisplayRect{});
    dm.SaveToFile(folder / "dates.sdh");
    chooser.paths.push_back(folder / "dates.sdh");
    form.OpenSchedule1Click();
    form.Timer1Timer();
    Shoot(form, "main_window_date_schedule");
}

// The window as it opens (its default size, the skin of the composer's
// settings), with more entries than the grid shows, and the save question
// over it: nothing overlaps and nothing is cut off.
TEST(Screenshots, DefaultSizeWithTheSkinAndTheSaveQuestion) {
    TTempFolder folder;
    TMessageRecorder messages;
    TFileChooser chooser;
    TModalAnswers dialogs;
    // The resource folder is set before the skin is applied, so that ApplySchedulerLanguageAndSkin
    // can find its files.
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    TScheduleEditForm::TOptions options;
    options.startFolder = folder.Path();
    TScheduleEditForm form(options);
    form.ApplySchedulerLanguageAndSkin();
    // The opened size is kept so the test can later check that loading 24 entries and running the
    // timer handler leave it unchanged.
    const QSize opened = form.size();
    EXPECT_EQ(opened, form.DefaultSize());
    ScheduleList list;
    for (int i = 0; i < 24; ++i) {
        Scheduledata e(EncodeDate(2026, 12, 13));
        e.Name = "/home/signs/messages/MESSAGE" + std::to_string(i + 1) + ".S99";
        // Start hours run from 0 to 23 and every entry ends at 23. Indices 1, 4, 7 and so on get a
        // weekday mask, and 2, 6, 10 and so on get the trigger.
        e.StartHour = static_cast<uint8_t>(i % 24);
        e.EndHour = 23;
        e.EndMinute = e.EndSecond = 0;
        if (i % 3 == 1) e.Weekdays = 0x1F;
        if (i % 4 == 2) {
            e.Continuous = 1;
            e.TriggerKind = kTriggerBetween;
            // Packs 60 into the high sixteen bits and 85 into the low ones, which gives 3932245.
            e.TriggerValue = (60 << 16) | 85;
        }
        list.Add(e);
    }
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(folder / "December.sfh");
    chooser.paths.push_back(folder / "December.sfh");
    form.OpenSchedule1Click();
    form.show();
    QApplication::processEvents();
    form.EditGrid->setCurrentCell(2, 14);
    form.Timer1Timer();
    EXPECT_EQ(form.size(), opened);
    // No horizontal scroll bar means every column fits the default width.
    EXPECT_FALSE(form.EditGrid->horizontalScrollBar()->isVisible());
    ExpectButtonsFit(*form.centralWidget());
    Shoot(form, "main_window_default_size");

    // The prepared box is grabbed by Shoot, which shows it, and it is hidden afterwards so that it
    // does not stay open.
    form.MessageBox().Prepare(" Do you want to save this file?", "WARNING", 3);
    ExpectButtonsFit(form.MessageBox());
    Shoot(form.MessageBox(), "save_question");
    form.MessageBox().hide();
}

// The window in French with a row selected, the entry dialog with its
// trigger choices and its calendar, and the error box: every heading, cell,
// button and choice fits, and the window lies on the screen.
TEST(Screenshots, FrenchWithARowSelectedTheEntryDialogAndItsCalendar) {
    TTempFolder folder;
    TMessageRecorder messages;
    TFileChooser chooser;
    TModalAnswers dialogs;
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    // The language is written to the ini in the form's start folder before the form is made; the
    // ERREUR title checked below shows that it was applied.
    TIniFile(folder / "signscheduler.ini").WriteString("Setup", "LANGUAGE", "FRENCH");
    WriteModesSchedule(folder / "modes.sfh");
    TScheduleEditForm::TOptions options;
    options.startFolder = folder.Path();
    TScheduleEditForm form(options);
    form.ApplySchedulerLanguageAndSkin();
    chooser.paths.push_back(folder / "modes.sfh");
    form.OpenSchedule1Click();
    form.show();
    QApplication::processEvents();
    // A real mouse click on the centre of the cell at row 1, column 2 selects the row the way a
    // user would.
    QTest::mouseClick(form.EditGrid->viewport(), Qt::LeftButton, {},
                      form.EditGrid->visualItemRect(form.EditGrid->item(1, 2)).center());
    form.Timer1Timer();
    QApplication::processEvents();
    ExpectColumnsFit(form.EditGrid);
    ExpectButtonsFit(*form.centralWidget());
    // The whole frame, title bar included, must lie inside the screen's available area.
    EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
    EXPECT_EQ(form.StatusConnection->text(), "LOCAL");
    Shoot(form, "french_main_window_row_selected");

    TDateTimeInputForm& entry = form.DateTimeInputForm();
    // Items(1) is copied into the local e, and SetEntry keeps its address; e lives until the end
    // of the test, so it outlasts every use of the dialog.
    Scheduledata e = form.Document().Shown.Items(1);
    entry.SetEntry(&e);
    entry.EditSchDataToControls();
    entry.adjustSize();
    Shoot(entry, "french_entry_dialog");
    ExpectButtonsFit(entry);
    // Every item of each combo box must fit the box's width, not only the item that is shown.
    for (QComboBox* box : entry.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->itemText(i)) + 20)
                << box->itemText(i).toStdString();
    QCalendarWidget* calendar = entry.StartDatePicker->calendarWidget();
    // A fixed date keeps the calendar picture the same on every run.
    calendar->setSelectedDate(QDate(2026, 12, 14));
    calendar->resize(calendar->sizeHint());
    Shoot(*calendar, "french_entry_calendar");
    calendar->hide();
    entry.hide();

    form.MessageBox().Prepare("Impossible d'ouvrir le fichier.", "ERROR", 0);
    EXPECT_EQ(form.MessageBox().windowTitle(), "ERREUR");
    ExpectButtonsFit(form.MessageBox());
    Shoot(form.MessageBox(), "french_error_box");
    form.MessageBox().hide();
    // Sets the language back to English so that tests run later in the same process do not start
    // in French.
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    QApplication::processEvents();
}

}  // namespace
