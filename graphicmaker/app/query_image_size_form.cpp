#include "graphicmaker/app/query_image_size_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "graphicmaker/app/ui_hooks.h"
#include "winkit/guarded_connect.h"

TQueryImageSizeForm::TQueryImageSizeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QueryImageSizeForm");
    widthLabel_ = new QLabel(this);
    heightLabel_ = new QLabel(this);
    widthEdit_ = new QSpinBox(this);
    widthEdit_->setObjectName("WidthEdit");
    heightEdit_ = new QSpinBox(this);
    heightEdit_->setObjectName("HeightEdit");
    // Out-of-range values are typed freely and brought into range on OK.
    widthEdit_->setRange(-9999, 99999);
    heightEdit_->setRange(-9999, 99999);
    widthEdit_->setValue(64);
    heightEdit_->setValue(64);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName("OkButton");
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("CancelButton");
    winkit::Connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(widthLabel_, 0, 0);
    grid->addWidget(widthEdit_, 0, 1);
    grid->addWidget(heightLabel_, 1, 0);
    grid->addWidget(heightEdit_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TQueryImageSizeForm::RetranslateUi() {
    setWindowTitle(tr("Image Size"));
    widthLabel_->setText(tr("Width (1-600)"));
    heightLabel_->setText(tr("Height (1-400)"));
    okButton_->setText(tr("OK"));
    cancelButton_->setText(tr("Cancel"));
}

void TQueryImageSizeForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TQueryImageSizeForm::Execute(int& width, int& height) {
    widthEdit_->setValue(width);
    heightEdit_->setValue(height);
    if (gm::ExecModal(*this) != QDialog::Accepted) return false;
    int w = widthEdit_->value();
    int h = heightEdit_->value();
    if (w > 600) w = 600;
    if (w < 1) w = 64;
    if (h > 400) h = 400;
    if (h < 1) h = 64;
    widthEdit_->setValue(w);
    heightEdit_->setValue(h);
    width = w;
    height = h;
    return true;
}
