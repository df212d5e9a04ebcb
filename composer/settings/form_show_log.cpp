/*
 * Builds a read-only log viewer: a text area that does not wrap, with both scroll bars always
 * shown, and one OK button. The caller fills the text through Memo1() before Execute, which shows
 * the dialog modally. The title and button text are set in RetranslateUi at construction and again
 * on each LanguageChange.
 */
#include "composer/settings/form_show_log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

TFormShowLog::TFormShowLog(QWidget* parent) : QDialog(parent) {
    setObjectName("FormShowLog");
    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName("Memo1");
    memo1_->setReadOnly(true);
    memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    button1_ = new QPushButton(this);
    button1_->setObjectName("Button1");
    button1_->setDefault(true);
    winkit::Connect(button1_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1_);
    auto* layout = new QVBoxLayout(this);
    // With a stretch factor of 1, the text area takes all the growth when the window is resized,
    // and the button row keeps its height.
    layout->addWidget(memo1_, 1);
    layout->addLayout(buttons);
    resize(560, 400);
    RetranslateUi();
}

void TFormShowLog::RetranslateUi() {
    setWindowTitle(tr("Show Log Report"));
    button1_->setText(tr("OK"));
}

void TFormShowLog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TFormShowLog::Execute() {
    ExecModal(*this);
    // How the dialog was closed is not used: OK and closing the window both give true.
    return true;
}
