// The entry dialogs: what they load, what OK stores, what they refuse, and
// that Cancel leaves the caller's data alone.
#include <gtest/gtest.h>

#include <QLabel>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include "forms_fixture.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/play_item_panel.h"
#include "scheduler/forms/sequence_edit_frame.h"
#include "scheduler/forms/time_input_form.h"
#include "scheduler/forms/token_edit_form.h"

namespace {

// Entry builds a fixture entry dated 2026-03-01 with the given name, start hour 8 and end
// 18:30:00; the start minute and second keep the Scheduledata defaults, which the tests expect to
// read back as 08:00:00.
Scheduledata Entry(const std::string& name) {
    Scheduledata e(EncodeDate(2026, 3, 1));
    e.Name = name;
    e.StartHour = 8;
    e.EndHour = 18;
    e.EndMinute = 30;
    e.EndSecond = 0;
    return e;
}

// TypeTime sets the picker's time directly instead of simulating keys, so each call lands on
// exactly the given QTime whatever the picker's display format.
void TypeTime(QTimeEdit* picker, const QTime& t) { picker->setTime(t); }

// The script queued with Then runs while Execute holds the dialog open: it checks what was loaded,
// changes every control and clicks OK, so Execute returns true and the entry holds the new values.
TEST(DateTimeInputForm, AcceptedWritesTheControlsIntoTheEntry) {
    TFormsFixture f;
    TDateTimeInputForm form;
    EXPECT_EQ(form.windowTitle(), "Edit Date Time");
    // A plain path ending in the extension passed to Execute, so the panel shows the file-name
    // layout: FileNameEdit visible, TokenRadio hidden.
    Scheduledata entry = Entry("C:\\MSG\\A.Z99");
    f.Then([&](QDialog& d) {
        EXPECT_EQ(d.focusWidget(), form.StartTimePicker);
        EXPECT_EQ(form.StartTimePicker->time(), QTime(8, 0, 0));
        EXPECT_EQ(form.EndTimePicker->time(), QTime(18, 30, 0));
        EXPECT_TRUE(form.PlayItem->FileNameEdit->isVisible());
        EXPECT_FALSE(form.PlayItem->TokenRadio->isVisible());
        TypeTime(form.StartTimePicker, QTime(9, 15, 30));
        form.StartDatePicker->setDate(QDate(2026, 4, 2));
        form.EndDatePicker->setDate(QDate(2026, 4, 30));
        // Unselect All clears every weekday box first, so only Mon (bit 0, value 1) and Sun (bit
        // 6, value 64) end up set, giving Weekdays 65 below.
        QTest::mouseClick(form.UnselectAllButton, Qt::LeftButton);
        QTest::mouseClick(form.DayBoxes[0], Qt::LeftButton);  // Mon
        QTest::mouseClick(form.DayBoxes[6], Qt::LeftButton);  // Sun
        QTest::mouseClick(form.ContinueBox, Qt::LeftButton);
        // Kind 3 is the two-bound trigger: both temperature fields are used and the stored trigger
        // formats as "60F<T<80F".
        form.TriggerBox->setCurrentIndex(3);
        form.Temperature1->setValue(60);
        form.Temperature2->setValue(80);
        form.PlayItem->FileNameEdit->setText("D:\\B.Z99");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    // Execute goes through the fixture's modal hook, which pops the queued script; it returns true
    // only when the dialog ended accepted.
    ASSERT_TRUE(form.Execute(entry, ".Z99"));
    EXPECT_EQ(entry.Name, "D:\\B.Z99");
    EXPECT_EQ(entry.FormatStartTime(), "09:15:30");
    EXPECT_EQ(entry.FormatEndTime(), "18:30:00");
    // Dates format as month.day.year, so April 2 2026 gives "04.02.2026".
    EXPECT_EQ(entry.FormatStartDate(), "04.02.2026");
    EXPECT_EQ(entry.FormatEndDate(), "04.30.2026");
    EXPECT_EQ(entry.Weekdays, 1 | 64);
    EXPECT_EQ(entry.Continuous, 1);
    EXPECT_EQ(entry.TriggerKind, 3);
    EXPECT_EQ(entry.TriggerLower(), 60);
    EXPECT_EQ(entry.TriggerUpper(), 80);
    EXPECT_EQ(entry.FormatTrigger(), "60F<T<80F");
    EXPECT_TRUE(f.messages.empty());
    // dialogs holds the object name of each modal run, so exactly one dialog ran and no message
    // box was raised.
    EXPECT_EQ(f.dialogs, std::vector<std::string>{"DateTimeInputForm"});

    // Reopened, the bounds come back.
    f.Then([&](QDialog&) {
        EXPECT_EQ(form.TriggerBox->currentIndex(), 3);
        EXPECT_EQ(form.Temperature1->value(), 60);
        EXPECT_EQ(form.Temperature2->value(), 80);
        EXPECT_TRUE(form.Temperature2->isVisible());
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    // Snapshot of the accepted entry; the cancelled reopen must leave it equal field for field.
    const Scheduledata before = entry;
    EXPECT_FALSE(form.Execute(entry, ".Z99"));
    EXPECT_EQ(entry, before);
}

// Weekdays, trigger kind and name are all changed before Cancel, so any early write into the entry
// would break the equality.
TEST(DateTimeInputForm, CancelLeavesTheEntryUntouched) {
    TFormsFixture f;
    TDateTimeInputForm form;
    Scheduledata entry = Entry("A.Z99");
    const Scheduledata before = entry;
    f.Then([&](QDialog&) {
        QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
        form.TriggerBox->setCurrentIndex(1);
        form.PlayItem->FileNameEdit->setText("other");
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(form.Execute(entry, ".Z99"));
    EXPECT_EQ(entry, before);
}

TEST(DateTimeInputForm, RefusesAnEndBeforeTheStartAndUnorderedBounds) {
    TFormsFixture f;
    TDateTimeInputForm form;
    Scheduledata entry = Entry("A.Z99");
    // Equal times on equal dates are accepted.
    f.Then([&](QDialog&) {
        // Same date and same time on both ends is the boundary case: OK accepts it and no message
        // is reported.
        form.StartDatePicker->setDate(QDate(2026, 5, 1));
        form.EndDatePicker->setDate(QDate(2026, 5, 1));
        TypeTime(form.StartTimePicker, QTime(10, 0, 0));
        TypeTime(form.EndTimePicker, QTime(10, 0, 0));
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(entry, ".Z99"));
    EXPECT_TRUE(f.messages.empty());

    // An end date before the start, then bounds 70 and 65: each refused
    // with the dialog left open, until put in order.
    entry.SetTriggerBetween(70, 65);
    f.Then([&](QDialog& d) {
        EXPECT_EQ(form.Temperature1->value(), 70);
        EXPECT_EQ(form.Temperature2->value(), 65);
        // An end date of April 30 against a start of May 1; with both the dates and the bounds
        // wrong, the date message comes first.
        form.EndDatePicker->setDate(QDate(2026, 4, 30));
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        ASSERT_EQ(f.messages.size(), 1u);
        EXPECT_EQ(f.messages[0].text, "End Time/Date must be after the Start");
        EXPECT_EQ(f.messages[0].caption, "ERROR");
        // A refused OK reports a message and leaves the dialog visible, so the same script can
        // correct a control and press OK again.
        EXPECT_TRUE(d.isVisible());
        form.EndDatePicker->setDate(QDate(2026, 5, 1));
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        ASSERT_EQ(f.messages.size(), 2u);
        EXPECT_EQ(f.messages[1].text, "2nd Temperature must greater then 1st Temperature");
        EXPECT_TRUE(d.isVisible());
        // Raising the second bound to 70 makes the bounds equal, which passes; 70 and 70 are
        // stored and no third message appears.
        form.Temperature2->setValue(70);  // equal bounds are accepted
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(entry, ".Z99"));
    EXPECT_EQ(entry.TriggerLower(), 70);
    EXPECT_EQ(entry.TriggerUpper(), 70);
    EXPECT_EQ(f.messages.size(), 2u);
}

// Each case gives a kind, the raw TriggerValue, the field values expected after loading and which
// fields show. Kind 3 packs the lower bound in the high 16 bits and the upper in the low 16: (60
// << 16) | 80 = 3932240 splits into 60 and 80. Kinds 1 and 2 keep the value whole, a negative -5
// included.
TEST(DateTimeInputForm, TriggerFieldsFollowTheKind) {
    TFormsFixture f;
    TDateTimeInputForm form;
    struct Case {
        int kind;
        int32_t value;
        int first, second;
        bool firstShown, secondShown;
    };
    for (const Case& c : {Case{0, 0, 0, 0, false, false}, Case{1, 90, 90, 0, true, false},
                          Case{2, -5, -5, 0, true, false}, Case{3, (60 << 16) | 80, 60, 80, true, true}}) {
        Scheduledata entry = Entry("A.Z99");
        entry.TriggerKind = static_cast<uint8_t>(c.kind);
        entry.TriggerValue = c.value;
        // SetEntry with EditSchDataToControls loads the controls without Execute, so no modal hook
        // runs; show() is needed because isVisible is false for children of a hidden form.
        form.SetEntry(&entry);
        form.EditSchDataToControls();
        form.show();
        EXPECT_EQ(form.Temperature1->value(), c.first) << c.kind;
        EXPECT_EQ(form.Temperature2->value(), c.second) << c.kind;
        EXPECT_EQ(form.Temperature1->isVisible(), c.firstShown) << c.kind;
        EXPECT_EQ(form.Temperature2->isVisible(), c.secondShown) << c.kind;
        form.hide();
        // The copy gets an unrelated TriggerValue of 12345, so matching c.value proves
        // ControlsToEditSchData rebuilds the value from the controls with the same packing; kind 0
        // writes 0.
        Scheduledata stored = entry;
        stored.TriggerValue = 12345;
        form.SetEntry(&stored);
        form.ControlsToEditSchData();
        EXPECT_EQ(stored.TriggerValue, c.value) << c.kind;
    }
}

// The entry's name is a token list text and its trigger is bounded, and expected differs only in
// Weekdays: 127 with bit 6 cleared is 63. Equality shows the other six boxes loaded checked and
// every other field survived the load and store.
TEST(DateTimeInputForm, TogglingOneWeekdayThroughTheControlsKeepsTheRest) {
    TFormsFixture f;
    TDateTimeInputForm form;
    TTokenList tokens(160, 100);
    tokens.Name = "Clock";
    tokens.Add(std::make_unique<TDateTimeToken>());
    Scheduledata entry = Entry(tokens.SaveToString());
    entry.SetTriggerBetween(60, 80);
    Scheduledata expected = entry;
    expected.Weekdays = 127 & ~(1 << 6);
    form.SetEntry(&entry);
    form.EditSchDataToControls();
    form.DayBoxes[6]->setChecked(false);
    form.ControlsToEditSchData();
    EXPECT_EQ(entry, expected);
}

// This dialog edits "hh:mm:ss" strings and a name. An empty start string loads as midnight, and
// equal start and end times are refused here.
TEST(TimeInputForm, KeepsOnlyAWindowThatEndsAfterItStarts) {
    TFormsFixture f;
    TTimeInputForm form;
    EXPECT_EQ(form.windowTitle(), "Edit Time");
    std::string start, end = "12:00:00", name = "A.Z99";
    f.Then([&](QDialog& d) {
        EXPECT_EQ(d.focusWidget(), form.StartTimePicker);
        EXPECT_EQ(form.StartTimePicker->time(), QTime(0, 0, 0));  // empty text
        TypeTime(form.StartTimePicker, QTime(10, 0, 0));
        TypeTime(form.EndTimePicker, QTime(10, 0, 0));
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        ASSERT_EQ(f.messages.size(), 1u);
        EXPECT_EQ(f.messages[0].text, "End Time/Date must be after the Start");
        EXPECT_EQ(f.messages[0].caption, "ERROR");
        EXPECT_TRUE(d.isVisible());
        // 22:05:09 ends after 10:00:00, so the second OK is taken; the strings come back as
        // zero-padded 24-hour times.
        TypeTime(form.EndTimePicker, QTime(22, 5, 9));
        form.PlayItem->FileNameEdit->setText("B.Z99");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(start, end, name));
    EXPECT_EQ(start, "10:00:00");
    EXPECT_EQ(end, "22:05:09");
    EXPECT_EQ(name, "B.Z99");

    // Click finds CancelButton by object name; the cancelled run must leave all three strings as
    // they were.
    f.Then(TFormsFixture::Click("CancelButton"));
    std::string s2 = start, e2 = end, n2 = name;
    EXPECT_FALSE(form.Execute(s2, e2, n2));
    EXPECT_EQ(s2, start);
    EXPECT_EQ(e2, end);
    EXPECT_EQ(n2, name);
}

// The pickers run on a 12-hour clock: "hh:nn:ss AM/PM" in the period
// dialog, "am/pm" at the start and "AM/PM" at the end in the week and date
// dialog; the entry keeps the 24-hour time of day.
TEST(TimeInputForm, PickersShowAndTakeTwelveHourTimesWithAmPm) {
    // Worked values: 14:05:09 shows as "02:05:09 pm" and 21:30:00 as "09:30:00 PM"; typed times
    // come back as 24-hour strings.
    TFormsFixture f;
    TTimeInputForm form;
    std::string start = "14:05:09", end = "21:30:00", name = "A.Z99";
    f.Then([&](QDialog&) {
        EXPECT_EQ(form.StartTimePicker->text(), "02:05:09 pm");
        EXPECT_EQ(form.EndTimePicker->text(), "09:30:00 PM");
        TypeTime(form.StartTimePicker, QTime(8, 15, 30));
        EXPECT_EQ(form.StartTimePicker->text(), "08:15:30 am");
        TypeTime(form.EndTimePicker, QTime(23, 45, 0));
        EXPECT_EQ(form.EndTimePicker->text(), "11:45:00 PM");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(start, end, name));
    EXPECT_EQ(start, "08:15:30");
    EXPECT_EQ(end, "23:45:00");
    EXPECT_TRUE(f.messages.empty());
}

// Midnight shows as "12:00:00 AM" and 12:15 as "12:15:00 PM", the two edges of the 12-hour
// mapping; both store back as 00:00:00 and 12:15:00.
TEST(DateTimeInputForm, PickersShowAndTakeTwelveHourTimesWithAmPm) {
    TFormsFixture f;
    TDateTimeInputForm form;
    Scheduledata entry = Entry("C:\\MSG\\A.Z99");  // 08:00:00 to 18:30:00
    f.Then([&](QDialog&) {
        EXPECT_EQ(form.StartTimePicker->text(), "08:00:00 AM");
        EXPECT_EQ(form.EndTimePicker->text(), "06:30:00 PM");
        TypeTime(form.StartTimePicker, QTime(0, 0, 0));
        EXPECT_EQ(form.StartTimePicker->text(), "12:00:00 AM");
        TypeTime(form.EndTimePicker, QTime(12, 15, 0));
        EXPECT_EQ(form.EndTimePicker->text(), "12:15:00 PM");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(entry, ".Z99"));
    EXPECT_EQ(entry.FormatStartTime(), "00:00:00");
    EXPECT_EQ(entry.FormatEndTime(), "12:15:00");
}

// Space in the file-name edit opens the file dialog hook, which hands back the queued
// "/msgs/C.Z99" and records the filter; Preview records one preview holding only that path.
TEST(PlayItemPanel, FileLayoutBrowsesOnSpaceAndPreviewsTheName) {
    TFormsFixture f;
    TTimeInputForm form;
    std::string start = "08:00:00", end = "09:00:00", name;
    f.fileNames.push_back("/msgs/C.Z99");
    f.Then([&](QDialog&) {
        QTest::keyClick(form.PlayItem->FileNameEdit, Qt::Key_Space);
        EXPECT_EQ(form.PlayItem->FileNameEdit->text(), "/msgs/C.Z99");
        EXPECT_TRUE(form.PlayItem->FileNameRadio->isChecked());
        QTest::mouseClick(form.PlayItem->PreviewButton, Qt::LeftButton);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(start, end, name));
    EXPECT_EQ(name, "/msgs/C.Z99");
    EXPECT_EQ(f.filters, std::vector<std::string>{"(*.Z99)|*.Z99"});
    ASSERT_EQ(f.previewed.size(), 1u);
    EXPECT_EQ(f.previewed[0], std::vector<std::string>{"/msgs/C.Z99"});
}

// SetSharedTokenEditor installs the editor that the Setting button opens; it is reset to nullptr
// at the end because editor is a local that goes out of scope.
TEST(PlayItemPanel, TokenLayoutEditsTheDialogsOwnList) {
    TFormsFixture f;
    TTokenEditForm editor;
    SetSharedTokenEditor(&editor);
    TDateTimeInputForm form;
    TTokenList tokens(160, 100);
    tokens.Name = "Clock";
    // An empty token list named "Clock", saved as text, becomes the entry name, which makes the
    // panel choose the token layout.
    const std::string text = tokens.SaveToString();
    Scheduledata entry = Entry(text);

    // Opened and cancelled: the name stays the same text.
    f.Then([&](QDialog&) {
        EXPECT_TRUE(form.PlayItem->TokenRadio->isVisible());
        EXPECT_TRUE(form.PlayItem->TokenRadio->isChecked());
        EXPECT_FALSE(form.PlayItem->FileNameEdit->isVisible());
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(entry, ".Z99"));
    EXPECT_EQ(entry.Name, text);

    // "Setting" opens the token editor; a text token added there is stored.
    f.Then([&](QDialog&) {
        // The inner script is queued before SettingButton is clicked, so the token editor's nested
        // modal run takes it; the outer script was already popped from the front.
        f.Then([&](QDialog&) {
            QTest::mouseClick(editor.TextButton, Qt::LeftButton);
            QTest::mouseClick(editor.ApplyButton, Qt::LeftButton);
        });
        QTest::mouseClick(form.PlayItem->SettingButton, Qt::LeftButton);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(entry, ".Z99"));
    // Loading the stored name back must give exactly one text token while keeping the list name.
    TTokenList stored;
    stored.LoadFromString(entry.Name);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Items(0).Kind, tkText);
    EXPECT_EQ(stored.Name, "Clock");
    SetSharedTokenEditor(nullptr);
}

// An entry dialog shown for a damaged sequence after another entry's
// sequence: OK keeps the damaged entry's own text, and an edit stores none
// of the other entry's items.
TEST(PlayItemPanel, ADamagedSequenceKeepsItsOwnText) {
    // An intact sequence is opened and accepted first, so the panel has already held another
    // entry's items when the damaged text arrives.
    TFormsFixture f;
    TTimeInputForm form;
    TSequence other;
    other.Name = "Other";
    other.Add("A.Z99");
    std::string damaged = other.SaveToString();
    // Cutting the last 3 bytes leaves a text that no longer reads whole.
    damaged.resize(damaged.size() - 3);
    std::string start = "08:00:00", end = "09:00:00", name = other.SaveToString();
    f.Then([&](QDialog&) { QTest::mouseClick(form.OkButton, Qt::LeftButton); });
    ASSERT_TRUE(form.Execute(start, end, name));

    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        // name is reset on each pass because the edited pass overwrites it.
        name = damaged;
        f.Then([&](QDialog&) {
            auto* shown = form.findChild<QLabel*>("DamagedLabel");
            EXPECT_TRUE(shown && shown->isVisible());
            if (edited) form.PlayItem->SequenceFrame->HintEdit->setText("Evening");
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
        });
        ASSERT_TRUE(form.Execute(start, end, name));
        // Unedited, OK returns the damaged text byte for byte; edited, the stored sequence carries
        // the new name "Evening" and no items, so nothing from "Other" leaks in.
        if (!edited) {
            EXPECT_EQ(name, damaged);
            continue;
        }
        TSequence stored;
        stored.LoadFromString(name);
        EXPECT_EQ(stored.Name, "Evening");
        EXPECT_EQ(stored.Count(), 0);
    }
}

// An entry whose token list does not read whole (cut, or counting more
// tokens than it holds) is marked damaged in the dialog, and OK keeps its
// own text; a whole list is not marked.
TEST(PlayItemPanel, ADamagedTokenListIsMarkedAndKeepsItsOwnText) {
    TFormsFixture f;
    TDateTimeInputForm form;
    TTokenList tokens(160, 100);
    tokens.Name = "Clock";
    tokens.Add(std::make_unique<TDateTimeToken>());
    const std::string whole = tokens.SaveToString();
    std::string moreCounted = whole;
    // The byte at offset 8 + 4 + 5 + 12 = 29 for "Clock" is set to 3; as the comment above says,
    // this makes the list count three tokens while it holds one.
    moreCounted[8 + 4 + tokens.Name.size() + 12] = 3;
    const struct {
        std::string text;
        bool damaged;
    } cases[] = {{whole, false}, {whole.substr(0, whole.size() - 1), true}, {moreCounted, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        Scheduledata entry = Entry(c.text);
        f.Then([&](QDialog&) {
            EXPECT_EQ(form.PlayItem->TokenListDamagedLabel->isVisible(), c.damaged);
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
        });
        ASSERT_TRUE(form.Execute(entry, ".Z99"));
        EXPECT_EQ(entry.Name, c.text);
    }
}

// The sequence layout shows its frame instead of the file edit; Add File takes the queued "B.Z99"
// from the file hook and appends it after "A.Z99" as item 1.
TEST(PlayItemPanel, SequenceLayoutStoresTheFramesText) {
    TFormsFixture f;
    TTimeInputForm form;
    TSequence seq;
    seq.Name = "Morning";
    seq.Add("A.Z99");
    std::string start = "08:00:00", end = "09:00:00", name = seq.SaveToString();
    f.fileNames.push_back("B.Z99");
    f.Then([&](QDialog&) {
        EXPECT_TRUE(form.PlayItem->SequenceFrame->isVisible());
        EXPECT_FALSE(form.PlayItem->FileNameEdit->isVisible());
        QTest::mouseClick(form.PlayItem->SequenceFrame->AddFileButton, Qt::LeftButton);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(start, end, name));
    TSequence stored;
    stored.LoadFromString(name);
    EXPECT_EQ(stored.Name, "Morning");
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.GetItem(1), "B.Z99");
}

// A group entry makes the dialog taller; the next entry of a file starts
// at the dialog's own size again, in both entry dialogs.
TEST(PlayItemPanel, AFileEntryAfterAGroupStartsAtTheDefaultSize) {
    TFormsFixture f;
    TSequence seq;
    seq.Name = "Morning";
    seq.Add("A.Z99");
    TDateTimeInputForm dateTime;
    TTimeInputForm time;
    struct Case {
        const char* name;
        QDialog* dialog;
        // run opens its dialog for one entry name; the script always rejects, so run discards the
        // result.
        std::function<void(const std::string&)> run;  // cancelled
    };
    const Case cases[] = {
        {"date and time", &dateTime,
         [&](const std::string& name) {
             Scheduledata entry = Entry(name);
             static_cast<void>(dateTime.Execute(entry, ".Z99"));
         }},
        {"time", &time,
         [&](const std::string& name) {
             std::string start = "08:00:00", end = "09:00:00", item = name;
             static_cast<void>(time.Execute(start, end, item));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QSize> sizes;
        // A file, then a group saved as sequence text, then a file again, all in the same dialog
        // object.
        for (const std::string& name : {std::string("A.Z99"), seq.SaveToString(), std::string("A.Z99")}) {
            // The size is read while the hook has the dialog shown, before the reject.
            f.Then([&sizes](QDialog& d) {
                sizes.push_back(d.size());
                d.reject();
            });
            c.run(name);
        }
        ASSERT_EQ(sizes.size(), 3u);
        // The group must make the dialog taller, and the third size must equal the first, so the
        // dialog returns to its own size instead of keeping the taller one.
        EXPECT_GT(sizes[1].height(), sizes[0].height());
        EXPECT_EQ(sizes[2], sizes[0]);
    }
}

}  // namespace
