/*
 * Edits one Scheduledata entry in a modal dialog with time and date pickers, seven weekday boxes,
 * a continue box, a trigger combo with one or two temperature fields, and a play-item panel.
 * Execute binds the entry and copies it into the controls with EditSchDataToControls, then runs
 * the dialog. Only on acceptance does it copy the controls back with ControlsToEditSchData, and it
 * drops the entry pointer afterwards. OK runs CheckInput first, so invalid input keeps the dialog
 * open. TriggerChanged keeps the temperature fields' ranges and visibility in step with the chosen
 * trigger row.
 */
#include "scheduler/forms/date_time_input_form.h"

#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "base/date_time.h"
#include "scheduler/forms/entry_controls.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "scheduler/forms/play_item_panel.h"
#include "winkit/guarded_connect.h"

namespace {
// Monday comes first, and index i is both DayBoxes[i] and bit i of the entry's Weekdays mask.
const char* const kDayNames[7] = {
    QT_TRANSLATE_NOOP("TDateTimeInputForm", "Mon"), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Tue"),
    QT_TRANSLATE_NOOP("TDateTimeInputForm", "Wed"), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Thu"),
    QT_TRANSLATE_NOOP("TDateTimeInputForm", "Fri"), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Sat"),
    QT_TRANSLATE_NOOP("TDateTimeInputForm", "Sun")};
// Row i of the trigger combo stands for trigger kind i, so the entry's TriggerKind is stored as
// the row number itself.
const char* const kTriggerNames[4] = {QT_TRANSLATE_NOOP("TDateTimeInputForm", "Not Assigned"),
                                      QT_TRANSLATE_NOOP("TDateTimeInputForm", "Temperatur >"),
                                      QT_TRANSLATE_NOOP("TDateTimeInputForm", "Temperatur <"),
                                      QT_TRANSLATE_NOOP("TDateTimeInputForm", "Temperatur between")};
const char* const kEndBeforeStart = QT_TRANSLATE_NOOP("TDateTimeInputForm", "End Time/Date must be after the Start");
const char* const kBoundsOutOfOrder =
    QT_TRANSLATE_NOOP("TDateTimeInputForm", "2nd Temperature must greater then 1st Temperature");
}  // namespace

TDateTimeInputForm::TDateTimeInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DateTimeInputForm");
    texts_.Title(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "Edit Date Time"));

    StartTimePicker = MakeTimePicker(this, "StartTimePicker");
    EndTimePicker = MakeTimePicker(this, "EndTimePicker");
    StartDatePicker = MakeDatePicker(this, "StartDatePicker");
    EndDatePicker = MakeDatePicker(this, "EndDatePicker");

    auto* window = new QGridLayout;
    window->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "Start Time")), 0, 0);
    window->addWidget(StartTimePicker, 0, 1);
    window->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "Start Date")), 0, 2);
    window->addWidget(StartDatePicker, 0, 3);
    window->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "End Time")), 1, 0);
    window->addWidget(EndTimePicker, 1, 1);
    window->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "End Date")), 1, 2);
    window->addWidget(EndDatePicker, 1, 3);

    auto* days = texts_.Own(new QGroupBox(this), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Weekdays"));
    auto* dayRow = new QHBoxLayout(days);
    for (int i = 0; i < 7; ++i) {
        DayBoxes[i] = texts_.Own(new QCheckBox(days), kDayNames[i]);
        DayBoxes[i]->setObjectName(QString("DayBox%1").arg(i + 1));
        dayRow->addWidget(DayBoxes[i]);
    }
    SelectAllButton = texts_.Own(new QPushButton(days), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Select All"));
    SelectAllButton->setObjectName("SelectAllButton");
    // Not auto-default, so pressing Enter while this button has focus still goes to OK instead of
    // ticking every box.
    SelectAllButton->setAutoDefault(false);
    UnselectAllButton = texts_.Own(new QPushButton(days), QT_TRANSLATE_NOOP("TDateTimeInputForm", "unselect All"));
    UnselectAllButton->setObjectName("UnselectAllButton");
    UnselectAllButton->setAutoDefault(false);
    dayRow->addStretch();
    dayRow->addWidget(SelectAllButton);
    dayRow->addWidget(UnselectAllButton);

    ContinueBox = texts_.Own(new QCheckBox(this), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Continue"));
    ContinueBox->setObjectName("ContinueBox");
    TriggerBox = new QComboBox(this);
    TriggerBox->setObjectName("TriggerBox");
    // The four rows start empty; NameTriggers gives them their translated texts now and after each
    // language change.
    for (int i = 0; i < 4; ++i) TriggerBox->addItem(QString());
    Temperature1 = new QSpinBox(this);
    Temperature1->setObjectName("Temperature1");
    Temperature2 = new QSpinBox(this);
    Temperature2->setObjectName("Temperature2");
    Temperature1Label = texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "F"));
    Temperature2Label = texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "F"));
    auto* trigger = new QHBoxLayout;
    trigger->addWidget(ContinueBox);
    trigger->addSpacing(20);
    trigger->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TDateTimeInputForm", "Event Trigger")));
    trigger->addWidget(TriggerBox);
    trigger->addWidget(Temperature1);
    trigger->addWidget(Temperature1Label);
    trigger->addWidget(Temperature2);
    trigger->addWidget(Temperature2Label);
    trigger->addStretch();

    PlayItem = new TPlayItemPanel(this);
    OkButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TDateTimeInputForm", "OK"));
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TDateTimeInputForm", "Cancel"));
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(window);
    layout->addWidget(days);
    layout->addLayout(trigger);
    layout->addWidget(PlayItem, 1);
    layout->addLayout(ButtonRow({OkButton, CancelButton}));

    winkit::Connect(SelectAllButton, &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : DayBoxes) b->setChecked(true);
    });
    winkit::Connect(UnselectAllButton, &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : DayBoxes) b->setChecked(false);
    });
    winkit::Connect(TriggerBox, &QComboBox::currentIndexChanged, this, &TDateTimeInputForm::TriggerChanged);
    winkit::Connect(OkButton, &QPushButton::clicked, this, &TDateTimeInputForm::Ok);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    NameTriggers();
    // Called directly because the combo reached row 0 while its rows were being added, before the
    // connection existed; this sets the fields' ranges and visibility for that first row.
    TriggerChanged();
}

void TDateTimeInputForm::NameTriggers() {
    for (int i = 0; i < 4; ++i) TriggerBox->setItemText(i, texts_.Tr(kTriggerNames[i]));
}

void TDateTimeInputForm::TriggerChanged() {
    const int kind = TriggerBox->currentIndex();
    // Bounds of "between" are kept as unsigned 16-bit numbers.
    SetTemperatureRange(Temperature1, kind == kTriggerBetween);
    SetTemperatureRange(Temperature2, kind == kTriggerBetween);
    // The first field is shown for every kind except no trigger, and the second only for between.
    Temperature1->setVisible(kind != kTriggerNone);
    Temperature1Label->setVisible(kind != kTriggerNone);
    Temperature2->setVisible(kind == kTriggerBetween);
    Temperature2Label->setVisible(kind == kTriggerBetween);
}

void TDateTimeInputForm::EditSchDataToControls() {
    if (!entry_) return;
    const Scheduledata& e = *entry_;
    StartTimePicker->setTime(TimeOfDay(e.StartHour, e.StartMinute, e.StartSecond));
    EndTimePicker->setTime(TimeOfDay(e.EndHour, e.EndMinute, e.EndSecond));
    StartDatePicker->setDate(QDateOf(e.StartDate));
    EndDatePicker->setDate(QDateOf(e.EndDate));
    // For example, Weekdays 5 (bits 0 and 2) ticks Mon and Wed and clears the other boxes.
    for (int i = 0; i < 7; ++i) DayBoxes[i]->setChecked(e.Weekdays & (1 << i));
    // Only the value 1 ticks the box; storing writes back 1 or 0.
    ContinueBox->setChecked(e.Continuous == 1);
    // A stored kind beyond the between row has no combo row, so it is shown as the no-trigger row.
    TriggerBox->setCurrentIndex(e.TriggerKind <= kTriggerBetween ? int{e.TriggerKind} : int{kTriggerNone});
    // Called explicitly because setCurrentIndex emits no change when the row is already current.
    // The ranges must match the kind before the values are set: otherwise a negative value would
    // be clamped to 0 by a between range left over from an earlier entry.
    TriggerChanged();
    // For between, TriggerValue holds both bounds packed as ControlsToEditSchData writes them. The
    // other kinds use it whole, and the unused second field is zeroed.
    if (e.TriggerKind == kTriggerBetween) {
        Temperature1->setValue(e.TriggerLower());
        Temperature2->setValue(e.TriggerUpper());
    } else {
        Temperature1->setValue(e.TriggerValue);
        Temperature2->setValue(0);
    }
    PlayItem->Load(e.Name);
}

void TDateTimeInputForm::ControlsToEditSchData() {
    if (!entry_) return;
    Scheduledata& e = *entry_;
    // Only the time of day goes into the start and end times, built by EncodeTime from the
    // picker's hour, minute and second; the dates are stored separately below.
    e.SetStartTime(DateTimeOf(StartTimePicker->time()));
    e.SetEndTime(DateTimeOf(EndTimePicker->time()));
    e.StartDate = DateOfQDate(StartDatePicker->date());
    e.EndDate = DateOfQDate(EndDatePicker->date());
    // The mask is rebuilt from zero, so no bit of the old value survives; ticking Mon and Wed
    // gives 1|4 = 5.
    uint8_t days = 0;
    for (int i = 0; i < 7; ++i)
        if (DayBoxes[i]->isChecked()) days |= static_cast<uint8_t>(1 << i);
    e.Weekdays = days;
    e.Continuous = ContinueBox->isChecked() ? 1 : 0;
    e.TriggerKind = static_cast<uint8_t>(TriggerBox->currentIndex());
    switch (e.TriggerKind) {
    case kTriggerAbove:
    case kTriggerBelow:
        e.TriggerValue = Temperature1->value();
        break;
    case kTriggerBetween:
        // The first bound goes into the upper 16 bits and the second into the lower 16, so bounds
        // 70 and 85 give 70*65536+85 = 4587605.
        e.TriggerValue = static_cast<int32_t>((static_cast<uint32_t>(Temperature1->value()) << 16) |
                                              (static_cast<uint32_t>(Temperature2->value()) & 0xFFFF));
        break;
    // Also covers the no-trigger row, so no stale value is left after switching back to no
    // trigger.
    default:
        e.TriggerValue = 0;
    }
    e.Name = PlayItem->Result();
}

// Times and dates are compared each on their own, so an end time earlier than the start time is
// refused even when the end date is later; equal values pass. The date and time check comes before
// the temperature check, and the first failure is returned.
std::string TDateTimeInputForm::CheckInput() const {
    if (EndTimePicker->time() < StartTimePicker->time() || EndDatePicker->date() < StartDatePicker->date())
        return texts_.Tr(kEndBeforeStart).toStdString();
    // Equal bounds pass; only a second bound below the first is refused.
    if (TriggerBox->currentIndex() == kTriggerBetween && Temperature2->value() < Temperature1->value())
        return texts_.Tr(kBoundsOutOfOrder).toStdString();
    return std::string();
}

void TDateTimeInputForm::Ok() { AcceptUnlessError(*this, CheckInput()); }

// Focus is moved to the start time after the base class has shown the dialog, so every showing
// starts there.
void TDateTimeInputForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    StartTimePicker->setFocus();
}

bool TDateTimeInputForm::Execute(Scheduledata& entry, const std::string& messageExtension) {
    // The pointer is held only during this call; SetEntry(nullptr) below makes later loads and
    // stores do nothing until another entry is set.
    SetEntry(&entry);
    EditSchDataToControls();
    PlayItem->SetMessageExtension(messageExtension);
    FitToContents(*this);
    CentreOnScreen(*this);
    StartTimePicker->setFocus();
    const bool accepted = ExecModalDialog(*this) == QDialog::Accepted;
    if (accepted) ControlsToEditSchData();
    SetEntry(nullptr);
    return accepted;
}

void TDateTimeInputForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        texts_.Retranslate();
        // The combo rows are not registered with texts_, so they are renamed here separately.
        NameTriggers();
    }
    QDialog::changeEvent(event);
}
