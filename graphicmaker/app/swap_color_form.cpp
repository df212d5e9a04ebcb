/*
 * Builds a fixed-size dialog with two labelled colour lists and OK and Cancel buttons, and returns
 * the two palette colours the user picks. The constructor lays out the widgets once and gives the
 * lists object names that tests look them up by. Execute refills both lists from the palette it is
 * given on each call, runs the dialog through gm::ExecModal, and stores the chosen colours for
 * Color1 and Color2. RetranslateUi sets the texts at construction and again on each
 * language-change event.
 */
#include "graphicmaker/app/swap_color_form.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "graphicmaker/app/ui_hooks.h"
#include "winkit/guarded_connect.h"

TSwapColorForm::TSwapColorForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SwapColorForm");
    label1_ = new QLabel(this);
    label2_ = new QLabel(this);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("ComboColor1");
    combo2_ = new QComboBox(this);
    combo2_->setObjectName("ComboColor2");
    for (QComboBox* combo : {combo1_, combo2_}) {
        combo->setIconSize(QSize(48, 14));
        combo->setMaxVisibleItems(16);
    }
    okButton_ = new QPushButton(this);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    winkit::Connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* grid = new QGridLayout;
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(combo1_, 0, 1);
    grid->addWidget(label2_, 1, 0);
    grid->addWidget(combo2_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TSwapColorForm::RetranslateUi() {
    setWindowTitle(tr("Swap Color"));
    label1_->setText(tr("Color 1"));
    label2_->setText(tr("Color 2"));
    okButton_->setText(tr("OK"));
    cancelButton_->setText(tr("Cancel"));
}

void TSwapColorForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TSwapColorForm::Execute(const std::vector<uint32_t>& palette) {
    for (QComboBox* combo : {combo1_, combo2_}) {
        combo->clear();
        for (size_t i = 0; i < palette.size(); ++i) {
            QPixmap swatch(48, 14);
            // The alpha byte is forced opaque, so an entry stored with alpha 0, such as
            // 0x00FF0038, still shows its colour (as 0xFFFF0038); the item text is the entry's
            // index.
            swatch.fill(QColor::fromRgb(palette[i] | 0xFF000000u));
            combo->addItem(QIcon(swatch), QString::number(i));
        }
    }
    combo1_->setCurrentIndex(palette.empty() ? -1 : 0);
    // A one-entry palette selects 0 in the first list and nothing in the second, so OK then
    // returns false at the index check below.
    combo2_->setCurrentIndex(palette.size() > 1 ? 1 : -1);
    if (gm::ExecModal(*this) != QDialog::Accepted) return false;
    const int i1 = combo1_->currentIndex();
    const int i2 = combo2_->currentIndex();
    if (i1 < 0 || i2 < 0) return false;
    color1_ = palette[i1];
    color2_ = palette[i2];
    // Colours are compared, not indexes, so two indexes holding the same value count as no swap;
    // both fields are stored even when false is returned.
    return color1_ != color2_;
}
