/*
 * Edits one hotkey slot's message file name and hint in a modal dialog. Execute copies the slot's
 * two strings into the edits, runs the dialog, and writes the edited text back only when OK was
 * pressed. The Browse button opens a file dialog with the filter and default extension last given
 * to SetFileFilter, so that call has to come before Browse is used.
 */
#include "composer/signdialogs/hotkey_input_form.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

THotkeyInputForm::THotkeyInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName("HotkeyInputForm");
    setWindowTitle(tr("Hotkey"));
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName("FileNameEdit");
    HintEdit = new QLineEdit(this);
    HintEdit->setObjectName("HintEdit");
    BrowseButton = new QPushButton(tr("Browse"), this);
    BrowseButton->setObjectName("BrowseButton");
    OkButton = new QPushButton(tr("OK"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The file dialog starts in the folder of whatever name is typed at the moment; an empty
    // result, as from a cancelled dialog, keeps the typed name.
    winkit::Connect(BrowseButton, &QPushButton::clicked, this, [this] {
        const QString chosen = ChooseFileName(this, TFileDialogKind::Open, tr("Open"),
                                              QFileInfo(FileNameEdit->text()).path(), filter_, suffix_);
        if (!chosen.isEmpty()) FileNameEdit->setText(chosen);
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileNameEdit, 1);
    fileRow->addWidget(BrowseButton);
    auto* form = new QFormLayout;
    form->addRow(tr("Filename:"), fileRow);
    form->addRow(tr("Hint:"), HintEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());
}

void THotkeyInputForm::SetFileFilter(const QString& filter, const QString& suffix) {
    filter_ = filter;
    suffix_ = suffix;
}

bool THotkeyInputForm::Execute(THotkeyItem& item) {
    PlaceDialog(*this);
    FileNameEdit->setText(QString::fromStdString(item.fileName));
    HintEdit->setText(QString::fromStdString(item.hint));
    // Any result other than Accepted returns before the slot is touched, so Cancel or a closed
    // window leaves item exactly as it was.
    if (ExecModal(*this) != QDialog::Accepted) return false;
    // Both fields are copied back as typed, with no check that the file exists.
    item.fileName = FileNameEdit->text().toStdString();
    item.hint = HintEdit->text().toStdString();
    return true;
}
