/*
 * Asks for the path of a date-name file, typed or chosen with Browse. Execute returns true on OK,
 * and the caller then reads FileName, which is the trimmed text of the field.
 */
#include "composer/signdialogs/date_name_edit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/file_util.h"
#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

TDateNameEditForm::TDateNameEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DateNameEditForm");
    setWindowTitle(tr("Set Date Name"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    BrowseButton = new QPushButton(tr("Browse"), this);
    BrowseButton->setObjectName("BrowseButton");
    OkButton = new QPushButton(tr("OK"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(BrowseButton, &QPushButton::clicked, this, &TDateNameEditForm::BrowseClick);
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(BrowseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Date Name File:"), this));
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);
    // Starts 420 pixels wide, with the height the layout asks for.
    resize(420, sizeHint().height());
}

bool TDateNameEditForm::Execute() {
    PlaceDialog(*this);
    return ShowDialogModal(*this) == QDialog::Accepted;
}

std::string TDateNameEditForm::FileName() const { return Edit1->text().trimmed().toStdString(); }

void TDateNameEditForm::BrowseClick() {
    const QString chosen = ChooseFileName(this, TFileDialogKind::Open, tr("Date Name File"), Edit1->text(),
                                          tr("Date Name files (*.dns *.DNS)"), "DNS");
    // Cancelling the file dialog leaves the current text as it is.
    if (chosen.isEmpty()) return;
    Edit1->setText(chosen);
    // A chosen path that does not exist is reported and the field is cleared, so the missing path
    // is not kept.
    if (FileExists(chosen.toStdString())) return;
    ReportMessage(tr("File %1does not exist.").arg(Edit1->text()).toStdString(), "ERROR", TReportIcon::Error);
    Edit1->clear();
}
