/*
 * Shows the lines from LogList in a list box with a centred default OK button that accepts the
 * dialog; ShowLogList fills the list and then either starts the modal run or, when the dialog is
 * already open, refreshes it.
 */
#include "composer/signdialogs/view_log_form.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/signdialogs/sign_dialog_support.h"
#include "signlink/transfer_log.h"
#include "winkit/guarded_connect.h"

TViewLogForm::TViewLogForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ViewLogForm");
    setWindowTitle(tr("View Log"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    BitBtn1 = new QPushButton(tr("&OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

void TViewLogForm::ShowLogList() {
    PlaceDialog(*this);
    // Cleared first, so a refresh replaces the lines rather than adding them again.
    ListBox1->clear();
    for (const std::string& line : LogList()) ListBox1->addItem(QString::fromStdString(line));
    // When the dialog is already shown it is only repainted, so the call returns without a second
    // modal run.
    if (isVisible())
        update();
    else
        ShowDialogModal(*this);
}
