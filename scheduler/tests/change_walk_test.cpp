// The walk of every window the scheduler opens, found by triggering every
// action of the main window with the dialog hook noting each dialog, over a
// week, a date and a file schedule. In each window every widget with a user
// property or a change signal of its own is driven through its own API.
// The scheduler has no Undo: each change of the schedule is marked, Exit
// asks, and nothing outside the schedule (the files of the start folder)
// changed. A control that changes nothing is declared below with its
// reason, and each control of a window that edits no schedule must change
// none. Every command is run too, its dialogs cancelled.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTimeEdit>
#include <QTableWidget>
#include <QDialog>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "base/file_util.h"
#include "base/stream.h"
#include "schedule/schedule_files.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/time_input_form.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "winkit/tests/change_walk.h"

using namespace scheduler_test;

namespace {

// Actions the walk does not trigger, with the reason.
const std::map<std::string, std::string> kNotTriggered = {
    {"Exit1", "closes the window: the walk asks Exit's question after every change"},
};

// Windows whose controls edit no schedule (they set up the program, talk to
// the sign or show something): each control there must change nothing.
const std::map<std::string, std::string> kWindowsThatEditNoSchedule = {
    {"AboutBox", "shows the program's version"},
    {"HotkeyEditForm", "sets up a hotkey (kept in the hotkey file, not in the schedule)"},
    {"QDialog", "the brightness schedule, kept in its own file beside the program"},
};

// Windows that are not walked, with the reason.
const std::map<std::string, std::string> kWindowsNotWalked = {
};

// Controls of editing windows that change nothing: "window/control" (the
// control by its object name, else its class), with the reason.
const std::map<std::string, std::string> kControlsThatChangeNothing = {
    {"ScheduleEditForm/EditGrid", "selects entries"},
    {"ScheduleEditForm/qt_calendar_*", "chooses the date whose entries are shown"},
    {"ScheduleEditForm/DayIndexTab", "chooses the weekday whose entries are shown"},
    {"ScheduleEditForm/PreviewBtn", "plays the entry"},
    {"ScheduleEditForm/PreviewAllBtn", "plays the schedule"},
};

// Commands that put another schedule in place of this one, after the save
// question.
const std::map<std::string, std::string> kReplaceTheSchedule = {
    {"NewWeekSchedule1", "a new week schedule"},
    {"NewDateSchedule1", "a new date schedule"},
    {"NewFileSchedule1", "a new file schedule"},
    {"NewScheduleArchive1", "a new schedule archive"},
};

// The schedules the walk edits, one of each kind the window edits in its
// own way: the days of a week, the dates, the periods of a file schedule.
struct TKindFile {
    ScheduleKind kind;
    const char* name;
};
const TKindFile kKinds[] = {
    {ScheduleKind::Week, "WALK.sch"},
    {ScheduleKind::Date, "WALK.sdh"},
    {ScheduleKind::File, "WALK.sfh"},
};

class ChangeWalk : public TWindowTest, public winkit_test::TChangeWalk {
protected:
    void SetUp() override {
        declared = {kNotTriggered, kWindowsThatEditNoSchedule, kWindowsNotWalked, kControlsThatChangeNothing};
        actionsThatReplaceTheDocument = kReplaceTheSchedule;
        // The file and font choosers are cancelled.
        SetOpenFileHook([](TOpenFileKind, const QString&) { return QStringList(); });
        SetFontDialogHook([](QFont&, QColor&) { return false; });
        WriteFileAtomic(folder / "HELLO.S8D", "hello", 5);
        for (const TKindFile& k : kKinds) {
            ScheduleDocument doc;
            doc.Reset(k.kind);
            for (const char* name : {"HELLO.S8D", "WORLD.S8D"}) {
                Scheduledata entry = Entry(folder / name);
                if (k.kind == ScheduleKind::Week) entry.SetWeekday(doc.SelectedWeekday);
                if (k.kind == ScheduleKind::Date) entry.SetDate(doc.SelectedDate);
                doc.Shown.Add(entry);
            }
            doc.SaveScheduleFile(folder / k.name);
        }
        form = Open();
    }
    void TearDown() override {
        form->Document().Modified = false;
        form.reset();
        SetOpenFileHook(nullptr);
        SetFontDialogHook(nullptr);
    }
    std::unique_ptr<TScheduleEditForm> form;
    int context = -1;

    // The scheduler's part of the walk.
    QWidget* MainWindow() override { return form.get(); }
    void InstallDialogs(std::function<bool(QDialog&)> first) override {
        SetModalDialogHook([first](QDialog& dialog) {
            if (first(dialog)) return dialog.result();
            dialog.reject();
            return dialog.result();
        });
    }
    // The schedule with the working list merged, as its kind's file and as
    // a file schedule with triggers holds it.
    std::vector<uint8_t> DocumentState() override {
        ScheduleDocument doc = form->Document();
        doc.MergeShown();
        TMemoryStream s;
        s.WriteI32(static_cast<int32_t>(doc.Kind));
        if (doc.Kind == ScheduleKind::Week) WriteWeekSchedule(s, doc.Schedule, doc.Display);
        if (doc.Kind == ScheduleKind::Date) WriteDateSchedule(s, doc.Schedule, doc.Display);
        WritePeriodSchedule(s, doc.Schedule, doc.Display, true);
        return s.Bytes();
    }
    std::vector<uint8_t> SavedFile() override {
        form->SaveSchedule1->trigger();
        QApplication::processEvents();
        std::ifstream in(form->Document().FileName, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Marked() override { return form->Document().Modified; }
    bool ExitAsks() override {
        const size_t before = messages.questions.size();
        messages.answers.push_back(TReportAnswer::Cancel);
        form->close();
        QApplication::processEvents();
        const bool asked = messages.questions.size() == before + 1;
        if (!asked) messages.answers.clear();
        EXPECT_TRUE(form->isVisible()) << "Cancel keeps the window";
        if (!form->isVisible()) form->show();
        return asked;
    }
    size_t Replies() override { return messages.questions.size() + messages.messages.size(); }
    // The schedule as its file holds it.
    void Restore() override {
        const std::string path = form->Document().FileName;
        form->Document().Modified = false;
        Load(path);
    }
    // The start folder's files, each with its bytes, but the schedule's.
    std::string Outside() override {
        std::ostringstream listing;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            if (!entry.is_regular_file()) continue;
            if (entry.path().extension() == ".sch" || entry.path().extension() == ".sdh" ||
                entry.path().extension() == ".sfh")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            listing << entry.path().string() << "\n" << in.rdbuf() << "\n";
        }
        return listing.str();
    }
    // Each kind with its first entry current, then the file schedule with
    // no row current or selected: the commands on a selection find no entry
    // (Copy copies none, Cut and Paste have nothing to take or to put).
    int Contexts() override { return static_cast<int>(std::size(kKinds)) + 1; }
    void ShowContext(int index) override {
        // The schedule as saved, its first day or date shown and its first
        // entry selected, for the commands on a selection.
        const bool noRow = index == static_cast<int>(std::size(kKinds));
        form->Document().Modified = false;
        Load(folder / kKinds[noRow ? 2 : index].name);
        if (noRow) {
            form->EditGrid->setCurrentCell(-1, -1);
            form->EditGrid->clearSelection();
        } else if (form->EditGrid->rowCount() > 0) {
            form->EditGrid->setCurrentCell(0, 0);
        }
        QApplication::processEvents();
    }
    void Load(const std::string& path) {
        chooser.paths.push_back(path);
        form->OpenSchedule1->trigger();
        QApplication::processEvents();
        chooser.paths.clear();
    }
};

TEST_F(ChangeWalk, EveryControlOfEveryWindowChangesTheScheduleAsOneMarkedStep) {
    const std::vector<winkit_test::TWalkedWindow> windows = WalkEveryWindow();
    EXPECT_GT(windows.size(), 3u);
}

// Every command, its dialogs cancelled: a change of the schedule is marked
// and Exit asks; a command that changes nothing marks nothing.
TEST_F(ChangeWalk, EveryCommandThatChangesTheScheduleMarksIt) {
    WalkEveryAction();
}

// An entry edited in its dialog (double click or Enter on its row): OK on
// what the entry held already changes nothing and marks nothing; OK on a
// change marks it.
TEST_F(ChangeWalk, AnEntryEditedWithOKMarksTheScheduleOnlyWhenItChanged) {
    struct TCase {
        int kind;  // of kKinds
        bool change;
    };
    for (const TCase& c : {TCase{0, false}, TCase{0, true}, TCase{2, false}, TCase{2, true}}) {
        SCOPED_TRACE(std::string(kKinds[c.kind].name) + (c.change ? " changed" : " as it was"));
        ShowContext(c.kind);
        ASSERT_FALSE(Marked());
        dialogs.handlers.push_back([change = c.change](QDialog& d) {
            if (change) {
                if (auto* times = dynamic_cast<TTimeInputForm*>(&d)) times->EndTimePicker->setTime(QTime(23, 0));
                if (auto* dates = dynamic_cast<TDateTimeInputForm*>(&d)) dates->DayBoxes[0]->toggle();
            }
            return static_cast<int>(QDialog::Accepted);
        });
        const std::vector<uint8_t> before = DocumentState();
        form->EditCurrentRow();
        EXPECT_TRUE(dialogs.handlers.empty()) << "the entry's dialog opened";
        EXPECT_EQ(DocumentState() != before, c.change);
        EXPECT_EQ(Marked(), c.change);
    }
}

}  // namespace
