/*
 * Lets the operator open a picture file, step through its pictures with a scroll bar, and see each
 * one at twice the sign's size before choosing it. Prepare sizes the preview and lays out the
 * controls for the current sign and language. ChooseFile loads a file and resets the scroll bar.
 * The scroll bar and DrawPreview keep pictureIndex_ and the labels in step. Execute runs the
 * window modally and checks the chosen file again; ShowLogos shows it without waiting. In both,
 * Insert hands the path and index to insertLogo.
 */
#include "composer/frames/logo_select_form.h"

#include <QEvent>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "base/report.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/ui_hooks.h"
#include "model/logo_file.h"
#include "model/program_data.h"
#include "winkit/guarded_connect.h"

TLogoSelectForm::TLogoSelectForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("LogoSelectForm");
    FitOnScreenWhenShown(*this);
    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    // The picture scroller lies under the preview, as wide as the window,
    // so that it has room beyond its arrows however small the sign.
    scrollBar1_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar1_->setObjectName("ScrollBar1");
    scrollBar1_->setRange(0, 0);
    // Moving the scroller selects the picture at that position and redraws the preview at once.
    winkit::Connect(scrollBar1_, &QScrollBar::valueChanged, this, [this](int position) {
        pictureIndex_ = position;
        DrawPreview();
    });
    bottomPanel_ = new QWidget(this);
    bitBtn3_ = new QPushButton(bottomPanel_);
    bitBtn3_->setObjectName("BitBtn3");
    winkit::Connect(bitBtn3_, &QPushButton::clicked, this, &TLogoSelectForm::BitBtn3Click);
    label1_ = new QLabel(bottomPanel_);
    label1_->setObjectName("Label1");
    labelIndex_ = new QLabel(bottomPanel_);
    labelIndex_->setObjectName("LabelIndex");
    label5_ = new QLabel(bottomPanel_);
    labelFileName_ = new QLabel(bottomPanel_);
    labelFileName_->setObjectName("LabelFileName");
    label2_ = new QLabel(bottomPanel_);
    label2_->hide();
    labelLogoName_ = new QLabel(bottomPanel_);
    labelLogoName_->hide();
    bitBtn1_ = new QPushButton(bottomPanel_);
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    bitBtn2_ = new QPushButton(bottomPanel_);
    bitBtn2_->setObjectName("BitBtn2");
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, &TLogoSelectForm::BitBtn1Click);
    winkit::Connect(bitBtn2_, &QPushButton::clicked, this, [this] {
        // Cancel clears the acceptance before closing, so Execute returns false.
        accepted_ = false;
        hide();
        reject();
    });
    RetranslateUi();
}

TLogoSelectForm::~TLogoSelectForm() = default;

void TLogoSelectForm::RetranslateUi() {
    setWindowTitle(tr("Select Logo"));
    bitBtn3_->setText(tr("&Browse File"));
    label1_->setText(tr("Index:"));
    label5_->setText(tr("Logo File:"));
    label2_->setText(tr("Name:"));
    bitBtn1_->setText(tr("&Insert"));
    bitBtn2_->setText(tr("&Cancel"));
}

void TLogoSelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

int TLogoSelectForm::PictureCount() const { return file_ ? file_->pictureCount : 0; }

void TLogoSelectForm::ReleaseFile() { file_.reset(); }

void TLogoSelectForm::Prepare() {
    // A file already chosen is kept between showings, together with its picture index. Only an
    // empty choice drops the loaded file.
    if (chosenPath_.empty()) {
        ReleaseFile();
        pictureIndex_ = 0;
    }
    const TProgramData& data = ProgramData();
    // The preview is drawn at twice the sign size, at least one pixel each way. A 96 x 16 sign
    // gives 192 x 32.
    const int w = std::max(1, 2 * data.SignWidth);
    const int h = std::max(1, 2 * data.SignHeight());
    image1_->setGeometry(0, 0, w, h);
    labelIndex_->clear();
    labelFileName_->clear();
    labelLogoName_->clear();
    mediaDefaultExt_ = "CX4";
    mediaFilter_ = PictureFileFilter();
    const int panelHeight = 100;
    // Buttons and labels as wide as their texts in the program's language;
    // the index as wide as the widest it can show.
    ensurePolished();
    auto wide = [](QWidget* widget, int least) { return std::max(least, widget->sizeHint().width()); };
    const int browse = wide(bitBtn3_, 100);
    bitBtn3_->setGeometry(5, 5, browse, 24);
    const int label1 = wide(label1_, 50);
    label1_->setGeometry(browse + 15, 5, label1, 24);
    const int index = std::max(
        60, labelIndex_->fontMetrics().horizontalAdvance(QString("%1 / %1").arg(kPictureTableSize)) + 10);
    labelIndex_->setGeometry(browse + 20 + label1, 5, index, 24);
    const int label5 = wide(label5_, 70);
    label5_->setGeometry(5, 35, label5, 24);
    labelFileName_->setGeometry(label5 + 10, 35, 200, 24);
    const int ok = wide(bitBtn1_, 90), cancel = wide(bitBtn2_, 90);
    bitBtn1_->setGeometry(5, 65, ok, 26);
    bitBtn2_->setGeometry(ok + 10, 65, cancel, 26);
    // The window is as wide as the widest row of controls, the preview, or 300. Example: browse
    // 100, label 50 and index 60 need 235, so a 96-column sign (preview 192) gets 300.
    const int panelWidth =
        std::max({w, 300, browse + label1 + index + 25, label5 + 215, ok + cancel + 15});
    const int bar = scrollBar1_->sizeHint().height();
    scrollBar1_->setGeometry(0, h, panelWidth, bar);
    bottomPanel_->setGeometry(0, h + bar, panelWidth, panelHeight);
    // The window stacks the preview, the scroller under it, and the 100-pixel panel.
    resize(panelWidth, h + bar + panelHeight);
    DrawPreview();
}

void TLogoSelectForm::DrawPreview() {
    const TProgramData& data = ProgramData();
    const int w = std::max(1, 2 * data.SignWidth);
    const int h = std::max(1, 2 * data.SignHeight());
    preview_ = QImage(w, h, QImage::Format_RGB32);
    preview_.fill(palette().button().color());
    QPainter painter(&preview_);
    painter.fillRect(0, 0, w, h, Qt::black);
    // A file that is absent or an index outside its picture count leaves the preview black.
    if (file_ && pictureIndex_ >= 0 && pictureIndex_ < file_->pictureCount) {
        const TBitmap* picture = file_->GetPictureBitmap(pictureIndex_);
        if (picture != nullptr && !picture->Empty()) {
            // The sign-sized part at the picture's bottom left.
            const int signW = data.SignWidth;
            const int signH = data.SignHeight();
            QImage part(std::max(1, signW), std::max(1, signH), QImage::Format_RGB32);
            part.fill(Qt::black);
            // Only the bottom-left sign-sized part is shown. For a 16-row sign, a picture 32 rows
            // high gives rows 16 to 31. Pixels outside the picture stay black.
            const int top = picture->Height() - signH;
            for (int y = 0; y < signH; ++y)
                for (int x = 0; x < signW; ++x) {
                    const int sy = top + y;
                    if (sy < 0 || x >= picture->Width() || sy >= picture->Height()) continue;
                    const TColor c = picture->GetPixel(x, sy);
                    // The colour's low byte becomes red, the next byte green and the third blue.
                    part.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                }
            // The part is stretched into the doubled preview rectangle.
            painter.drawImage(QRect(0, 0, w, h), part);
        }
    }
    painter.end();
    image1_->setPixmap(QPixmap::fromImage(preview_));
    // The labels are written only while a file is loaded. Prepare clears them before each showing.
    if (file_) {
        labelIndex_->setText(QString("%1 / %2").arg(pictureIndex_ + 1).arg(file_->pictureCount));
        const size_t slash = chosenPath_.find_last_of("\\/");
        labelFileName_->setText(
            QString::fromLocal8Bit(slash == std::string::npos ? chosenPath_.c_str() : chosenPath_.c_str() + slash + 1));
        if (pictureIndex_ >= 0 && pictureIndex_ < kPictureTableSize)
            labelLogoName_->setText(QString::fromLatin1(file_->entries[static_cast<size_t>(pictureIndex_)].name));
    }
}

void TLogoSelectForm::ChooseFile(const std::string& path) {
    chosenPath_ = path;
    pictureIndex_ = 0;
    ReleaseFile();
    file_ = std::make_unique<ELogoFile>(path);
    // A file not read whole is said and not kept: nothing of it can be
    // inserted.
    if (!PictureFileWhole(*file_)) {
        ReleaseFile();
        chosenPath_.clear();
    }
    for (int i = 0; file_ && i < file_->pictureCount; ++i) file_->UsePictureByNumber(i);
    // Signals are blocked so that setting the range and value does not fire valueChanged and
    // redraw early. The single DrawPreview below shows the result.
    scrollBar1_->blockSignals(true);
    // The range runs from 0 to count - 1, and stays 0 to 0 when no file is held.
    scrollBar1_->setRange(0, std::max(0, (file_ ? file_->pictureCount : 0) - 1));
    scrollBar1_->setValue(0);
    scrollBar1_->blockSignals(false);
    DrawPreview();
}

QString TLogoSelectForm::PictureFileFilter() {
    // Every kind of sign picture file first; the older two-kind list stays
    // among the choices.
    return tr("Sign Pictures") + " (*.CX4 *.CX9 *.CXR *.CXR4 *.CXRG *.CRGB *.CXY4 *.CXT *.CXX);;" +
           tr("Zol Files(*.CXT,*.CXR)") + " (*.CXT *.CXR);;" + tr("CX4 Files") + " (*.CX4);;" + tr("All Files") +
           " (*)";
}

void TLogoSelectForm::BitBtn3Click() {
    const QString path = ChooseFileName(this, TFileDialogKind::Media, windowTitle(),
                                        QString::fromStdString(ProgramData().LastAniDir), mediaFilter_, mediaDefaultExt_);
    // An empty path means the file dialog was cancelled, and the current choice is kept.
    if (path.isEmpty()) return;
    // The path is turned back to bytes with the local 8-bit encoding, the same encoding
    // DrawPreview reads it with.
    ChooseFile(path.toLocal8Bit().toStdString());
}

void TLogoSelectForm::BitBtn1Click() {
    if (chosenPath_.empty()) {
        ReportMessage(tr("No Logo is selected!").toStdString(), "ERROR", TReportIcon::Error);
        accepted_ = false;
    } else {
        // insertLogo gets the chosen file and the picture shown. This happens both from Execute
        // and from the window shown without waiting.
        insertLogo(chosenPath_, pictureIndex_);
        accepted_ = true;
    }
    // The window is hidden before accept or reject ends a modal run.
    hide();
    if (accepted_)
        accept();
    else
        reject();
}

bool TLogoSelectForm::Execute() {
    Prepare();
    accepted_ = false;
    CentreOnScreen(*this);
    ExecModal(*this);
    // The dialog's result alone is not enough. A file must still be chosen and the index must fall
    // within its pictures.
    if (!accepted_ || chosenPath_.empty() || pictureIndex_ >= PictureCount()) return false;
    // A picture item takes two- and four-plane pictures only: another kind
    // is refused here, with its message, and makes no item.
    const ELogoFile32 planes(chosenPath_);
    // The file is read again as ELogoFile32. Only a readable file of a nonzero kind is accepted.
    return planes.status == lfOk && planes.kind != 0;
}

void TLogoSelectForm::ShowLogos() {
    // Unlike Execute, the window is shown without waiting and nothing is returned. Insert acts
    // through insertLogo.
    Prepare();
    CentreOnScreen(*this);
    show();
    raise();
}
