/*
 * The sign setup dialog: width and height in pixels, the pixel rows of a line, and a colour
 * choice, all held in public fields. Execute clears Accepted, copies the fields into the controls
 * with FormShow, and runs the dialog modally. Only OK's Button1Click sets Accepted, and only after
 * each check has passed. Cancel rejects the dialog and leaves Accepted false.
 */
#include "composer/settings/change_size_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "base/text.h"
#include "composer/settings/dialog_place.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

namespace {
// A whole number typed into a box; false when the text is not one.
bool BoxValue(QLineEdit* box, int32_t& value) {
    // On text that is not a whole number toInt yields 0, so value is overwritten even when false
    // is returned.
    bool ok = false;
    value = box->text().trimmed().toInt(&ok);
    return ok;
}
}  // namespace

TChangeSizeForm::TChangeSizeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ChangeSizeForm");
    resolution_ = new QGroupBox(this);
    widthLabel_ = new QLabel(this);
    heightLabel_ = new QLabel(this);
    pixels1_ = new QLabel(this);
    pixels2_ = new QLabel(this);
    sWidth_ = new QLineEdit(this);
    sWidth_->setObjectName("sWidth");
    sHeight_ = new QLineEdit(this);
    sHeight_->setObjectName("sHeight");
    auto* grid = new QGridLayout(resolution_);
    grid->addWidget(widthLabel_, 0, 0);
    grid->addWidget(sWidth_, 0, 1);
    grid->addWidget(pixels1_, 0, 2);
    grid->addWidget(heightLabel_, 1, 0);
    grid->addWidget(sHeight_, 1, 1);
    grid->addWidget(pixels2_, 1, 2);

    rowBox_ = new QGroupBox(this);
    rowBox_->setObjectName("RadioGroup1");
    rows_ = new QButtonGroup(this);
    auto* rowLayout = new QVBoxLayout(rowBox_);
    // The button ids 0 and 1 are what FormShow checks and what Button1Click reads back as 8 or 7
    // rows.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(rowBox_);
        b->setObjectName(QString("RadioGroup1Item%1").arg(i));
        rows_->addButton(b, i);
        rowLayout->addWidget(b);
    }
    colourBox_ = new QGroupBox(this);
    colourBox_->setObjectName("RadioGroupColor");
    colours_ = new QButtonGroup(this);
    auto* colourLayout = new QHBoxLayout(colourBox_);
    const char* names[] = {"RGB", "R256", "Y256"};
    // Ids 0..2 are the items that ModeOfItem and ItemOfMode convert.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(names[i], colourBox_);
        b->setObjectName(QString("RadioGroupColorItem%1").arg(i));
        colours_->addButton(b, i);
        colourLayout->addWidget(b);
    }
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    button1_ = new QPushButton(this);
    button1_->setObjectName("Button1");
    button1_->setDefault(true);
    button2_ = new QPushButton(this);
    button2_->setObjectName("Button2");
    winkit::Connect(button1_, &QPushButton::clicked, this, &TChangeSizeForm::Button1Click);
    winkit::Connect(button2_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1_);
    buttons->addWidget(button2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(resolution_);
    layout->addWidget(rowBox_);
    layout->addWidget(colourBox_);
    layout->addWidget(note_);
    layout->addStretch();
    layout->addLayout(buttons);
    RetranslateUi();
}

void TChangeSizeForm::RetranslateUi() {
    setWindowTitle(tr("Sign Setup"));
    // Wide enough for the whole title in every language: its bold text,
    // the icon and the title bar's buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // 100 pixels are added to the bold title width for the icon and the title bar buttons.
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 100);
    resolution_->setTitle(tr("Resolution"));
    widthLabel_->setText(tr("Width"));
    heightLabel_->setText(tr("Height"));
    pixels1_->setText(tr("pixels"));
    pixels2_->setText(tr("pixels"));
    rowBox_->setTitle(tr("Height for Single Line Sign"));
    rows_->button(0)->setText(tr("Normal (8 pixels)"));
    rows_->button(1)->setText(tr("7 pixels"));
    colourBox_->setTitle(tr("Color"));
    note_->setText(tr("The height of a multiple-line sign and the width go in steps of 8 pixels."));
    button1_->setText(tr("&OK"));
    button2_->setText(tr("&Cancel"));
}

void TChangeSizeForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

// Item 2 gives 249, item 1 gives 252, and any other item gives 253.
int32_t TChangeSizeForm::ModeOfItem(int item) { return item == 2 ? 249 : item == 1 ? 252 : 253; }

// A mode other than 249 or 252 selects item 0.
int TChangeSizeForm::ItemOfMode(int32_t mode) { return mode == 249 ? 2 : mode == 252 ? 1 : 0; }

bool TChangeSizeForm::Execute() {
    Accepted = false;
    FormShow();
    PlaceOverMainWindow(*this);
    ExecModal(*this);
    return Accepted;
}

void TChangeSizeForm::FormShow() {
    // A custom row height above 0 is shown as the 7-pixel choice.
    rows_->button(SevenRows || CustomRowHeight > 0 ? 1 : 0)->setChecked(true);
    sHeight_->setText(QString::number(HeightPixels));
    sWidth_->setText(QString::number(WidthPixels));
    colours_->button(ItemOfMode(ColorMode))->setChecked(true);
}

void TChangeSizeForm::Button1Click() {
    int32_t height = 0;
    int32_t width = 0;
    const std::string notANumber = tr("is not a valid integer value").toStdString();
    if (!BoxValue(sHeight_, height)) {
        ReportMessage("'" + sHeight_->text().toStdString() + "' " + notANumber, "ERROR", TReportIcon::Error);
        return;
    }
    // A negative height is replaced by "1" in the box. For example, -5 becomes 1, which later
    // fails the multiple-of-rows check.
    if (height < 0) sHeight_->setText("1");
    if (!BoxValue(sWidth_, width)) {
        ReportMessage("'" + sWidth_->text().toStdString() + "' " + notANumber, "ERROR", TReportIcon::Error);
        return;
    }
    // A width under 7 is replaced by "8" in the box, so 3 becomes 8.
    if (width < 7) sWidth_->setText("8");
    // Read again so that the "1" put in for a negative height is the value compared with 192.
    BoxValue(sHeight_, height);
    if (height > 192) sHeight_->setText("192");
    // The fields are taken from the boxes after the corrections. They, SevenRows and
    // CustomRowHeight change here even if a check below rejects the entry and the user then
    // cancels.
    BoxValue(sWidth_, WidthPixels);
    BoxValue(sHeight_, HeightPixels);
    const int rowHeight = rows_->checkedId() == 1 ? 7 : 8;
    SevenRows = rowHeight == 7;
    CustomRowHeight = 0;
    // A sign without rows has no line to edit.
    if (HeightPixels == 0) {
        ReportMessage(tr("Height can not be zero...").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    if (HeightPixels % rowHeight != 0) {
        ReportMessage(Format(tr("Height must be the multiple of %d").toStdString().c_str(), rowHeight), "ERROR",
                      TReportIcon::Error);
        return;
    }
    // The editor keeps at most 24 lines.
    if (HeightPixels / rowHeight > 24) {
        ReportMessage(Format(tr("Height can not be more than %d").toStdString().c_str(), 24 * rowHeight), "ERROR",
                      TReportIcon::Error);
        return;
    }
    if (WidthPixels > kMaxSignWidth) {
        ReportMessage(Format(tr("Width can not be more than %d").toStdString().c_str(), kMaxSignWidth), "ERROR",
                      TReportIcon::Error);
        return;
    }
    Yellow = false;
    // When no colour is checked, checkedId is -1, which is raised to item 0.
    ColorMode = ModeOfItem(std::max(0, colours_->checkedId()));
    Accepted = true;
    accept();
}
