/*
 * Adds a masked start–stop time field under the level controls from TLevelEditForm; OK closes the
 * dialog only when TimeWindowAccepted takes the field's shown text, or else an error box shows and
 * the dialog stays open.
 */
#include "composer/signdialogs/timeofday_brightness_edit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "signlink/connection_checks.h"
#include "winkit/guarded_connect.h"

TTimeofdayBrightnessEditForm::TTimeofdayBrightnessEditForm(QWidget* parent)
    : TLevelEditForm(tr("Time-of-day"), tr("Set Brightness by Time-of-day"), "TimeofdayBrightnessEditForm", parent) {
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    // Each 9 asks for a digit and unfilled places show as '_', so displayText keeps the
    // hh:mm-hh:mm shape even when half typed, e.g. "08:30-1_:__".
    MaskEdit1->setInputMask("99:99-99:99;_");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Start Time - Stop Time"), this));
    row->addWidget(MaskEdit1);
    row->addStretch();
    Body()->addLayout(row);
    winkit::Connect(OkButton, &QPushButton::clicked, this, &TTimeofdayBrightnessEditForm::OkClick);
}

void TTimeofdayBrightnessEditForm::OkClick() {
    if (!TimeWindowAccepted(MaskEdit1->displayText().toStdString())) {
        ReportMessage(tr("Time input error!!").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    accepted_ = true;
    accept();
}

bool TTimeofdayBrightnessEditForm::Execute() {
    // Reset on each run, so a Cancel after an earlier OK returns false.
    accepted_ = false;
    PlaceDialog(*this);
    ShowDialogModal(*this);
    return accepted_;
}

std::string TTimeofdayBrightnessEditForm::GetTimeWindow() const {
    return TimeWindowDigits(MaskEdit1->displayText().toStdString());
}
