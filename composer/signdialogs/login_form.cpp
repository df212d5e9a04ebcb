/*
 * Asks for the start-up password, up to three tries, in a modal dialog. Each OK hashes the typed
 * text with HashLoginPassword and compares it with the stored hash; a mismatch shows an error and
 * the dialog opens again, while Cancel ends at once with false.
 */
#include "composer/signdialogs/login_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/ui_hooks.h"
#include "signlink/sign_utils.h"
#include "winkit/guarded_connect.h"

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent) {
    setObjectName("LoginForm");
    setWindowTitle(tr("Login"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName("PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(tr("Login"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("Cancel"), this);
    BitBtn2->setObjectName("BitBtn2");
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Password"), this));
    row->addWidget(PasswordEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // Fixed size: at least 280 pixels wide and as high as the layout needs, so the window cannot
    // be resized.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

bool TLoginForm::Execute(int32_t passwordHash, const std::string& refusal) {
    PlaceDialog(*this);
    // Cleared once only, so a wrong password stays in the edit for the next try.
    PasswordEdit->clear();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (ExecModal(*this) != QDialog::Accepted) return false;
        // With a non-empty refusal the hash is never checked: every try shows the refusal, and
        // three OKs end with false.
        if (refusal.empty() && HashLoginPassword(PasswordEdit->text().toStdString()) == passwordHash) return true;
        ReportMessage(refusal.empty() ? tr("Wrong Password!!!").toStdString() : refusal, "ERROR", TReportIcon::Error);
    }
    return false;
}
