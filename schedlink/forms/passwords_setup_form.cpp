/*
 * Collects the old full-access password and new full and limited passwords, each typed twice. A
 * 200 ms timer compares each new password with its confirmation and shows red marks beside a pair
 * that differs. While any pair differs it clears mayClose_, and done refuses every close until the
 * flag is set again. Execute resets the edits, marks and flags and runs the window with the timer
 * going. Only after result 1 does it copy the old full, new full and new limited texts into the
 * members.
 */
#include "schedlink/forms/passwords_setup_form.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
// A hidden bold red marker, shown beside a new or confirm edit whose pair differs.
QLabel* Mark(QWidget* parent) {
    auto* mark = new QLabel("X", parent);
    mark->setStyleSheet("color: red; font-weight: bold");
    mark->setVisible(false);
    return mark;
}
}  // namespace

TPasswordsSetupForm::TPasswordsSetupForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Sign Access Passwords setup");
    auto edit = [this] {
        auto* e = new QLineEdit(this);
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(180);
        return e;
    };
    PasswordEdit1 = edit();
    PasswordEdit2 = edit();
    PasswordEdit3 = edit();
    PasswordEdit4 = edit();
    PasswordEdit5 = edit();
    Label1 = Mark(this);
    Label2 = Mark(this);
    Label3 = Mark(this);
    Label4 = Mark(this);
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    auto row = [&](int r, const char* text, QLineEdit* e, QLabel* mark) {
        grid->addWidget(new QLabel(text, this), r, 0);
        grid->addWidget(e, r, 1);
        if (mark) grid->addWidget(mark, r, 2);
    };
    // The grid puts each confirmation under its new password, so the edits' numbers don't follow
    // screen order: 2 and 4 are the full pair, 3 and 5 the limited pair.
    row(0, "Old Full Access Password :", PasswordEdit1, nullptr);
    row(1, "New Full Access Password :", PasswordEdit2, Label1);
    row(2, "Confirm Full Access Password :", PasswordEdit4, Label2);
    row(3, "New Limited Access Password :", PasswordEdit3, Label3);
    row(4, "Confirm Limited Access Password :", PasswordEdit5, Label4);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 5, 0, 1, 3);

    Timer = new QTimer(this);
    Timer->setInterval(200);
    winkit::Connect(Timer, &QTimer::timeout, this, &TPasswordsSetupForm::TimerTimer);
    winkit::Connect(btnOK, &QPushButton::clicked, this, &TPasswordsSetupForm::btnOKClick);
    // Cancel sets both flags before done, so a differing pair never blocks it, and later ticks
    // keep mayClose_ set.
    winkit::Connect(btnCancel, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        mayClose_ = true;
        done(2);
    });
    FollowLanguage(this);
}

void TPasswordsSetupForm::TimerTimer() {
    if (cancelled_) {
        mayClose_ = true;
        return;
    }
    const bool fullDiffers = PasswordEdit2->text() != PasswordEdit4->text();
    const bool limitedDiffers = PasswordEdit3->text() != PasswordEdit5->text();
    Label1->setVisible(fullDiffers);
    Label2->setVisible(fullDiffers);
    Label3->setVisible(limitedDiffers);
    Label4->setVisible(limitedDiffers);
    // Example: new full "ab" with confirm "a" shows marks 1 and 2 and keeps mayClose_ false until
    // the texts match.
    mayClose_ = !fullDiffers && !limitedDiffers;
}

void TPasswordsSetupForm::btnOKClick() {
    // Enter walks the operator from field to field.
    QWidget* next = nullptr;
    if (PasswordEdit1->hasFocus()) next = PasswordEdit2;
    else if (PasswordEdit2->hasFocus()) next = PasswordEdit4;
    else if (PasswordEdit4->hasFocus()) next = PasswordEdit3;
    else if (PasswordEdit3->hasFocus()) next = PasswordEdit5;
    if (next) next->setFocus();
    // The check runs now as well, so that a pair typed within the last
    // timer period is judged on what it holds.
    TimerTimer();
    // OK closes with result 1 only when all four new and confirm fields are filled or all are
    // empty. With two filled it only moves focus, and done still refuses while a pair differs.
    int filled = 0;
    for (QLineEdit* e : {PasswordEdit2, PasswordEdit3, PasswordEdit4, PasswordEdit5})
        if (!e->text().isEmpty()) ++filled;
    if (filled == 4 || filled == 0) done(1);
}

void TPasswordsSetupForm::done(int result) {
    if (!mayClose_) return;
    Timer->stop();
    QDialog::done(result);
}

void TPasswordsSetupForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PasswordEdit1->setFocus();
}

bool TPasswordsSetupForm::Execute() {
    for (QLineEdit* e : {PasswordEdit1, PasswordEdit2, PasswordEdit3, PasswordEdit4, PasswordEdit5}) e->clear();
    for (QLabel* mark : {Label1, Label2, Label3, Label4}) mark->setVisible(false);
    cancelled_ = false;
    mayClose_ = true;
    oldFull_.clear();
    newFull_.clear();
    newLimited_.clear();
    CentreOnScreen(*this);
    Timer->start();
    // Result 2 comes from Cancel and 1 from OK. Anything else, such as a rejected close, returns
    // false with the members left cleared.
    const int result = winkit::ExecModal(*this);
    Timer->stop();
    if (result != 1) return false;
    oldFull_ = PasswordEdit1->text().toStdString();
    newFull_ = PasswordEdit2->text().toStdString();
    newLimited_ = PasswordEdit3->text().toStdString();
    return true;
}
