/*
 * Asks whether an existing file may be overwritten, with Yes, No and Cancel buttons that each end
 * the modal run with a result code. Execute stores the file name, shows the dialog and turns the
 * returned code into a yes-or-no answer.
 */
#include "composer/settings/overwrite_query_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/settings/query_save_form.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

namespace {
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace

TOverwriteQueryForm::TOverwriteQueryForm(QWidget* parent) : QDialog(parent) {
    setObjectName("OverwriteQueryForm");
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    bitBtn1_ = new QPushButton(this);
    bitBtn1_->setObjectName("BitBtn1");
    // Default button, so Enter answers Yes.
    bitBtn1_->setDefault(true);
    bitBtn2_ = new QPushButton(this);
    bitBtn2_->setObjectName("BitBtn2");
    bitBtn3_ = new QPushButton(this);
    bitBtn3_->setObjectName("BitBtn3");
    // Yes and No end the dialog through done with their own codes, kYes and kNo. Cancel and the
    // close box both reject, which gives QDialog::Rejected.
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, [this] { done(kYes); });
    winkit::Connect(bitBtn2_, &QPushButton::clicked, this, [this] { done(kNo); });
    winkit::Connect(bitBtn3_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(bitBtn2_);
    buttons->addWidget(bitBtn3_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(label2_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TOverwriteQueryForm::RetranslateUi() {
    setWindowTitle(tr("Overwrite query"));
    label1_->setText(tr("%1  Exist!!").arg(fileName_));
    label2_->setText(tr("Do you want to overwrite  this file?"));
    bitBtn1_->setText(tr("&Yes"));
    bitBtn2_->setText(tr("&No"));
    bitBtn3_->setText(tr("&Cancel"));
}

void TOverwriteQueryForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TOverwriteQueryForm::Execute(const QString& fileName) {
    // Kept so that a later language change, through RetranslateUi, rebuilds the first label with
    // the same name.
    fileName_ = fileName;
    label1_->setText(tr("%1  Exist!!").arg(fileName_));
    CentreOnScreen(*this);
    // Starts from Rejected, so only the code set by Yes compares equal to kYes. No, Cancel and the
    // close box all make Execute return false.
    setResult(QDialog::Rejected);
    return ExecModal(*this) == kYes;
}
