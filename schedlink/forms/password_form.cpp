/*
 * Asks for a password in a masked edit. AskPassword preloads the held Text, runs the window
 * modally and reports whether Proceed was pressed.
 */
#include "schedlink/forms/password_form.h"

#include <QGridLayout>
#include <QLabel>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

TPasswordForm::TPasswordForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Password");
    PassEdit = new QLineEdit(this);
    PassEdit->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton("Proceed", this);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn1->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Password", this), 0, 0);
    grid->addWidget(PassEdit, 0, 1, 1, 2);
    grid->addWidget(BitBtn1, 1, 1);
    grid->addWidget(BitBtn2, 1, 2);
    setMinimumWidth(300);
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Proceed sets the flag and keeps the typed text before closing, so the answer rests on
        // ok_ rather than on the dialog's exec code.
        ok_ = true;
        Text = PassEdit->text().toStdString();
        close();
    });
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FollowLanguage(this);
}

bool TPasswordForm::AskPassword() {
    CentreOnScreen(*this);
    ok_ = false;
    PassEdit->setText(QString::fromStdString(Text));
    // The exec result is ignored; Cancel or the close box leave ok_ false from the reset above.
    winkit::ExecModal(*this);
    return ok_;
}
