// The main window's look: its size and place on the screen, the skin,
// the dates and times of the entry dialogs and the French texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QDateEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTextCharFormat>
#include <QTimer>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "schedule/brightness_schedule.h"
#include "schedule/hotkey_file.h"
#include "schedule/schedule_files.h"
#include "schedule/token_list.h"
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

using namespace scheduler_test;

namespace {

using MainWindow = TWindowTest;

// Entries enough for the grid's vertical scroll bar.
void WriteLongFileSchedule(const std::string& path) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("/home/signs/messages/MESSAGE" + std::to_string(i) + ".S99");
    WriteFileSchedule(path, names);
}

TEST_F(MainWindow, OpensAtItsDefaultSizeCentredOnTheScreenWithItsTitleBarReachable) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    QApplication::processEvents();
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    // The frame (title bar included) lies on the work area, centred.
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
    EXPECT_GT(form->geometry().top(), frame.top()) << "the window has a title bar above its client area";
    // Centred as far as the frame, unknown before the window is shown,
    // lets it be.
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 16);
    // The default size shows the file schedule's columns whole.
    EXPECT_EQ(form->size(), form->DefaultSize());
    EXPECT_FALSE(form->EditGrid->horizontalScrollBar()->isVisible());
}

TEST_F(MainWindow, WithTheSkinTheMessageBoxButtonsAndThePreviewButtonFit) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    WriteLongFileSchedule(folder / "long.sfh");
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    ASSERT_FALSE(form->styleSheet().isEmpty());
    // Yes/No/Cancel, OK, OK/Cancel and Yes/No.
    for (int kind : {3, 0, 1, 4}) {
        form->MessageBox().Prepare(" Do you want to save this file?", "WARNING", kind);
        form->MessageBox().show();
        QApplication::processEvents();
        SCOPED_TRACE("message box kind " + std::to_string(kind));
        ExpectButtonsFit(form->MessageBox());
        form->MessageBox().hide();
    }
    chooser.paths.push_back(folder / "long.sfh");
    form->OpenSchedule1->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(form->EditGrid->verticalScrollBar()->isVisible());
    // At the default size and at others the preview button stands beside
    // the current row, whole, right of the grid.
    for (int width : {form->DefaultSize().width(), 700, 1200}) {
        form->resize(width, 480);
        QApplication::processEvents();
        form->EditGrid->setCurrentCell(3, 14);
        form->Timer1Timer();
        SCOPED_TRACE("width " + std::to_string(width));
        ExpectButtonsFit(*form->centralWidget());
        const QRect button = form->PreviewBtn->geometry();
        EXPECT_GT(button.left(), form->EditGrid->geometry().right());
        EXPECT_EQ(button.top(), form->EditGrid->geometry().top() + form->EditGrid->horizontalHeader()->height() +
                                    form->EditGrid->rowViewportPosition(3));
    }
}

// The entry dialogs show the dates as the grid does and the times on a
// 12-hour clock with the AM/PM mark: "AM/PM" in the period dialog, "am/pm"
// at the start and "AM/PM" at the end in the week and date dialog.
TEST_F(MainWindow, TheEntryDialogsShowDatesAsTheGridDoesAndTimesWithAmPm) {
    ScheduleList list;
    Scheduledata e = Entry("/msg/A.S99");
    e.StartDate = EncodeDate(2026, 12, 13);
    e.EndDate = EncodeDate(2027, 1, 2);
    e.SetStartTimeText("14:05:09");
    e.SetEndTimeText("21:30:00");
    list.Add(e);
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(folder / "a.sfh");
    auto form = Open();
    chooser.paths.push_back(folder / "a.sfh");
    form->OpenSchedule1->trigger();
    QTableWidget* grid = form->EditGrid;
    EXPECT_EQ(CellText(grid, 0, 1), "12.13.2026");
    EXPECT_EQ(CellText(grid, 0, 3), "14:05:09");
    std::vector<QString> shown;
    dialogs.Expect<TDateTimeInputForm>([&](TDateTimeInputForm& d) {
        shown = {d.StartDatePicker->text(), d.EndDatePicker->text(), d.StartTimePicker->text(),
                 d.EndTimePicker->text()};
        return false;
    });
    grid->setCurrentCell(0, 14);
    form->EditCurrentRow();
    EXPECT_EQ(shown, (std::vector<QString>{CellText(grid, 0, 1), CellText(grid, 0, 2), "02:05:09 PM",
                                           "09:30:00 PM"}));
    // The grid's own columns: the "Mode" column is 55 pixels wide.
    EXPECT_EQ(grid->horizontalHeaderItem(12)->text(), "Mode");
    EXPECT_EQ(grid->columnWidth(12), 55);

    // The week schedule's dialog too.
    ScheduleList week;
    Scheduledata monday = Entry("/msg/MON.S99");
    monday.SetWeekday(1);
    monday.SetStartTimeText("14:05:09");
    monday.SetEndTimeText("21:30:00");
    week.Add(monday);
    TMemoryStream wm;
    WriteWeekSchedule(wm, week, DisplayRect{});
    wm.SaveToFile(folder / "week.sch");
    chooser.paths.push_back(folder / "week.sch");
    form->OpenSchedule1->trigger();
    shown.clear();
    dialogs.Expect<TTimeInputForm>([&](TTimeInputForm& d) {
        shown = {d.StartTimePicker->text(), d.EndTimePicker->text()};
        return false;
    });
    grid->setCurrentCell(0, 3);
    form->EditCurrentRow();
    EXPECT_EQ(shown, (std::vector<QString>{"02:05:09 pm", "09:30:00 PM"}));
    EXPECT_EQ(CellText(grid, 0, 1), "14:05:09");
}

// Every text that the window and its dialogs show: window titles, menu
// items, buttons, labels, group boxes, headings and tab texts, by object.
// True for an object of a dialog inside the window (not of the window).
bool InDialogOf(QObject* object, QWidget* window) {
    for (QObject* o = object; o && o != window; o = o->parent())
        if (qobject_cast<QDialog*>(o)) return true;
    return false;
}

std::map<std::string, QString> ShownTexts(TScheduleEditForm& form) {
    std::map<std::string, QString> texts;
    std::vector<QWidget*> windows{&form,
                                  &form.MessageBox(),
                                  &form.TimeInputForm(),
                                  &form.DateTimeInputForm(),
                                  &form.InputMonthForm(),
                                  &form.AboutBox(),
                                  &form.HotkeyEditForm(),
                                  &form.PositionChangeForm(),
                                  &form.FileSelect()};
    int n = 0;
    for (QWidget* w : windows) {
        const std::string where = w->metaObject()->className();
        texts[where + " title"] = w->windowTitle();
        for (QAction* a : w->findChildren<QAction*>())
            if (!a->isSeparator() && !a->text().isEmpty() && a->isVisible() && !InDialogOf(a, w))
                texts[where + " action " + a->objectName().toStdString() + std::to_string(n++)] = a->text();
        for (QMenu* m : w->findChildren<QMenu*>())
            if (m->menuAction()->isVisible() && !InDialogOf(m, w))
                texts[where + " menu " + std::to_string(n++)] = m->title();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (!InDialogOf(b, w) && (b->isVisibleTo(w) || w == &form)) texts[where + " button " + b->objectName().toStdString() + std::to_string(n++)] = b->text();
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!InDialogOf(l, w)) texts[where + " label " + l->objectName().toStdString() + std::to_string(n++)] = l->text();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (!InDialogOf(g, w)) texts[where + " group " + std::to_string(n++)] = g->title();
        for (QTabBar* t : w->findChildren<QTabBar*>())
            if (!InDialogOf(t, w))
                for (int i = 0; i < t->count(); ++i) texts[where + " tab " + std::to_string(n++)] = t->tabText(i);
    }
    for (QWidget* w : windows)
        for (QComboBox* box : w->findChildren<QComboBox*>())
            if (!InDialogOf(box, w))
                for (int i = 0; i < box->count(); ++i)
                    texts[std::string(w->metaObject()->className()) + " combo " + box->objectName().toStdString() +
                          std::to_string(i)] = box->itemText(i);
    for (int c = 0; c < form.EditGrid->columnCount(); ++c)
        texts["heading " + std::to_string(c)] = form.EditGrid->horizontalHeaderItem(c)->text();
    for (int r = 0; r < form.EditGrid->rowCount(); ++r)
        for (int c = 0; c < form.EditGrid->columnCount(); ++c)
            texts["cell " + std::to_string(r) + "," + std::to_string(c)] = CellText(form.EditGrid, r, c);
    return texts;
}

TEST_F(MainWindow, FrenchLeavesNoEnglishTextAndEveryHeadingFits) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    WriteModesSchedule(folder / "modes.sfh");
    std::map<std::string, QString> english;
    {
        auto form = Open();
        form->ApplySchedulerLanguageAndSkin();
        chooser.paths.push_back(folder / "modes.sfh");
        form->OpenSchedule1->trigger();
        english = ShownTexts(*form);
    }
    Ini().WriteString("SETUP", "LANGUAGE", "FRENCH");
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    const QSize opened = form->size();
    chooser.paths.push_back(folder / "modes.sfh");
    form->OpenSchedule1->trigger();
    const std::map<std::string, QString> french = ShownTexts(*form);
    // Texts that read the same in both languages.
    const std::set<QString> same{"",      "OK",    "X",     "S",   "M",   "T",    "W",    "F",
                                 ">",     "-->",   "...",   "Mode", "Date", "Token", "Total", "LOCAL",
                                 "Nuvix Message Scheduler", "modes.sfh"};
    for (const auto& [where, text] : english) {
        const auto found = french.find(where);
        if (found == french.end() || same.count(text) || text.contains(QRegularExpression("[0-9]")) ||
            text.startsWith('/') || text.startsWith(QString::fromStdString(folder.Path())))
            continue;
        EXPECT_NE(found->second.toStdString(), text.toStdString()) << where << ": still English";
    }
    // The French headings and cells fit their columns, with a row selected
    // too (its columns' headings turn bold).
    ExpectColumnsFit(form->EditGrid);
    QTest::mouseClick(form->EditGrid->viewport(), Qt::LeftButton, {},
                      form->EditGrid->visualItemRect(form->EditGrid->item(1, 1)).center());
    QApplication::processEvents();
    ASSERT_TRUE(form->EditGrid->selectionModel()->isRowSelected(1, QModelIndex()));
    ExpectColumnsFit(form->EditGrid);
    // The window keeps its size, still shows every column and lies on the
    // screen.
    EXPECT_EQ(form->size(), opened);
    EXPECT_FALSE(form->EditGrid->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    QApplication::processEvents();
}

// In French, what Qt draws itself and the system's own captions follow
// the language too: the open dialog, the calendars' month and day names,
// the message boxes' titles and the connection mode in the status bar.
TEST_F(MainWindow, FrenchReachesQtsOwnDialogsTheCalendarsTheTitlesAndTheStatusBar) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    // The key goes into the section the scheduler writes itself, in
    // whatever case.
    Ini().WriteBool("Setup", "LOCAL", false);
    Ini().WriteString("setup", "language", "FRENCH");
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    form->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(form->FileMenu->title(), "&Fichier");
    EXPECT_EQ(form->EditMenu->title(), QString::fromUtf8("&Édition"));
    EXPECT_EQ(form->StatusConnection->text(), "Connexion directe");

    // The titles of the message box.
    form->MessageBox().Prepare("x", "ERROR", 0);
    EXPECT_EQ(form->MessageBox().windowTitle(), "ERREUR");
    form->MessageBox().Prepare(" Do you want to save this file?", "WARNING", 3);
    EXPECT_EQ(form->MessageBox().windowTitle(), "AVERTISSEMENT");

    // The calendars: the main window's and the pop-up of the entry
    // dialog's date pickers.
    TDateTimeInputForm& entry = form->DateTimeInputForm();
    for (QCalendarWidget* calendar : {form->Calendar, entry.StartDatePicker->calendarWidget()}) {
        calendar->setSelectedDate(QDate(2026, 12, 14));
        calendar->setCurrentPage(2026, 12);
        auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text().toLower(), "décembre");
        auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_NE(days, nullptr);
        QStringList names;
        for (int c = 0; c < days->model()->columnCount(); ++c)
            names << days->model()->index(0, c).data().toString();
        EXPECT_TRUE(names.contains("lun.")) << names.join(' ').toStdString();
        EXPECT_FALSE(names.contains("Mon")) << names.join(' ').toStdString();
    }
    // The trigger choices.
    EXPECT_EQ(entry.TriggerBox->itemText(0), "Non assigné");
    // The entry dialog's times and dates as French writes them.
    entry.StartTimePicker->setTime(QTime(0, 0, 0));
    entry.StartDatePicker->setDate(QDate(2026, 12, 31));
    EXPECT_EQ(entry.StartTimePicker->text(), "00:00:00");
    EXPECT_EQ(entry.StartDatePicker->text(), "31/12/2026");

    // Qt's own open dialog, as Ctrl+O shows it without a test's chooser.
    SetSchedulerFileNameHook(nullptr);
    std::vector<std::string> texts;
    QString title, filters;
    WhenModal<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        filters = d.nameFilters().join(";;");
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) texts.push_back(b->text().toStdString());
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) texts.push_back(l->text().toStdString());
        d.reject();
    });
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(title, "Ouvrir un fichier");
    EXPECT_TRUE(filters.startsWith("Horaire de fichiers")) << filters.toStdString();
    for (const char* english : {"&Open", "Open", "Cancel", "Look in:", "File &name:", "Files of type:"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), english), 0) << english << " in the open dialog";
    EXPECT_NE(std::count(texts.begin(), texts.end(), "Annuler"), 0);
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    QApplication::processEvents();
    EXPECT_EQ(entry.StartDatePicker->calendarWidget()->locale().language(), QLocale().language());
}

// In French the status bar names a new schedule in French, a file that
// cannot be read gives its reason in French and a send reports its success
// in French.
TEST_F(MainWindow, FrenchNamesTheNewScheduleAndGivesReasonsAndResultsInFrench) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    Ini().WriteString("SETUP", "LANGUAGE", "FRENCH");
    const char negative[] = "\xff\xff\xff\xff";
    WriteFileAtomic(folder / "negative.sfh", negative, 4);
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    EXPECT_EQ(form->StatusFileName->text().toStdString(), "Sans titre.sfh");
    // The document keeps its name: a first save still asks for one, and the
    // save dialog proposes the name the status bar shows.
    EXPECT_EQ(form->Document().FileName, "Untitled.sfh");
    form->SaveSchedule1->trigger();
    EXPECT_EQ(chooser.offered, std::vector<std::string>{"Sans titre.sfh"});
    chooser.paths.push_back(folder / "negative.sfh");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& text = messages.messages[0];
    EXPECT_NE(text.find("(Le fichier ne contient aucun horaire : son nombre d'entrées est négatif)"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("entry count"), std::string::npos) << text;
    EXPECT_EQ(QCoreApplication::translate("TScheduleSender", "schedule files send success.").toStdString(),
              "envoi des fichiers d'horaire réussi.");
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    QApplication::processEvents();
    EXPECT_EQ(form->StatusFileName->text().toStdString(), "Untitled.sfh");
}

TEST_F(MainWindow, FrenchTexts) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    Ini().WriteString("SETUP", "LANGUAGE", "FRENCH");
    auto form = Open();
    form->ApplySchedulerLanguageAndSkin();
    EXPECT_EQ(form->FileMenu->title(), "&Fichier");
    EXPECT_EQ(form->NewBtn->text(), "Nouveau");
    EXPECT_EQ(form->EditGrid->horizontalHeaderItem(14)->text(), "Nom du fichier");
    // The week's letters, Sunday first: Tuesday and Thursday, Sunday and
    // Saturday read alike in English and apart in French.
    QString days;
    for (int c = 5; c <= 11; ++c) days += form->EditGrid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(days.toStdString(), "DLMMJVS");
    // The dialogs take their French texts too.
    EXPECT_EQ(form->DateTimeInputForm().CancelButton->text(), "Annuler");
    // So do the transfer windows of its sends.
    EXPECT_EQ(QCoreApplication::translate("TransferWindows", "File send progress").toStdString(),
              "Progression de l'envoi");
    EXPECT_EQ(form->Document().Kind, ScheduleKind::File);
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    QApplication::processEvents();
    EXPECT_EQ(form->FileMenu->title(), "&File");
    EXPECT_EQ(form->DateTimeInputForm().CancelButton->text(), "Cancel");
}

}  // namespace
