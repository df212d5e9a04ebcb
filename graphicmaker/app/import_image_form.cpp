/*
 * Runs the picture import dialog: the operator types or browses to a file, sees its first picture
 * in a preview, and Insert reads the file again, sizes each picture, reduces it with the chosen
 * dither mode and inserts it as frames of the shared graphic data. Sign image files are read whole
 * or refused through ReadWholePictureFile, GIFs are cut out of the strip TGifBitmapForm builds,
 * and any other picture is decoded alone. Execute resets inserted_ and returns what Insert added.
 * Insert reports the file's pictures it could not bring in, by cause and counted out of the file's
 * total, and then closes the dialog.
 */
#include "graphicmaker/app/import_image_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "base/exceptions.h"
#include "base/report.h"
#include "graphicmaker/app/gif_bitmap_form.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "winkit/guarded_connect.h"

namespace {

// The largest picture kept at its own size (the 16-bit plane size of the
// image files).
constexpr qint64 kMaxImportPixels = 65535;

// Any extension holding ".CX" counts, so ".CX" and longer ones such as ".CX3" pass, while ".CRGB"
// must match exactly; a name without a suffix gives an empty string and never matches.
bool IsImageFileExtension(const QString& upperExt) { return upperExt.contains(".CX") || upperExt == ".CRGB"; }

// Compares by the last suffix only, so "a.b.gif" gives ".GIF", and a name with no dot gives an
// empty string rather than a lone ".".
QString UpperExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : "." + suffix.toUpper();
}

// QImage::copy() returns a deep copy, so the image keeps its own pixels after the local bitmap is
// destroyed on return.
QImage ToImage(const TBitmap32& bitmap) {
    TBitmap32 copy = bitmap;
    return copy.Image().copy();
}

}  // namespace

TImportImageForm::TImportImageForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ImportImageForm");
    fileLabel_ = new QLabel(this);
    fileNameEdit_ = new QLineEdit(this);
    fileNameEdit_->setObjectName("FileNameEdit");
    fileNameEdit_->installEventFilter(this);
    browseButton_ = new QToolButton(this);
    browseButton_->setObjectName("SpeedButton1");
    browseButton_->setText("...");
    fitImageBtn_ = new QRadioButton(this);
    fitImageBtn_->setObjectName("FitImageBtn");
    fitImageBtn_->setChecked(true);
    originalImageBtn_ = new QRadioButton(this);
    originalImageBtn_->setObjectName("OriginalImageBtn");
    ditherLabel_ = new QLabel(this);
    comboDitherMode_ = new QComboBox(this);
    comboDitherMode_->setObjectName("ComboDitherMode");
    // Item indexes equal the dither mode values, which lets Insert turn the combo's current index
    // straight back into a mode.
    for (int32_t mode = 0; mode < gm::kDitherModeCount; ++mode)
        comboDitherMode_->addItem(gm::DitherModeName(static_cast<gm::TDitherMode>(mode)));
    image_ = new QLabel(this);
    image_->setObjectName("Image");
    // The preview box keeps this fixed size whatever the picture's size; SetPreview scales into
    // it.
    image_->setFixedSize(256, 160);
    image_->setAlignment(Qt::AlignCenter);
    image_->setFrameShape(QFrame::Panel);
    image_->setFrameShadow(QFrame::Sunken);
    insertButton_ = new QPushButton(this);
    insertButton_->setObjectName("BitBtn1");
    insertButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    winkit::Connect(browseButton_, &QToolButton::clicked, this, &TImportImageForm::Browse);
    winkit::Connect(insertButton_, &QPushButton::clicked, this, &TImportImageForm::Insert);
    winkit::Connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* file = new QHBoxLayout;
    file->addWidget(fileNameEdit_, 1);
    file->addWidget(browseButton_);
    auto* grid = new QGridLayout;
    grid->addWidget(fileLabel_, 0, 0);
    grid->addLayout(file, 0, 1);
    grid->addWidget(fitImageBtn_, 1, 1);
    grid->addWidget(originalImageBtn_, 2, 1);
    grid->addWidget(ditherLabel_, 3, 0);
    grid->addWidget(comboDitherMode_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(insertButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(image_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    RetranslateUi();
}

void TImportImageForm::RetranslateUi() {
    setWindowTitle(tr("Import image"));
    fileLabel_->setText(tr("File"));
    fitImageBtn_->setText(tr("Fit current image size"));
    originalImageBtn_->setText(tr("Original image size"));
    ditherLabel_->setText(tr("Dither"));
    insertButton_->setText(tr("&Insert"));
    cancelButton_->setText(tr("Cancel"));
}

void TImportImageForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TImportImageForm::eventFilter(QObject* watched, QEvent* event) {
    // Only Return and Enter typed in the file name field are taken; every other key and widget
    // goes on to the dialog.
    if (watched == fileNameEdit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString path = fileNameEdit_->text();
            if (QFileInfo(path).isFile())
                ShowPreview(path);
            else
                gm::ReportNoRegularFile(path);
            // Returning true keeps the key from the dialog, whose default Insert button would
            // otherwise import the typed file at once instead of only previewing it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TImportImageForm::Execute() {
    // With no index, the clamp in Insert would still pick mode 0; this makes the combo show that
    // same choice.
    if (comboDitherMode_->currentIndex() < 0) comboDitherMode_->setCurrentIndex(0);
    inserted_ = 0;
    gm::ExecModal(*this);
    return inserted_;
}

void TImportImageForm::Browse() {
    const QString filter =
        tr("All supported") + " (*.cx* *.CX* *.crgb *.CRGB *.gif *.jpg *.jpeg *.bmp *.png *.ico);;" + "GIF (*.gif);;" +
        "JPEG (*.jpg *.jpeg);;" + tr("Bitmaps") + " (*.bmp);;" + tr("Icons") + " (*.ico);;" + tr("Image files") +
        " (*.cx* *.CX* *.crgb *.CRGB)";
    const QString chosen = gm::ChooseFileName(this, gm::TFileDialogKind::Picture, tr("Import image"),
                                              QString::fromStdString(gm::GraphicData().WorkingFolder), QString(),
                                              filter, QString());
    // An empty name means the chooser was cancelled: the field and the preview keep what they had.
    if (chosen.isEmpty()) return;
    fileNameEdit_->setText(chosen);
    ShowPreview(chosen);
}

void TImportImageForm::SetPreview(const QImage& image) {
    preview_ = image;
    if (image.isNull()) {
        image_->clear();
        return;
    }
    // The full picture stays in preview_, and only the label's copy is scaled; the 4 pixels less
    // on each side keep the picture inside the sunken panel border.
    image_->setPixmap(QPixmap::fromImage(image.scaled(image_->size() - QSize(4, 4), Qt::KeepAspectRatio)));
}

void TImportImageForm::ShowPreview(const QString& path) {
    const QString ext = UpperExtension(path);
    if (!QFileInfo(path).isFile()) {
        gm::ReportNoRegularFile(path);
        SetPreview(QImage());
        return;
    }
    // Sign image files show their first frame only; any exception while reading it is swallowed,
    // leaving an empty preview.
    if (IsImageFileExtension(ext)) {
        // A file that is no whole picture file shows no preview; Insert
        // says why it refuses it.
        gm::ELogoFile file(path.toStdString(), false);
        QImage first;
        try {
            if (const TBitmap32* picture = file.GetFrame(0)) first = ToImage(*picture);
        } catch (const std::exception&) {
        }
        SetPreview(first);
        return;
    }
    // For a GIF this is the first frame, already composed, since LoadPictures cuts the frames out
    // of the strip.
    const std::vector<QImage> pictures = LoadPictures(path);
    SetPreview(pictures.empty() ? QImage() : pictures.front());
}

std::vector<QImage> TImportImageForm::LoadPictures(const QString& path, TGifBitmapForm::TLeftOut* leftOut) {
    std::vector<QImage> pictures;
    if (UpperExtension(path).contains(".GIF")) {
        QImage strip;
        const int count = TGifBitmapForm::LoadGifFrames(path, strip, leftOut);
        // A count of 0 or less means the file is no readable GIF, so the result stays empty.
        if (count <= 0) return pictures;
        // Each frame is an equal slice of the strip: 3 frames 40 pixels wide give a strip 120 wide
        // and slices starting at x 0, 40 and 80.
        const int width = strip.width() / count;
        for (int k = 0; k < count; ++k) pictures.push_back(strip.copy(k * width, 0, width, strip.height()));
        return pictures;
    }
    QImage picture;
    if (DecodePictureFile(path.toStdString(), picture)) pictures.push_back(picture);
    return pictures;
}

QImage TImportImageForm::SizeForImport(const QImage& picture, bool fit, QSize target, bool& tooLarge) {
    tooLarge = false;
    // Stretches to the target without keeping the aspect ratio, with fast nearest-pixel scaling;
    // tooLarge stays false whatever the picture's size.
    if (fit) return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The product is taken as 64-bit so large pictures cannot overflow int: 300 x 200 = 60000 is
    // kept as it is, while 256 x 256 = 65536 becomes 256 x 128.
    if (qint64(picture.width()) * picture.height() > kMaxImportPixels) {
        tooLarge = true;
        return picture.scaled(QSize(256, 128), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return picture;
}

void TImportImageForm::Insert() {
    gm::TGraphicData& data = gm::GraphicData();
    const gm::ZolImage* current = data.CurrentFrame();
    // Without a current frame the document's default size is the target.
    const QSize target = current ? QSize(current->Width(), current->Height())
                                 : QSize(data.DefaultWidth, data.DefaultHeight);
    const bool fit = fitImageBtn_->isChecked();

    const QString path = fileNameEdit_->text();
    const QString ext = UpperExtension(path);
    const bool imageFile = IsImageFileExtension(ext);
    std::vector<QImage> pictures;
    // Pictures of the file beyond what a document holds, never read, those
    // beyond what one import holds in memory, and records of it that cannot
    // be read (the file ends inside them, or they do not decode).
    int32_t leftOut = 0;
    int32_t beyondMemory = 0;
    int32_t unreadable = 0;
    bool endsEarly = false;
    try {
        // Only the file typed or chosen is read, never another of its name.
        if (!QFileInfo(path).isFile()) {
            gm::ReportNoRegularFile(path);
        } else if (imageFile) {
            // A damaged picture file is refused whole, as Open refuses it.
            try {
                // leftOut is given to the reader, which fills it with the pictures beyond what a
                // document holds.
                for (const gm::TReadPicture& picture : gm::ReadWholePictureFile(path.toStdString(), leftOut))
                    pictures.push_back(ToImage(picture.bitmap));
            } catch (const EReadError& e) {
                // Nothing of a damaged file is kept: the pictures read before the error are
                // dropped and leftOut is reset, so the messages after the loop report no pictures.
                pictures.clear();
                leftOut = 0;
                ReportMessage(tr("Cannot import %1:\nit is not a picture file, or no longer a whole one.\n(%2)")
                                  .arg(path, QString::fromStdString(e.what()))
                                  .toStdString(),
                              "ERROR", TReportIcon::Error);
            }
        } else {
            TGifBitmapForm::TLeftOut notTaken;
            pictures = LoadPictures(path, &notTaken);
            // An empty result shows only this message; the counts of what was left out are taken
            // only when some picture was read.
            if (pictures.empty()) {
                ReportMessage(tr("Cannot read the picture %1").arg(path).toStdString(), "ERROR", TReportIcon::Error);
            } else {
                leftOut = notTaken.beyondLimit;
                beyondMemory = notTaken.beyondMemory;
                unreadable = notTaken.unreadable;
                endsEarly = notTaken.endsEarly;
            }
        }
    } catch (const std::exception& e) {
        // Any other failure is shown, and the dialog still closes below with whatever was
        // inserted.
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
    }

    // The blank start frame gives way to what is imported; with nothing read
    // the document keeps it.
    if (!pictures.empty() && data.Images->Count() == 1 && data.Images->Item(0)->IsEmpty()) data.Images->Delete(0);

    // Image files and GIFs advance the current frame after each insert, so their frames keep the
    // file's order: with the current frame at 2, three frames go to 2, 3 and 4, and the current
    // index ends at 5. A single picture goes in before the current frame.
    const bool several = imageFile || ext.contains(".GIF");
    bool warned = false;
    int32_t imported = 0;
    for (const QImage& picture : pictures) {
        bool tooLarge = false;
        const QImage sized = SizeForImport(picture, fit, target, tooLarge);
        // The warning is shown once per import, even when many frames were too large.
        if (tooLarge && !warned) {
            ReportMessage(tr("Image size is greater than 64K, use 256*128 instead").toStdString(), "Warning",
                          TReportIcon::Warning);
            warned = true;
        }
        // The limit is checked before the picture is quantized, so no work is spent on frames the
        // document cannot take.
        if (data.Images->Count() >= gm::kMaxFrames) break;
        TBitmap32 bitmap;
        bitmap.AssignImage(sized);
        TBitmap32 reduced;
        // The clamp keeps an index of -1 or one past the list inside the valid modes.
        gm::QuantizeWithDither(bitmap, reduced, static_cast<gm::TDitherMode>(std::clamp(comboDitherMode_->currentIndex(), 0, gm::kDitherModeCount - 1)));
        auto frame = std::make_unique<gm::ZolImage>(reduced);
        frame->SetName(data.Images->NextFreeName());
        const int32_t at = std::min(data.CurrentFrameIndex, data.Images->Count());
        // On a failed insert the loop stops, and the unique_ptr still deletes the frame; release()
        // gives it up only after the list has accepted it.
        if (data.Images->Insert(at, frame.get()) < 0) break;
        frame.release();
        ++inserted_;
        ++imported;
        if (several) data.CurrentFrameIndex = at + 1;
    }
    // What the file held and could not be read, and what the document could
    // not take, is said, with its number out of all the file's pictures.
    const int32_t offered = static_cast<int32_t>(pictures.size()) + leftOut;
    const int32_t all = offered + beyondMemory + unreadable;
    if (unreadable > 0)
        ReportMessage(tr("%1 of the %2 pictures of %3 could not be read: the file is damaged. They were not "
                         "imported.")
                          .arg(unreadable)
                          .arg(all)
                          .arg(path)
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    if (endsEarly)
        ReportMessage(tr("%1 does not end as a whole GIF file ends: the file is damaged. Its first %2 pictures "
                         "were read; pictures after them are lost.")
                          .arg(path)
                          .arg(all)
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    if (imported < offered)
        ReportMessage(tr("Too many Logos...\n%1 of the %2 pictures of %3 were not imported: a document holds at "
                         "most %4 pictures.")
                          .arg(offered - imported)
                          .arg(all)
                          .arg(path)
                          .arg(gm::kMaxFrames)
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    if (beyondMemory > 0)
        ReportMessage(tr("%1 of the %2 pictures of %3 were not imported: the pictures of one import take at most "
                         "%4 MB.")
                          .arg(beyondMemory)
                          .arg(all)
                          .arg(path)
                          .arg(TGifBitmapForm::kMaxStripBytes >> 20)
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    // After several inserts the current index can equal Count; it is set back to the last frame.
    // On an empty list it becomes -1 and the next line makes it 0.
    if (data.CurrentFrameIndex >= data.Images->Count()) data.CurrentFrameIndex = data.Images->Count() - 1;
    if (data.CurrentFrameIndex < 0) data.CurrentFrameIndex = 0;
    // The dialog closes even when nothing was read; Execute then returns 0.
    accept();
}
