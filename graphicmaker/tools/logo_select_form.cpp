/*
 * Builds a modal dialog that opens a logo file, steps through its frames with a vertical scroll
 * bar and shows the chosen frame at twice its size. Choosing a file goes through BitBtn3Click to
 * OpenLogoFile, which resets the scroll bar without firing its signal. ShowPicture then decodes
 * the frame through SelectedBitmap, rewrites the labels and picture_, and has FitPictureArea size
 * the scrolled area to the screen. position_ is shared by the scroll bar handler, ShowPicture,
 * SelectedBitmap and Execute, and Execute accepts it only while it lies below the frame count.
 */
#include "graphicmaker/tools/logo_select_form.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <exception>

#include "base/report.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/paint_box.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "graphicmaker/tools/work_area.h"
#include "winkit/guarded_connect.h"

using namespace gm;

namespace {
// What the dialog needs beside its picture: the labels, the buttons, the
// margins and the window's frame and title.
const QSize kRoomAroundPicture(80, 220);
}  // namespace

TLogoSelectForm::TLogoSelectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("LogoSelectForm");
    // The extension depends on the colour mode: "CX9" in mode nine, "CX4" in every other mode. The
    // filter is built in the "description|pattern" form, for example "CX9 Files(*.CX9)|*.CX9".
    defaultExt_ = QString::asprintf("CX%d", GraphicData().ColorMode == kModeNine ? 9 : 4);
    filter_ = QString("%1 Files(*.%1)|*.%1").arg(defaultExt_);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    image1_ = new TToolPaintBox;
    image1_->setObjectName("Image1");
    // The picture is drawn unscaled at the top left. picture_ already holds the doubled frame, so
    // ShowPicture must keep the widget's fixed size equal to picture_'s size.
    image1_->OnPaint = [this](QPainter& painter) {
        QImage image = picture_.Image();
        if (!image.isNull()) painter.drawImage(0, 0, image);
    };
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setObjectName("ScrollBar1");
    // The range stays 0..0 until a file is opened, so the bar cannot move while there are no
    // frames.
    scrollBar_->setRange(0, 0);
    pictureArea_ = new QScrollArea(this);
    pictureArea_->setObjectName("PictureArea");
    pictureArea_->setFrameShape(QFrame::NoFrame);
    // The area is not resizable, so image1_ keeps its fixed size and the area scrolls whenever it
    // is smaller than the picture.
    pictureArea_->setWidgetResizable(false);
    pictureArea_->setWidget(image1_);
    top->addWidget(pictureArea_, 0, Qt::AlignTop);
    top->addWidget(scrollBar_, 0, Qt::AlignTop);
    top->addStretch(1);
    layout->addLayout(top);

    auto* labels = new QGridLayout;
    fileTitle_ = new QLabel(this);
    labels->addWidget(fileTitle_, 0, 0);
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName("LabelFile");
    labels->addWidget(fileLabel_, 0, 1);
    indexTitle_ = new QLabel(this);
    labels->addWidget(indexTitle_, 1, 0);
    indexLabel_ = new QLabel(this);
    indexLabel_->setObjectName("LabelIndex");
    labels->addWidget(indexLabel_, 1, 1);
    nameTitle_ = new QLabel(this);
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName("LabelName");
    nameTitle_->hide();
    nameLabel_->hide();
    labels->addWidget(nameTitle_, 2, 0);
    labels->addWidget(nameLabel_, 2, 1);
    labels->setColumnStretch(1, 1);
    layout->addLayout(labels);

    auto* buttons = new QDialogButtonBox(this);
    chooseBtn_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    chooseBtn_->setObjectName("BitBtn3");
    insertBtn_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    insertBtn_->setObjectName("BitBtn1");
    // A button of the program's own (a standard one takes the toolkit's
    // text back at every language change).
    cancelBtn_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    winkit::Connect(chooseBtn_, &QPushButton::clicked, this, &TLogoSelectForm::BitBtn3Click);
    winkit::Connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    winkit::Connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    winkit::Connect(scrollBar_, &QScrollBar::valueChanged, this, &TLogoSelectForm::ScrollBar1Change);

    // A 64x64 black placeholder is shown until a file is chosen.
    picture_.SetSize(64, 64);
    picture_.Clear(kBlack32);
    image1_->setFixedSize(64, 64);
    FitPictureArea();
    RetranslateUi();
}

void TLogoSelectForm::RetranslateUi() {
    setWindowTitle(tr("SELECT LOGO"));
    fileTitle_->setText(tr("LOGO FILE:"));
    indexTitle_->setText(tr("INDEX:"));
    nameTitle_->setText(tr("NAME:"));
    chooseBtn_->setText(tr("Choose File"));
    insertBtn_->setText(tr("Insert"));
    cancelBtn_->setText(tr("Cancel"));
}

void TLogoSelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

TLogoSelectForm::~TLogoSelectForm() = default;

int TLogoSelectForm::FrameCount() const { return file_ ? file_->Count() : 0; }

void TLogoSelectForm::BitBtn3Click() {
    const QString path = ToolChooseOpenFile(this, tr("Choose File"), QString::fromStdString(GraphicData().WorkingFolder),
                                            filter_, defaultExt_);
    // A cancelled open dialog returns an empty path and leaves the file and the position as they
    // were.
    if (path.isEmpty()) return;
    fileName_ = path;
    position_ = 0;
    OpenLogoFile();
}

void TLogoSelectForm::OpenLogoFile() {
    // The old file is released before the new one is constructed, so the two are never held
    // together.
    file_.reset();
    file_ = std::make_unique<ELogoFile>(fileName_.toStdString());
    // The blocker keeps setRange and setValue from emitting valueChanged into ScrollBar1Change, so
    // ShowPicture runs just once, below. For a file of five frames the range becomes 0..4, and an
    // empty file gives 0..0.
    const QSignalBlocker block(scrollBar_);
    scrollBar_->setRange(0, std::max(0, file_->Count() - 1));
    scrollBar_->setValue(0);
    position_ = 0;
    ShowPicture();
}

void TLogoSelectForm::ScrollBar1Change() {
    position_ = scrollBar_->value();
    ShowPicture();
}

const TBitmap32* TLogoSelectForm::SelectedBitmap() {
    // With no file or an out-of-range position the result is nullptr. A frame that throws while
    // being decoded is reported and also gives nullptr.
    if (!file_ || position_ < 0 || position_ >= file_->Count()) return nullptr;
    try {
        return file_->GetFrame(position_);
    } catch (const std::exception& e) {
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
        return nullptr;
    }
}

void TLogoSelectForm::ShowPicture() {
    fileLabel_->setText(QFileInfo(fileName_).fileName());
    const int count = FrameCount();
    // The index is shown one-based: position 2 of 5 frames reads "3 / 5". It stays empty without
    // frames.
    indexLabel_->setText(count > 0 ? QString::asprintf("%d / %d", position_ + 1, count) : QString());
    nameLabel_->setText(count > 0 ? QString::fromLatin1(file_->IndexEntry(position_).name) : QString());
    const TBitmap32* frame = SelectedBitmap();
    if (frame && !frame->Empty()) {
        // A 40x30 frame gives an 80x60 picture, because DrawTo stretches the source rectangle over
        // the whole destination. The draw mode is set on a copy so every pixel is copied, and the
        // decoded frame keeps its own mode.
        picture_.SetSize(frame->Width() * 2, frame->Height() * 2);
        TBitmap32 copy = *frame;
        copy.DrawMode = dmOpaque;
        copy.DrawTo(picture_, TRect{0, 0, picture_.Width(), picture_.Height()}, TRect{0, 0, frame->Width(), frame->Height()});
    } else {
        // A missing or empty frame gives the 64x64 size again.
        picture_.SetSize(64, 64);
    }
    // Forces full alpha on every pixel, so the painted QImage shows transparent pixels in their
    // stored colour.
    for (int32_t y = 0; y < picture_.Height(); ++y)
        for (int32_t x = 0; x < picture_.Width(); ++x) picture_.SetPixel(x, y, picture_.Pixel(x, y) | 0xFF000000u);
    image1_->setFixedSize(picture_.Width(), picture_.Height());
    FitPictureArea();
    image1_->update();
}

void TLogoSelectForm::FitPictureArea() {
    // The picture as it is when the screen has room for it; else the
    // largest area that leaves the labels and buttons on the screen, with
    // scroll bars of its own.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    // The code falls back to 1024x768 when no screen is known.
    QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // A 1920x1080 work area with a 16-pixel scroll bar leaves a room of 1824x860.
    room -= QSize(kRoomAroundPicture.width() + scrollBar_->sizeHint().width(), kRoomAroundPicture.height());
    const QSize wanted = image1_->size();
    // A scroll bar's thickness is added only along an axis the picture overflows: height over the
    // room adds the vertical bar's width.
    const QSize bars(wanted.height() > room.height() ? pictureArea_->verticalScrollBar()->sizeHint().width() : 0,
                     wanted.width() > room.width() ? pictureArea_->horizontalScrollBar()->sizeHint().height() : 0);
    // expandedTo keeps the area at least 64x64 on a small screen, and boundedTo caps it to the
    // room. A 2000x400 picture in 1824x860 adds a horizontal bar of height h and shows
    // 1824x(400+h).
    const QSize shown = (wanted + bars).boundedTo(room.expandedTo(QSize(64, 64)));
    pictureArea_->setFixedSize(shown);
    // The frame scroll bar takes the area's height, so the two stay side by side at the same size.
    scrollBar_->setFixedHeight(shown.height());
    // A dialog not shown yet takes its size (in its language) when shown;
    // a shown one grows or shrinks with its picture and stays on the
    // screen.
    if (!isVisible()) return;
    adjustSize();
    KeepWithinWorkArea(*this);
}

bool TLogoSelectForm::Execute() {
    const int result = ToolExecModal(*this);
    // FrameCount is 0 without a file, so the position test also fails when no file was opened.
    return result == QDialog::Accepted && !fileName_.isEmpty() && position_ < FrameCount();
}
