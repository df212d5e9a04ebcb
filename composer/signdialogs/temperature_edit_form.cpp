/*
 * Asks for a temperature offset such as -1F or +0.5C. The validator lets through only text that
 * can still become that form, and each typed edit is turned to capitals. OK runs OkButtonClick,
 * which checks the whole text again and parses it. It accepts only an offset the parser takes, and
 * tells the operator when the value sent differs from the one typed. Execute returns the plain
 * modal result.
 */
#include "composer/signdialogs/temperature_edit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/settings/reconst.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "signlink/sign_utils.h"
#include "winkit/guarded_connect.h"

TTemperatureEditForm::TTemperatureEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TemperatureEditForm");
    setWindowTitle(tr("Adjust Temperature"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // Digits, '+', '-', '.' or ',', 'C' and 'F'; letters become capitals.
    // A sign, up to three digits, one decimal and the scale.
    Edit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[+\\-]?[0-9]{0,3}([.,][0-9]?)?[CFcf]?"), this));
    // textEdited fires only for the user's edits, so the setText below does not call this handler
    // again.
    winkit::Connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) Edit1->setText(t.toUpper());
    });
    OkButton = new QPushButton(tr("&OK"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(OkButton, &QPushButton::clicked, this, &TTemperatureEditForm::OkButtonClick);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Temperature Offset:"), this));
    row->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(new QLabel(tr("( For Fahrenheit degree, use -1F, 0F, +1F, +2F, etc.\r\nFor Celsius degree, use "
                                    "-0.5C, +0C, +0.5C, +1C or 1.5C, etc)"),
                                 this));
    layout->addLayout(buttons);
}

int TTemperatureEditForm::Execute() {
    PlaceDialog(*this);
    return ShowDialogModal(*this);
}

void TTemperatureEditForm::OkButtonClick() {
    // The dialog stays open until the text is an offset the sign takes.
    static const QRegularExpression whole("^[+\\-]?([0-9]+([.,][0-9])?|[.,][0-9])[CF]$");
    const std::string text = Edit1->text().toStdString();
    int offset = 0;
    // A format error is reported here. Parsed text that does not match the value sent brings a
    // notice, such as "+0.5C is sent as +1F", before OK closes the dialog.
    if (!whole.match(Edit1->text()).hasMatch()) {
        ReportMessage(text + LoadResStd(sTempFormatError), LoadResStd(sError), TReportIcon::Error);
    } else if (ParseTemperatureOffset(text, offset) >= 1) {
        // The sign keeps whole degrees Fahrenheit: the operator sees what
        // goes when that is not the value typed.
        if (!TemperatureOffsetExact(text))
            ReportMessage(tr("%1 is sent as %2F").arg(Edit1->text().trimmed(), QString::asprintf("%+d", offset)).toStdString(),
                          windowTitle().toStdString(), TReportIcon::Information);
        accept();
        return;
    }
    // Reached on a format error or when ParseTemperatureOffset returns less than 1. The dialog
    // stays open with the text selected for retyping.
    Edit1->setFocus();
    Edit1->selectAll();
}
