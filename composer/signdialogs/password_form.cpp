/*
 * Asks for a new login password twice in a modal dialog and turns it into the hash the caller
 * stores. Execute clears both fields, then runs the dialog again and again until the two texts
 * agree and the password is either empty or not matched by a one- or two-character text. Cancel
 * ends any round with false. The accepted password goes through HashLoginPassword, and a message
 * tells whether the login was changed or disabled.
 */
#include "composer/signdialogs/password_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/ui_hooks.h"
#include "signlink/sign_utils.h"
#include "winkit/guarded_connect.h"

TPasswordForm::TPasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PasswordForm");
    setWindowTitle(tr("Change Login Password"));
    PassEdit1 = new QLineEdit(this);
    PassEdit1->setObjectName("PassEdit1");
    PassEdit2 = new QLineEdit(this);
    PassEdit2->setObjectName("PassEdit2");
    // Both fields hide what is typed and stop at 50 characters, so the texts compared in Execute
    // have the same limit.
    for (QLineEdit* e : {PassEdit1, PassEdit2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(50);
    }
    BitBtn1 = new QPushButton(tr("&OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("&Cancel"), this);
    BitBtn2->setObjectName("BitBtn2");
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(tr("New Password"), PassEdit1);
    form->addRow(tr("Confirm Password"), PassEdit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog keeps its hinted height and is at least 300 pixels wide; the operator cannot
    // resize it.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

bool TPasswordForm::Execute(int32_t& hash) {
    PlaceDialog(*this);
    // Cleared on each Execute, so a reused dialog never shows the password typed before.
    PassEdit1->clear();
    PassEdit2->clear();
    std::string password;
    for (;;) {
        // Each round reopens the dialog with the texts the operator left in it, so a mismatch can
        // be corrected without typing both again.
        if (ExecModal(*this) != QDialog::Accepted) return false;
        if (PassEdit1->text() != PassEdit2->text()) {
            ReportMessage(tr("Password does not match, please type again!").toStdString(), "ERROR",
                          TReportIcon::Error);
            continue;
        }
        password = PassEdit1->text().toStdString();
        // The stored hash is a product of the password's bytes: a password
        // that a text of one or two characters matches is no protection.
        if (password.empty() || !ShortTextHasSameLoginHash(password)) break;
        ReportMessage(tr("This password is too easy to guess, please type another one!").toStdString(), "ERROR",
                      TReportIcon::Error);
    }
    hash = HashLoginPassword(password);
    ReportMessage(password.empty() ? tr("Login Password was disabled!").toStdString()
                                   : tr("Login Password was changed successfully!").toStdString(),
                  tr("Information").toStdString(), TReportIcon::Information);
    return true;
}
