#include "graphicmaker/app/query_image_size_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cstdint>

#include "base/report.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "model/image_format.h"
#include "winkit/guarded_connect.h"

namespace {

constexpr int kMaxWidth = 600, kMaxHeight = 400;

// The kind of the files the current colour mode saves.
bool SavedKind(TImageKind& kind) {
    const gm::TGraphicData& data = gm::GraphicData();
    return ImageKindFromCode(gm::ImageFileCodeForMode(data.ColorMode, data.PaletteSize), kind);
}

}  // namespace

bool TQueryImageSizeForm::Saveable(int width, int height) {
    TImageKind kind;
    return !SavedKind(kind) || PicturePlaneSize(kind, width, height) <= kMaxPlaneSize;
}

bool TQueryImageSizeForm::FitSaveable(int& width, int& height) {
    if (Saveable(width, height)) return false;
    // The widest saveable width at the same proportions (a 1-point side
    // always saves).
    for (int w = width - 1; w >= 1; --w) {
        const int h = std::max(1, static_cast<int>((static_cast<int64_t>(height) * w + width / 2) / width));
        if (Saveable(w, h)) {
            width = w;
            height = h;
            return true;
        }
    }
    width = height = 1;
    return true;
}

TQueryImageSizeForm::TQueryImageSizeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QueryImageSizeForm");
    widthLabel_ = new QLabel(this);
    heightLabel_ = new QLabel(this);
    widthEdit_ = new QSpinBox(this);
    widthEdit_->setObjectName("WidthEdit");
    heightEdit_ = new QSpinBox(this);
    heightEdit_->setObjectName("HeightEdit");
    limitLabel_ = new QLabel(this);
    limitLabel_->setObjectName("LimitLabel");
    limitLabel_->setWordWrap(true);
    // Out-of-range values are typed freely; on OK a larger one is brought
    // into range and one below 1 is refused with a word.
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
    layout->addWidget(limitLabel_);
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
    // A colour mode whose files keep a byte or more a pixel cannot save
    // every size of the range.
    limitLabel_->setText(tr("In this colour mode a picture holds at most %1 pixels (width x height): "
                            "its picture files keep each picture in %1 pixels or fewer.")
                             .arg(kMaxPlaneSize));
    limitLabel_->setVisible(!Saveable(kMaxWidth, kMaxHeight));
}

void TQueryImageSizeForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TQueryImageSizeForm::Execute(int& width, int& height) {
    // The colour mode decides the limit shown.
    RetranslateUi();
    widthEdit_->setValue(width);
    heightEdit_->setValue(height);
    for (;;) {
        if (gm::ExecModal(*this) != QDialog::Accepted) return false;
        int w = widthEdit_->value();
        int h = heightEdit_->value();
        // A size of 0 or less is no picture: it is told and asked again,
        // never replaced by another size behind the operator's back.
        if (w < 1 || h < 1) {
            ReportMessage(tr("%1 x %2 is no picture size: the width must be 1 to %3 and the height 1 to %4.")
                              .arg(w)
                              .arg(h)
                              .arg(kMaxWidth)
                              .arg(kMaxHeight)
                              .toStdString(),
                          "ERROR", TReportIcon::Error);
            continue;
        }
        if (w > kMaxWidth) w = kMaxWidth;
        if (h > kMaxHeight) h = kMaxHeight;
        widthEdit_->setValue(w);
        heightEdit_->setValue(h);
        // A size the colour mode's files cannot hold is never taken: every
        // save of the picture would fail.
        if (Saveable(w, h)) {
            width = w;
            height = h;
            return true;
        }
        ReportMessage(tr("A picture of %1 x %2 cannot be saved in this colour mode: its picture files hold "
                         "at most %3 pixels a picture.\nChoose a smaller size.")
                          .arg(w)
                          .arg(h)
                          .arg(kMaxPlaneSize)
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    }
}
