/*
 * Lets the operator pick the back logo of one frame and the run of its pictures to show, then
 * writes the choice into that frame on OK. Execute loads the frame's current logo from the
 * document's back-logo list, either as ready pictures (logo files) or through a video player, and
 * the scroll bar steps through them in a preview scaled to the sign. Browse File takes logo files
 * directly, while JPEG/BMP pictures and videos the player cannot use as they are go through an
 * encoder callback the program installs with SetVideoEncoder. Whether pictures or the player are
 * read is decided by the extension of the name in the file label, so that label and the loaded
 * source must change together. The adjusting_ flag keeps StartEndChange from reacting while ranges
 * and values are set in code.
 */
#include "composer/frames/bframe_logo_select_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/reconst.h"
#include "composer/settings/ui_hooks.h"
#include "model/back_logo_list.h"
#include "model/frame.h"
#include "model/jbitmap.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/video_source.h"
#include "preview/progress_form.h"
#include "winkit/guarded_connect.h"

namespace {
constexpr int kCodecMpeg2 = 2;
constexpr int kCodecRawVideo = 14;
constexpr int kCodecH264 = 28;
constexpr int kProfileConstrainedBaseline = 578;

// One encoder callback shared by every dialog; a function-local static is created on first use, so
// it exists before any form does.
TBFrameLogoSelectForm::TVideoEncode& Encoder() {
    static TBFrameLogoSelectForm::TVideoEncode encode;
    return encode;
}

// With no encoder installed the result is empty, and callers take an empty result as "nothing to
// use" and stop without a message.
std::string Encode(const std::string& file, int width, int height) {
    return Encoder() ? Encoder()(file, width, height) : std::string();
}

// The image is at least 1x1 and black, so an empty bitmap from the player still gives a drawable
// image.
QImage JBitmapImage(const JBitmap& bitmap) {
    QImage image(std::max(1, bitmap.Width()), std::max(1, bitmap.Height()), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) image.setPixel(x, y, WindowsColour(bitmap.GetPixel(x, y)).rgb());
    return image;
}

// For example "logos/Run.cx4" gives ".CX4", and a name without suffix gives ".", which matches no
// extension below.
std::string UpperExt(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().toUpper().prepend('.').toStdString();
}
}  // namespace

// The check ignores case because the suffix is upper-cased first.
bool IsLogoFileExt(const std::string& path) {
    const std::string ext = UpperExt(path);
    for (const char* e : {".CXT", ".CX4", ".CX9", ".CXR", ".CXY4", ".CXR4", ".CXRG", ".CRGB"})
        if (ext == e) return true;
    return false;
}

void TBFrameLogoSelectForm::SetVideoEncoder(TVideoEncode encode) { Encoder() = std::move(encode); }

std::string TBFrameLogoSelectForm::UnknownPictureText(const std::string& file) {
    return tr("%1 Unknown File Format!").arg(QString::fromStdString(file)).toStdString();
}

std::string TBFrameLogoSelectForm::UnknownVideoText(const std::string& file) {
    return tr("%1 Unknown file format...").arg(QString::fromStdString(file)).toStdString();
}

namespace {
// A QPointer turns null when the form it names is destroyed, so a closed progress form is never
// touched.
QPointer<TProgressForm>& BackLogoProgress() {
    static QPointer<TProgressForm> form;
    return form;
}
}  // namespace

void SetBackLogoProgressForm(TProgressForm* form) { BackLogoProgress() = form; }

uint16_t ReloadBackLogo(const std::string& path) {
    QPointer<TProgressForm> progress = BackLogoProgress();
    if (progress)
        progress->Start(QCoreApplication::translate("TBFrameLogoSelectForm", "Reload Animations").toStdString());
    // THide's destructor hides the progress form on every way out of this function, including when
    // AddFile throws.
    struct THide {
        QPointer<TProgressForm>& form;
        ~THide() {
            if (form) form->hide();
        }
    } hide{progress};
    // The returned index is what a frame stores as its back logo.
    const uint16_t index = MessageDocument().backLogos.AddFile(path);
    if (progress) progress->SetPosition(100);
    return index;
}

TBFrameLogoSelectForm::TBFrameLogoSelectForm(QWidget* parent) : QDialog(parent), player_(NewVideoPlayer()) {
    setObjectName("BFrameLogoSelectForm");
    FitOnScreenWhenShown(*this);
    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setGeometry(0, 0, 512, 192);
    scrollBar1_ = new QScrollBar(Qt::Vertical, this);
    scrollBar1_->setObjectName("ScrollBar1");
    // Moving the scroll bar shows that picture and updates the "n/total" counter.
    winkit::Connect(scrollBar1_, &QScrollBar::valueChanged, this, [this] {
        ShowPreviewFrame();
        UpdateCounter();
    });
    labelLogoCount_ = new QLabel("1/255", this);
    labelLogoCount_->setObjectName("LabelLogoCount");
    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName("BottomPanel");
    labelFileName_ = new QLabel(bottomPanel_);
    labelFileName_->setObjectName("LabelFileName");
    startLabel_ = new QLabel(bottomPanel_);
    endLabel_ = new QLabel(bottomPanel_);
    startEdit_ = new QSpinBox(bottomPanel_);
    startEdit_->setObjectName("StartEdit");
    endEdit_ = new QSpinBox(bottomPanel_);
    endEdit_->setObjectName("EndEdit");
    winkit::Connect(startEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { StartEndChange(); });
    winkit::Connect(endEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { StartEndChange(); });
    auto button = [this](const char* name) {
        auto* b = new QPushButton(bottomPanel_);
        b->setObjectName(name);
        return b;
    };
    bitBtn3_ = button("BitBtn3");
    bitBtn4_ = button("BitBtn4");
    lastFileBtn_ = button("LastFileBtn");
    bitBtn1_ = button("BitBtn1");
    // OK is the default button, so Enter confirms the dialog.
    bitBtn1_->setDefault(true);
    bitBtn2_ = button("BitBtn2");
    winkit::Connect(bitBtn3_, &QPushButton::clicked, this, &TBFrameLogoSelectForm::BitBtn3Click);
    winkit::Connect(bitBtn4_, &QPushButton::clicked, this, &TBFrameLogoSelectForm::BitBtn4Click);
    winkit::Connect(lastFileBtn_, &QPushButton::clicked, this, &TBFrameLogoSelectForm::LastFileBtnClick);
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, &TBFrameLogoSelectForm::BitBtn1Click);
    winkit::Connect(bitBtn2_, &QPushButton::clicked, this, &QDialog::reject);
    auto* rows = new QVBoxLayout(bottomPanel_);
    rows->addWidget(labelFileName_);
    auto* range = new QHBoxLayout;
    range->addWidget(startLabel_);
    range->addWidget(startEdit_);
    range->addWidget(endLabel_);
    range->addWidget(endEdit_);
    range->addStretch();
    rows->addLayout(range);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bitBtn3_, lastFileBtn_, bitBtn4_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(bitBtn2_);
    rows->addLayout(buttons);
    // The starting geometry of image1_ is only a placeholder; LayoutPreview sizes everything to
    // the sign.
    RetranslateUi();
    LayoutPreview();
}

TBFrameLogoSelectForm::~TBFrameLogoSelectForm() = default;

void TBFrameLogoSelectForm::RetranslateUi() {
    setWindowTitle(tr("Logo Select"));
    startLabel_->setText(tr("Start:"));
    endLabel_->setText(tr("End:"));
    bitBtn3_->setText(tr("&Browse File"));
    bitBtn4_->setText(tr("Clear"));
    lastFileBtn_->setText(tr("Browse &Last File"));
    bitBtn1_->setText(tr("&OK"));
    bitBtn2_->setText(tr("&Cancel"));
}

void TBFrameLogoSelectForm::showEvent(QShowEvent* event) {
    LayoutPreview();
    QDialog::showEvent(event);
}

void TBFrameLogoSelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
        LayoutPreview();
    }
    QDialog::changeEvent(event);
}

// Signs wider than 256 are shown at full size, smaller ones doubled: width 128 with 4 lines of 16
// rows gives 256x128.
QSize TBFrameLogoSelectForm::PreviewSize() {
    const TProgramData& data = ProgramData();
    const int w = data.SignWidth;
    const int h = data.SignLines * data.RowHeight;
    return w > 256 ? QSize(w, h) : QSize(w * 2, h * 2);
}

// Logo files count their loaded pictures; any other name, including an empty one, asks the player.
int TBFrameLogoSelectForm::PictureCount() const {
    if (IsLogoFileExt(labelFileName_->text().toStdString())) return static_cast<int>(previewPictures_.size());
    return player_->GetFrameCount();
}

bool TBFrameLogoSelectForm::Execute(EFrame* frame) {
    frame_ = frame;
    TBackLogoList& list = MessageDocument().backLogos;
    // Frames without a back logo, or a null frame, open with an empty name and a black preview.
    const bool has = frame != nullptr && frame->backLogo != kNoBackLogo;
    labelFileName_->setText(has ? QString::fromStdString(list.ResolveEntryPath(frame->backLogo)) : QString());
    LoadPreviewPictures();
    UpdateRange();
    LayoutPreview();
    if (!has) {
        ClearPreview();
    } else {
        // The frame keeps zero-based picture numbers while the edits show them from 1, and
        // StartEndChange clamps these values to the range UpdateRange just set.
        startEdit_->setValue(frame->firstPicture + 1);
        endEdit_->setValue(frame->lastPicture + 1);
    }
    // The dialog is centred on the primary screen when there is one.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ShowPreviewFrame();
    return ExecModal(*this) == QDialog::Accepted;
}

// Old pictures are dropped and the player closed first, so a frame without a logo leaves nothing
// to show.
void TBFrameLogoSelectForm::LoadPreviewPictures() {
    previewPictures_.clear();
    player_->Close();
    if (frame_ == nullptr || frame_->backLogo == kNoBackLogo) return;
    TBackLogoList& list = MessageDocument().backLogos;
    const int index = frame_->backLogo;
    // Entries whose Kind is 240 are opened in a new player; all others are drawn picture by
    // picture into previewPictures_.
    if (list.Kind(index) == 240) {
        player_ = NewVideoPlayer();
        player_->Open(list.ResolveEntryPath(index));
        return;
    }
    const int count = list.FrameCount(index);
    for (int i = 0; i < count; ++i) {
        TBitmap bitmap;
        list.DrawPictureToBitmap(bitmap, index, i);
        previewPictures_.push_back(BitmapImage(bitmap));
    }
}

void TBFrameLogoSelectForm::LayoutPreview() {
    // The buttons' sizes as the style and the skin make them, also before
    // the first showing.
    ensurePolished();
    // The scroll bar sits 16 pixels wide to the right of the preview, the counter 5 pixels below
    // it and the panel 20 below it, at least 90 high. With a 256x128 preview and a panel hint of
    // 300x80 the dialog becomes 300x238.
    const QSize size = PreviewSize();
    image1_->setGeometry(0, 0, size.width(), size.height());
    scrollBar1_->setGeometry(image1_->geometry().right() + 1, 0, 16, size.height());
    labelLogoCount_->setGeometry(0, size.height() + 5, 120, 15);
    const int panelHeight = std::max(bottomPanel_->sizeHint().height(), 90);
    const int width = std::max(size.width() + 16, bottomPanel_->sizeHint().width());
    bottomPanel_->setGeometry(0, size.height() + 20, width, panelHeight);
    setFixedSize(width, size.height() + 20 + panelHeight);
}

void TBFrameLogoSelectForm::ClearPreview() {
    const QSize size = PreviewSize();
    preview_ = QImage(size, QImage::Format_RGB32);
    preview_.fill(Qt::black);
    image1_->setPixmap(QPixmap::fromImage(preview_));
}

// Out-of-range values, including any value when there are no pictures, return before ClearPreview,
// so the old image stays.
void TBFrameLogoSelectForm::ShowPreviewFrame() {
    const int p = scrollBar1_->value();
    if (p >= PictureCount()) return;
    ClearPreview();
    QImage picture;
    if (IsLogoFileExt(labelFileName_->text().toStdString())) picture = previewPictures_[static_cast<size_t>(p)];
    else picture = JBitmapImage(player_->GetFrame(p));
    {
        QPainter painter(&preview_);
        painter.drawImage(QRect(QPoint(0, 0), preview_.size()), picture);
    }
    image1_->setPixmap(QPixmap::fromImage(preview_));
}

void TBFrameLogoSelectForm::UpdateCounter() {
    const int n = PictureCount();
    // The counter is one-based, for example "3/10" for scroll value 2 of ten pictures.
    labelLogoCount_->setText(n > 0 ? QString("%1/%2").arg(scrollBar1_->value() + 1).arg(n) : QString("0/0"));
}

void TBFrameLogoSelectForm::UpdateRange() {
    const int n = PictureCount();
    // The guard keeps StartEndChange from running while setRange and setValue change the edits.
    adjusting_ = true;
    // The scroll bar goes back to the first picture on every new source.
    scrollBar1_->setValue(0);
    scrollBar1_->setRange(0, std::max(0, n - 1));
    startEdit_->setRange(n > 0 ? 1 : 0, n);
    endEdit_->setRange(n > 0 ? 1 : 0, n);
    if (n == 0) {
        startEdit_->setValue(0);
        endEdit_->setValue(0);
    }
    adjusting_ = false;
    ShowPreviewFrame();
    UpdateCounter();
}

// The guard also stops the re-entry that the setValue calls below would cause through
// valueChanged.
void TBFrameLogoSelectForm::StartEndChange() {
    if (adjusting_) return;
    adjusting_ = true;
    const int n = PictureCount();
    if (n > 0) {
        startEdit_->setValue(std::clamp(startEdit_->value(), 1, n));
        endEdit_->setValue(std::clamp(endEdit_->value(), 1, n));
        // End never lies before start: with 10 pictures, start 7 and end 3 make end 7.
        if (endEdit_->value() < startEdit_->value()) endEdit_->setValue(startEdit_->value());
    } else {
        startEdit_->setValue(1);
        endEdit_->setValue(1);
    }
    adjusting_ = false;
}

bool TBFrameLogoSelectForm::LoadPictureFile(const std::string& path) {
    // Clearing first means a file that fails to load leaves no pictures from the previous one.
    previewPictures_.clear();
    ELogoFile file(path);
    // A file not read whole is said and shows nothing to take.
    if (!PictureFileWhole(file)) return false;
    std::vector<int32_t> entries;
    for (int32_t i = 0; i < file.pictureCount; ++i) entries.push_back(file.UsePictureByNumber(i));
    const std::string ext = UpperExt(path);
    const int mode = ProgramData().SignColorMode;
    for (int32_t entry : entries) {
        // Negative entries from UsePictureByNumber are skipped, so fewer pictures than
        // pictureCount can be loaded.
        if (entry < 0) continue;
        TBitmap bitmap = *file.GetPictureBitmap(entry);
        // In colour mode 249 pictures are reduced to red-green, .CXR files through their own
        // reduction; in mode 252 all but .CXR files are reduced to red.
        if (mode == 249) {
            if (ext == ".CXR") ReduceRedPictureToRedGreen(bitmap);
            else ReduceToRedGreen(bitmap);
        } else if (mode == 252 && ext != ".CXR") {
            ReduceToRed(bitmap);
        }
        previewPictures_.push_back(BitmapImage(bitmap));
    }
    // A file that reads whole but has no usable pictures still counts as loaded.
    return true;
}

bool TBFrameLogoSelectForm::OpenVideo(const std::string& file) {
    // A fresh player, so that the decoder the program installed is used.
    player_ = NewVideoPlayer();
    // Open returns 0 on success; otherwise the unknown-format message is shown.
    if (player_->Open(file) == 0) return true;
    ReportMessage(UnknownVideoText(file), "ERROR", TReportIcon::Error);
    return false;
}

void TBFrameLogoSelectForm::BitBtn3Click() {
    TProgramData& data = ProgramData();
    const QString filter =
        tr("Video Files(*.AVI,*.MPG,*.MPEG)") + " (*.AVI *.MPG *.MPEG *.avi *.mpg *.mpeg);;" +
        tr("Zol & Bitmap Files") +
        " (*.CX4 *.CX9 *.CXR4 *.CXY4 *.CRGB *.CXRG *.CXR *.CXT *.JPG *.JPEG *.BMP "
        "*.cx4 *.cx9 *.cxr4 *.cxy4 *.crgb *.cxrg *.cxr *.cxt *.jpg *.jpeg *.bmp);;" +
        tr("Plavo Video Files") + " (*.KRM *.krm);;" + tr("All Supported Files") +
        " (*.MPG *.MPEG *.AVI *.KRM *.CX4 *.CX9 *.CXR4 *.CXY4 *.CRGB *.CXRG *.CXR *.CXT *.JPG "
        "*.JPEG *.BMP *.mpg *.mpeg *.avi *.krm *.cx4 *.cx9 *.cxr4 *.cxy4 *.crgb *.cxrg *.cxr *.cxt *.jpg *.jpeg "
        "*.bmp)";
    // It opens on "All Supported Files".
    const QString chosen = ChooseFileName(this, TFileDialogKind::Media, windowTitle(),
                                          QString::fromStdString(data.LastAniDir), filter, "CX4", QString(), 4);
    if (chosen.isEmpty()) return;
    std::string file = chosen.toStdString();
    // The chosen folder is remembered and passed to onLastAniDir, if set, even if the file is
    // later refused.
    data.LastAniDir = ExtractFilePath(file);
    if (onLastAniDir) onLastAniDir(data.LastAniDir);
    const std::string ext = UpperExt(file);
    if (IsLogoFileExt(file)) {
        if (LoadPictureFile(file)) Accept(file);
        return;
    }
    if (ext == ".JPEG" || ext == ".JPG" || ext == ".BMP") {
        QImageReader reader(chosen);
        const QSize size = reader.size();
        // A width of 0 or less means the reader could not read the picture header.
        if (size.width() <= 0) {
            ReportMessage(UnknownPictureText(file), "ERROR", TReportIcon::Error);
            return;
        }
        // The picture is encoded at its own size, and the result is then loaded as a logo file, so
        // the encoder's output must be one.
        const std::string converted = Encode(file, size.width(), size.height());
        if (converted.empty()) return;
        if (LoadPictureFile(converted)) Accept(converted);
        return;
    }
    if (!OpenVideo(file)) return;
    const TVideoPlayer& v = *player_;
    const int signHeight = data.SignLines * data.RowHeight;
    // A video counts as sign-sized when it matches the sign width and lines times row height
    // exactly.
    const bool signSize = v.width == data.SignWidth && v.height == signHeight;
    std::string question;
    // noAccepts marks the codecs that can be taken as they are: declining the question keeps the
    // file, while for other formats declining abandons it.
    bool noAccepts = true;
    // Raw video always asks, MPEG2 only when not sign-sized, and constrained-baseline H264 unless
    // it is sign-sized and wider than 48 with a width divisible by 8: for a 192x64 sign, a 192x64
    // video is taken without asking and a 200-wide one asks.
    if (v.codecId == kCodecRawVideo) {
        // QT_TR_NOOP only marks the text for translation; tr translates it when the question is
        // asked.
        question = QT_TR_NOOP("This is RAWVIDEO file...\n\n Do you want to convert it to smaller file size?");
    } else if (v.codecId == kCodecMpeg2) {
        if (!signSize) question = QT_TR_NOOP("This is MPEG2 file...\n\n Do you want to resize?");
    } else if (v.codecId == kCodecH264 && v.codecProfile == kProfileConstrainedBaseline) {
        if (!signSize || !(v.width > 48 && v.width % 8 == 0))
            question = QT_TR_NOOP("This is H264 file...\n\n Do you want to resize?");
    } else {
        question = QT_TR_NOOP("This Video Format is not supported...\n\n Do you want to convert it?");
        noAccepts = false;
    }
    if (!question.empty()) {
        if (AskQuestion(tr(question.c_str()).toStdString(), LoadResStd(sSystem), TReportButtons::YesNo) == TReportAnswer::Yes) {
            // Conversion keeps the video's own size, and the converted file is opened again in a
            // new player.
            const std::string converted = Encode(file, v.width, v.height);
            if (converted.empty()) return;
            file = converted;
            if (!OpenVideo(file)) return;
        } else if (!noAccepts) {
            return;
        }
    }
    Accept(file);
}

// Besides showing the file, Accept makes it the Browse Last File target and selects all its
// pictures from 1 to the count.
void TBFrameLogoSelectForm::Accept(const std::string& file) {
    labelFileName_->setText(QString::fromStdString(file));
    lastFile_ = file;
    lastFileBtn_->setToolTip(QString::fromStdString(file));
    UpdateRange();
    ShowPreviewFrame();
    UpdateCounter();
    // The guard keeps these two values from being clamped against each other while they change.
    adjusting_ = true;
    startEdit_->setValue(1);
    endEdit_->setValue(PictureCount());
    adjusting_ = false;
}

// The last accepted file is reloaded as it is, without the conversion questions.
void TBFrameLogoSelectForm::LastFileBtnClick() {
    if (lastFile_.empty()) return;
    if (IsLogoFileExt(lastFile_)) {
        if (!LoadPictureFile(lastFile_)) return;
    } else if (!OpenVideo(lastFile_)) {
        return;
    }
    labelFileName_->setText(QString::fromStdString(lastFile_));
    UpdateRange();
    adjusting_ = true;
    startEdit_->setValue(1);
    endEdit_->setValue(PictureCount());
    adjusting_ = false;
    ShowPreviewFrame();
    UpdateCounter();
}

void TBFrameLogoSelectForm::BitBtn4Click() {
    previewPictures_.clear();
    labelFileName_->setText(QString());
    // With an empty name PictureCount asks the player, and ClearPreview blanks the image, since
    // ShowPreviewFrame returns early when there is nothing to show.
    player_->Close();
    UpdateRange();
    ShowPreviewFrame();
    UpdateCounter();
    ClearPreview();
}

void TBFrameLogoSelectForm::BitBtn1Click() {
    // Without a frame OK only closes the dialog.
    if (frame_ != nullptr) {
        const std::string name = labelFileName_->text().toStdString();
        if (name.empty()) {
            frame_->backLogo = kNoBackLogo;
        } else {
            TBackLogoList& list = MessageDocument().backLogos;
            // The file is added through ReloadBackLogo, and the picture count is then read from
            // the list, not from the dialog.
            frame_->backLogo = ReloadBackLogo(name);
            const int c = list.FrameCount(frame_->backLogo);
            // The edits are one-based; an edit at 0 wraps to 65535 here and is then caught by the
            // checks below.
            uint16_t first = static_cast<uint16_t>(startEdit_->value() - 1);
            uint16_t last = static_cast<uint16_t>(endEdit_->value() - 1);
            if (c <= 0) {
                // A file without pictures stores no picture range.
                first = 0;
                last = 0;
            } else {
                // The range is fitted to the list's count: with 5 pictures, start 7 and end 9 give
                // first 0 and last 4.
                if (first >= c) first = 0;
                if (last >= c) last = static_cast<uint16_t>(c - 1);
                if (last < first) last = first;
            }
            frame_->firstPicture = first;
            frame_->lastPicture = last;
        }
    }
    accept();
}
