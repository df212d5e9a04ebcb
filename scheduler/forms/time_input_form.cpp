/*
 * Lets the user edit a schedule entry's daily start and end times and what it plays, in a modal
 * dialog. Execute loads the two time pickers and the play panel from the caller's strings, runs
 * the dialog, and writes the values back only when it is accepted. OK goes through CheckInput,
 * which keeps the dialog open while the end is not later than the start. Captions registered with
 * texts_ are rebuilt on a language change.
 */
#include "scheduler/forms/time_input_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "scheduler/forms/entry_controls.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "scheduler/forms/play_item_panel.h"
#include "winkit/guarded_connect.h"

TTimeInputForm::TTimeInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TimeInputForm");
    texts_.Title(this, QT_TRANSLATE_NOOP("TTimeInputForm", "Edit Time"));
    // The start shows "am/pm", the end "AM/PM".
    StartTimePicker = MakeTimePicker(this, "StartTimePicker", TTimeMark::Lower);
    EndTimePicker = MakeTimePicker(this, "EndTimePicker");
    auto* times = new QGridLayout;
    times->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TTimeInputForm", "Start Time")), 0, 0);
    times->addWidget(StartTimePicker, 0, 1);
    times->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TTimeInputForm", "End Time")), 1, 0);
    times->addWidget(EndTimePicker, 1, 1);
    // The empty third column takes all spare width, so the labels and pickers keep their natural
    // width at the left.
    times->setColumnStretch(2, 1);
    PlayItem = new TPlayItemPanel(this);
    OkButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TTimeInputForm", "OK"));
    OkButton->setObjectName("OkButton");
    // Enter in a picker presses OK; Cancel is kept from becoming the default when it has focus.
    OkButton->setDefault(true);
    CancelButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TTimeInputForm", "Cancel"));
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(times);
    layout->addWidget(PlayItem, 1);
    layout->addSpacing(10);
    layout->addLayout(ButtonRow({OkButton, CancelButton}));
    winkit::Connect(OkButton, &QPushButton::clicked, this, &TTimeInputForm::Ok);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TTimeInputForm::CheckInput() const {
    // Equal times fail too: 08:00:00 to 08:00:00 gives the error, since only a strictly later end
    // passes; only the time of day is compared.
    if (!(EndTimePicker->time() > StartTimePicker->time()))
        return texts_.Tr(QT_TRANSLATE_NOOP("TTimeInputForm", "End Time/Date must be after the Start")).toStdString();
    return std::string();
}

// The dialog closes only through AcceptUnlessError, given CheckInput's text, where an empty text
// means the input passes.
void TTimeInputForm::Ok() { AcceptUnlessError(*this, CheckInput()); }

void TTimeInputForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base handling, so the start picker has it each time the dialog
    // appears.
    StartTimePicker->setFocus();
}

bool TTimeInputForm::Execute(std::string& startText, std::string& endText, std::string& name) {
    StartTimePicker->setTime(TimeOfText(startText));
    EndTimePicker->setTime(TimeOfText(endText));
    PlayItem->SetMessageExtension(SchedulerFormContext().MessageExtension);
    PlayItem->Load(name);
    FitToContents(*this);
    CentreOnScreen(*this);
    StartTimePicker->setFocus();
    // A rejected dialog returns here, before any output is written, so the caller's three strings
    // stay as they were.
    if (ExecModalDialog(*this) != QDialog::Accepted) return false;
    name = PlayItem->Result();
    // Hours, minutes and seconds are each written as two digits, e.g. 07:05:00, the same form
    // Execute reads back in.
    startText = StartTimePicker->time().toString("hh:mm:ss").toStdString();
    endText = EndTimePicker->time().toString("hh:mm:ss").toStdString();
    return true;
}

void TTimeInputForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QDialog::changeEvent(event);
}
