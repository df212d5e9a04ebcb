/*
 * Builds the media open dialog: a file dialog drawn by Qt with a preview column added to its grid
 * layout, run by one TMediaDialogImpl that owns the preview widgets, three timers and a video
 * player. A change of the current file greys the label and restarts a single-shot 1.5 s timer.
 * Only when that timer fires does UpdateNotify load the file, choosing its kind by extension: one
 * picture, every picture of a sign image file, or an opened video. The play timer then steps the
 * pictures or pulls video frames, and a 50 ms media timer restarts playback while Show and Loop
 * are both checked. showEvent sets the shown flag that PlayerNotify needs before it draws; done()
 * clears it, stops the play timer and closes the player.
 */
#include "preview/media_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "base/file_util.h"
#include "model/bitmap.h"
#include "model/jbitmap.h"
#include "preview/media_files.h"
#include "preview/video_player.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {

// Turns a standard string into a QString; SetFilter uses it to split the filter text.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The border between the panel's edge and a stretched video frame.
constexpr int kFrameBorder = 6;

}  // namespace

TPaintPanel::TPaintPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("PaintPanel");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setMinimumSize(120, 90);
}

// Wraps the counter through the list, so with three pictures the counters 0, 1, 2 and 3 show
// pictures 0, 1, 2 and 0. Nothing happens until hasPictures is set and the list holds a picture.
void TPaintPanel::NextPicture() {
    if (!hasPictures || pictures.empty()) return;
    shown = pictures[static_cast<size_t>(pictureCounter) % pictures.size()];
    showsFrame = false;
    ++pictureCounter;
    update();
}

void TPaintPanel::ShowFrame(const QImage& frame) {
    shown = frame;
    showsFrame = true;
    update();
}

// The picture list and its counters are left in place. Clearing hasPictures is what keeps
// NextPicture and the picture branch of paintEvent from using them.
void TPaintPanel::Clear() {
    hasPictures = false;
    shown = QImage();
    showsFrame = false;
    update();
}

// The frame's own border is painted first, so the image is drawn inside it.
void TPaintPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (shown.isNull()) return;
    QPainter painter(this);
    if (showsFrame) {
        // A 252×192 panel, for example, draws the frame into the 240×180 rectangle at (6, 6).
        // std::max keeps each side at 1 or more when the panel is smaller than two borders.
        painter.drawImage(QRect(kFrameBorder, kFrameBorder, std::max(1, width() - 2 * kFrameBorder),
                                std::max(1, height() - 2 * kFrameBorder)),
                          shown);
    } else if (hasPictures) {
        // The picture is centred without scaling. A picture larger than the panel gets a negative
        // offset and is cut equally on both sides.
        painter.drawImage((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
    }
}

// The widgets are parented to the owner dialog and the timers to this object, so Qt deletes them
// with their parents; only the player is held through unique_ptr.
TMediaDialogImpl::TMediaDialogImpl(QFileDialog* ownerDialog)
    : QObject(ownerDialog), owner(ownerDialog), player(std::make_unique<TFFmpegVideoPlayer>()) {
    PicturePanel = new QFrame(owner);
    PicturePanel->setObjectName("PicturePanel");
    auto* layout = new QVBoxLayout(PicturePanel);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    PictureLabel = new QLabel(PicturePanel);
    PictureLabel->setObjectName("PictureLabel");
    PictureLabel->setFixedHeight(33);
    PreviewButton = new QToolButton(PicturePanel);
    PreviewButton->setObjectName("PreviewButton");
    PreviewButton->setToolTip(tr("Show Preview"));
    PreviewButton->setEnabled(false);
    PreviewButton->hide();
    PaintPanel = new TPaintPanel(PicturePanel);
    PaintPanel->setMinimumSize(240, 180);
    CommandPanel = new QFrame(PicturePanel);
    CommandPanel->setObjectName("CommandPanel");
    CommandPanel->setFixedHeight(26);
    auto* commands = new QHBoxLayout(CommandPanel);
    commands->setContentsMargins(0, 0, 0, 0);
    LoopCheckBox = new QCheckBox(tr("Loop"), CommandPanel);
    LoopCheckBox->setObjectName("LoopCheckBox");
    LoopCheckBox->setChecked(true);
    ShowCheckBox = new QCheckBox(tr("Show preview"), CommandPanel);
    ShowCheckBox->setObjectName("ShowCheckBox");
    ShowCheckBox->setChecked(true);
    ShowCheckBox->hide();
    commands->addWidget(LoopCheckBox);
    commands->addWidget(ShowCheckBox);
    commands->addStretch();
    layout->addWidget(PictureLabel);
    layout->addWidget(PaintPanel, 1);
    layout->addWidget(CommandPanel);

    // The media timer polls every 50 ms from construction on. The update timer is the single-shot
    // 1.5 s delay before a selection counts as settled. The play timer gets its interval per file
    // in UpdateNotify.
    mediaTimer = new QTimer(this);
    mediaTimer->setInterval(50);
    updateTimer = new QTimer(this);
    updateTimer->setInterval(1500);
    updateTimer->setSingleShot(true);
    playTimer = new QTimer(this);
    winkit::Connect(mediaTimer, &QTimer::timeout, this, [this] { MediaNotify(); });
    winkit::Connect(updateTimer, &QTimer::timeout, this, [this] { UpdateNotify(); });
    winkit::Connect(playTimer, &QTimer::timeout, this, [this] { PlayerNotify(); });
    winkit::Connect(ShowCheckBox, &QCheckBox::toggled, this, [this] { OnShowCheck(); });
    mediaTimer->start();
}

// The player is closed explicitly before the unique_ptr frees it.
TMediaDialogImpl::~TMediaDialogImpl() { player->Close(); }

// The error_code overload makes an unreadable path give false instead of throwing.
bool TMediaDialogImpl::ValidFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

void TMediaDialogImpl::ExecuteEnter() { LoopCheckBox->setText(tr("Loop")); }

void TMediaDialogImpl::DoShow() { shown = true; }

// Each change restarts the single-shot timer, so running quickly over several files loads only the
// one that stays current for 1.5 s. Playback pauses until then.
void TMediaDialogImpl::DoSelectionChange(const QString& path) {
    selected = path.toStdString();
    settled = false;
    PictureLabel->setEnabled(false);
    updateTimer->start();
    playTimer->stop();
}

// Runs once a selection has settled.
void TMediaDialogImpl::UpdateNotify() {
    updateTimer->stop();
    settled = true;
    PictureLabel->setEnabled(true);
    const bool valid = FileExists(selected) && ValidFile(selected);
    // Coming back to the file that is already loaded only restarts the play timer. The player's
    // position and the panel's pictures stay as they were.
    if (!selected.empty() && selected == currentFile) {
        playTimer->start();  // the preview resumes
        return;
    }
    currentFile = selected;
    PaintPanel->update();
    // For a missing path the panel is cleared, but the label keeps its earlier text.
    if (!valid) {
        PaintPanel->Clear();
        return;
    }
    // Kinds are tested by extension only, video first. A file of none of the three kinds leaves
    // the panel and the label as they were.
    if (IsVideoFile(currentFile)) {
        PaintPanel->Clear();
        // Any nonzero result from Open counts as a failure.
        if (player->Open(currentFile) != 0) {
            PictureLabel->setText(tr("Unknown Format"));
            return;
        }
        // A video without a whole frame rate plays at the default step.
        playTimer->setInterval(FrameInterval(player->GetFrameRate()));
        PictureLabel->setText(tr("Movie : %1 : %2").arg(player->width).arg(player->height));
        if (ShowCheckBox->isChecked()) playTimer->start();
    } else if (IsPictureFile(currentFile)) {
        TBitmap picture;
        // A width of 0 counts as a failure too, so an empty decode shows "Unknown Format" rather
        // than an empty panel.
        if (LoadPictureFile(picture, currentFile) != 0 || picture.Width() == 0) {
            PaintPanel->Clear();
            PictureLabel->setText(tr("Unknown Format"));
            return;
        }
        // The list holds one picture and the counter is reset, so NextPicture shows index 0 now
        // and shows the same picture again on each later tick.
        PaintPanel->pictures = {ToImage(picture)};
        PaintPanel->listWidth = picture.Width();
        PaintPanel->listHeight = picture.Height();
        PaintPanel->pictureCounter = 0;
        PaintPanel->hasPictures = true;
        PaintPanel->NextPicture();
        playTimer->setInterval(1000);
        PictureLabel->setText(tr("Image : %1 : %2").arg(picture.Width()).arg(picture.Height()));
        if (ShowCheckBox->isChecked()) playTimer->start();
    } else if (IsLogoFile(currentFile)) {
        // LoadLogos fills the panel's list and its size itself.
        if (!LoadLogos(currentFile)) {
            PaintPanel->Clear();
            PictureLabel->setText(tr("Unknown Format"));
            return;
        }
        PaintPanel->hasPictures = true;
        PaintPanel->NextPicture();
        playTimer->setInterval(1000);
        PictureLabel->setText(
            tr("Zol Image : %1 : %2").arg(PaintPanel->listWidth).arg(PaintPanel->listHeight));
        if (ShowCheckBox->isChecked()) playTimer->start();
    }
}

// Clears the panel's list first, so a failed load leaves it empty. Each picture is drawn top-left
// into a black cell the size of the largest picture, so every cell matches. For example, pictures
// of 32×16 and 48×8 give two 48×16 cells.
bool TMediaDialogImpl::LoadLogos(const std::string& path) {
    std::vector<TBitmap> logos;
    PaintPanel->pictures.clear();
    PaintPanel->listWidth = PaintPanel->listHeight = 0;
    PaintPanel->pictureCounter = 0;
    if (!LoadLogoPictures(path, logos)) return false;
    for (const TBitmap& logo : logos) {
        PaintPanel->listWidth = std::max(PaintPanel->listWidth, logo.Width());
        PaintPanel->listHeight = std::max(PaintPanel->listHeight, logo.Height());
    }
    for (const TBitmap& logo : logos) {
        QImage cell(PaintPanel->listWidth, PaintPanel->listHeight, QImage::Format_RGB32);
        cell.fill(Qt::black);
        QPainter painter(&cell);
        painter.drawImage(0, 0, ToImage(logo));
        // Painting on the cell ends before the cell is copied into the list.
        painter.end();
        PaintPanel->pictures.push_back(cell);
    }
    return true;
}

// Does nothing until the dialog has been shown. Pictures and sign images step one picture per
// tick; for a video, a frame is drawn only while the player's state is 1 or 2.
void TMediaDialogImpl::PlayerNotify() {
    if (!shown) return;
    if (IsPictureFile(currentFile) || IsLogoFile(currentFile)) {
        PaintPanel->NextPicture();
        return;
    }
    const int32_t state = player->GetState();
    if (state != 1 && state != 2) return;
    JBitmap frame = player->GetFrame(-1);
    frame.keyMode = kmBlack;
    frame.ApplyKeyColour();
    PaintPanel->ShowFrame(ToImage(frame));
    // The state is read again after the frame is taken, and any state but 2 ends the pass. With
    // Loop checked the file is reopened; otherwise the timer stops and the last frame stays on the
    // panel.
    if (player->GetState() != 2) {
        if (LoopCheckBox->isChecked())
            player->Open(currentFile);  // the next tick starts at frame 0
        else
            playTimer->stop();
    }
}

// Acts only once a selection has settled. With both boxes checked it restarts a stopped play timer
// for any loaded file, so checking Loop again resumes a video that stopped at its end. With Show
// unchecked and the player in state 3, it only repaints.
void TMediaDialogImpl::MediaNotify() {
    if (!settled) return;
    if (ShowCheckBox->isChecked() && LoopCheckBox->isChecked() && !playTimer->isActive() && !currentFile.empty())
        playTimer->start();
    else if (!ShowCheckBox->isChecked() && player->GetState() == 3)
        PaintPanel->update();
}

// Loop is enabled only while Show is checked. Turning Show on starts a video's play timer at once;
// pictures wait for MediaNotify to restart theirs.
void TMediaDialogImpl::OnShowCheck() {
    LoopCheckBox->setEnabled(ShowCheckBox->isChecked());
    if (ShowCheckBox->isChecked() && IsVideoFile(currentFile)) playTimer->start();
}

// currentFile and the player are left as they are.
void TMediaDialogImpl::DoFolderChange() {
    PaintPanel->Clear();
    PreviewButton->setEnabled(false);
    PictureLabel->clear();
}

// Clearing shown makes any play tick still pending draw nothing once the dialog has finished.
void TMediaDialogImpl::DoClose() {
    shown = false;
    playTimer->stop();
    player->Close();
}

TMediaFileDialog::TMediaFileDialog(QWidget* owner, AcceptMode mode) : QFileDialog(owner) {
    setObjectName(mode == AcceptSave ? "SaveMediaDialog" : "OpenMediaDialog");
    // Qt's own dialog, so that the preview area can sit beside its list.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(mode);
    if (mode == AcceptOpen) setFileMode(QFileDialog::ExistingFile);
    impl = new TMediaDialogImpl(this);
    // Qt's own dialog lays itself out in a grid, and the preview panel is added as a new column
    // spanning every row. If the layout is not a grid, the panel is not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(impl->PicturePanel, 0, grid->columnCount(), grid->rowCount(), 1);
    SetFilter(
        "All media (*.wav;*.mid;*.avi)|*.wav;*.mid;*.avi|Wave File (*.wav)|*.wav|MIDI File (*.mid)|*.mid|"
        "Video (*.avi)|*.avi|All files (*.*)|*.*");
    // impl is the context object, so these connections end when impl is deleted.
    winkit::Connect(this, &QFileDialog::currentChanged, impl, [this](const QString& path) { impl->DoSelectionChange(path); });
    winkit::Connect(this, &QFileDialog::directoryEntered, impl, [this] { impl->DoFolderChange(); });
    resize(860, 460);
}

// Each pair of description and pattern fields becomes one Qt name filter. The description is cut
// at its first " (" and the ';'-separated patterns are joined with spaces. For example, "All media
// (*.wav;*.mid;*.avi)|*.wav;*.mid;*.avi" becomes "All media (*.wav *.mid *.avi)". An unpaired last
// field is dropped.
void TMediaFileDialog::SetFilter(const std::string& filter) {
    QStringList filters;
    const QStringList parts = Q(filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << QString("%1 (%2)").arg(parts[i].section(" (", 0, 0), patterns);
    }
    setNameFilters(filters);
}

// An index outside 1 to the filter count leaves the current filter selected.
void TMediaFileDialog::SetFilterIndex(int index) {
    const QStringList filters = nameFilters();
    if (index >= 1 && index <= filters.size()) selectNameFilter(filters[index - 1]);
}

// Gives the first selected file, or an empty string when none is selected.
std::string TMediaFileDialog::FileName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

bool TMediaFileDialog::GetAutoShow() const { return impl->ShowCheckBox->isChecked(); }
void TMediaFileDialog::SetAutoShow(bool on) { impl->ShowCheckBox->setChecked(on); }
bool TMediaFileDialog::GetLoop() const { return impl->LoopCheckBox->isChecked(); }
void TMediaFileDialog::SetLoop(bool on) { impl->LoopCheckBox->setChecked(on); }

bool TMediaFileDialog::Execute() {
    // Sets the Loop box's text again before each run.
    impl->ExecuteEnter();
    return winkit::ExecModal(*this) == QDialog::Accepted;
}

void TMediaFileDialog::showEvent(QShowEvent* event) {
    // The shown flag is set before Qt shows the dialog.
    impl->DoShow();
    QFileDialog::showEvent(event);
}

void TMediaFileDialog::done(int result) {
    // Playback stops before Qt finishes the dialog.
    impl->DoClose();
    QFileDialog::done(result);
}
