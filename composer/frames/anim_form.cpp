/*
 * Edits one entry of an animation list in a modal dialog and plays it in a separate preview
 * window. EditAnimation copies the entry, or reads an external animation's file for viewing only,
 * into workAnima_, whose steps the file combo box lists in the same order. Spin boxes and buttons
 * write straight into the selected step, and refreshing_ keeps RefreshStep's own value changes
 * from writing back. Step pictures are read through TStepPictureScope, which puts imported
 * pictures ahead of the current file source while it lives. On OK the copy returns to the list and
 * imported pictures merge into the message's container.
 */
#include "composer/frames/anim_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "base/user_file.h"
#include "base/text.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/ui_hooks.h"
#include "model/anim_preview.h"
#include "model/file_source.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/palettes.h"
#include "model/program_data.h"
#include "signlink/file_helpers.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {

// Used both in the Insert File filter, giving "CXT Files(*.CXT)", and as the default extension of
// the chosen name.
const char* const kPictureExt = "CXT";

// The transparent-colour indices the Tr button steps through.
uint16_t NextTransparent(uint16_t index, bool monochrome) {
    // Steps by two. A monochrome sign skips 10 and 14, so from 6 it goes 6, 8, 12, 6, while a
    // colour sign goes 6, 8, 10, 12, 14 and then 16 wraps to 6. PaintTrBox draws 6 as a crossed
    // white box.
    int t = index + 2;
    if (monochrome) {
        if (t == 10) t = 12;
        if (t == 14) t = 6;
    }
    if (t > 14) t = 6;
    return static_cast<uint16_t>(t);
}

// Reads through a container for a while, then through the previous source.
class TSourceScope {
public:
    // Switches the global file source for the scope's lifetime; a null source leaves the current
    // one in place and the destructor then restores nothing.
    explicit TSourceScope(TFileSource* source) : saved_(&CurrentFileSource()) {
        if (source) SetFileSource(source);
        active_ = source != nullptr;
    }
    ~TSourceScope() {
        if (active_) SetFileSource(saved_);
    }

private:
    TFileSource* saved_;
    bool active_ = false;
};

// The pictures of an animation's steps: those an imported animation file
// brought, then the message's own (its container, then the disk).
class TImportedPictures : public TFileSource {
public:
    TImportedPictures(TFileContainer& imported, TFileSource& message) : imported_(imported), message_(message) {}
    // A path the imported container holds wins over a file of the same name read through the
    // message's source.
    std::unique_ptr<TMemoryStream> GetStream(const std::string& path) override {
        if (auto stream = imported_.ExtractItem(path)) return stream;
        return message_.GetStream(path);
    }

private:
    TFileContainer& imported_;
    TFileSource& message_;
};

// Reads the step pictures while it lives: an external animation's from its
// own file, an own animation's through the imported ones first.
class TStepPictureScope {
public:
    // imported_ is built before scope_ switches sources, so its fallback is the source that was
    // current before, not itself; an external animation reads only from its own container.
    TStepPictureScope(TFileContainer& own, bool external)
        : imported_(own, CurrentFileSource()), scope_(external ? static_cast<TFileSource*>(&own) : &imported_) {}

private:
    // Declared before scope_ so it is built first and destroyed last: scope_ may point at it, and
    // it restores the old source before imported_ goes.
    TImportedPictures imported_;
    TSourceScope scope_;
};

// Adapts a repeating QTimer to the player's timer interface; each Start replaces the tick
// callback.
class TQtAnimTimer : public TAnimTimer {
public:
    TQtAnimTimer() { winkit::Connect(&timer_, &QTimer::timeout, [this] { if (tick_) tick_(); }); }
    void Start(uint32_t intervalMs, std::function<void()> onTick) override {
        tick_ = std::move(onTick);
        timer_.start(static_cast<int>(intervalMs));
    }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

// At least 1×1, so an empty bitmap still gives a valid black image; the TColor's low byte is read
// as red, the next as green, the third as blue.
QImage ToImage(const JBitmap& bitmap) {
    QImage image(std::max(1, bitmap.Width()), std::max(1, bitmap.Height()), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.GetPixel(x, y);
            image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    return image;
}

}  // namespace

// The marker picture at twice the sign's size, with the mouse handlers.
class TAnimImage : public QWidget {
public:
    // Mouse tracking lets moves arrive with no button down, which is how the start marker follows
    // the pointer in Move mode before the press.
    explicit TAnimImage(TAnimForm& form) : QWidget(&form), form_(form) {
        setObjectName("Image");
        setMouseTracking(true);
    }
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The picture is the sign-sized work image, stretched over a widget that Prepare made
        // twice the sign's size in each direction.
        painter.drawImage(rect(), picture);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        form_.ImageMouseMove(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        form_.ImageMouseDown(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        form_.ImageMouseUp(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    }

private:
    TAnimForm& form_;
};

// ---------------------------------------------------------------- preview

TAnimPreviewForm::TAnimPreviewForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    // A tool window kept on top with a black background, so the area the animation has not drawn
    // yet shows unlit.
    setObjectName("AnimPreviewForm");
    FitOnScreenWhenShown(*this);
    setWindowTitle(tr("Preview"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void TAnimPreviewForm::Play(const ANIMA& animation) {
    const TProgramData& data = ProgramData();
    // Sign size times the pixel scale, each factor at least 1; e.g. an 80×16 sign at scale 3 gives
    // a 240×48 window.
    const int w = std::max(1, data.SignWidth * std::max(1, data.PixelScaleX));
    const int h = std::max(1, data.SignHeight() * std::max(1, data.PixelScaleY));
    setFixedSize(w, h);
    CentreOnScreen(*this);
    picture_ = QImage(w, h, QImage::Format_RGB32);
    picture_.fill(Qt::black);
    // Counts the repetitions that actually began playing; a failed SetAnimation ends the loop
    // before counting.
    playsStarted_ = 0;
    // The animation window takes no command while the preview plays (a
    // second preview, OK, another step); the preview stays usable. A close
    // of the animation window asked for meanwhile ends the play, every
    // repetition, and closes the window after it.
    QWidget& owner = *parentWidget()->window();
    bool closeAsked = false;
    const winkit::TWindowWait wait(owner, windowTitle(), {this}, [this, &closeAsked] {
        closeAsked = true;
        stopped_ = true;
    });
    // Plays the animation's repeat count, at least once; each repetition gets a fresh timer,
    // player and bitmaps.
    for (int i = 0; i < std::max<int>(1, animation.repeat) && !closeAsked; ++i) {
        TQtAnimTimer timer;
        TAnimPreview player(timer);
        JBitmap background;
        background.SetSize(w, h);
        background.Fill(0);
        JBitmap target;
        target.SetSize(w, h);
        // A nonzero result from SetAnimation ends all remaining repetitions.
        if (player.SetAnimation(&animation) != 0) break;
        stopped_ = false;
        ++playsStarted_;
        QEventLoop loop;
        bool done = false;
        player.Play(target, background, [&](bool) {
            done = true;
            loop.quit();
        });
        // Every 20 ms the drawn target is copied to the screen and the stop flag checked, so
        // Escape or a close takes effect within one poll.
        QTimer poll;
        winkit::Connect(&poll, &QTimer::timeout, [&] {
            picture_ = ToImage(target);
            update();
            if (stopped_) {
                player.Stop();
                done = true;
                loop.quit();
            }
        });
        poll.start(20);
        // The player may finish inside Play itself; a quit before exec has no effect, so exec
        // would then wait forever.
        if (!done) loop.exec();
        picture_ = ToImage(target);
        update();
        // Escape or closing the window ends this play only: the next
        // repetition starts with the flag cleared again.
    }
    // The close asked for while playing runs only now, after the loop and the player's timers are
    // gone.
    if (closeAsked)
        winkit::CloseLater(owner);
}

void TAnimPreviewForm::keyPressEvent(QKeyEvent* event) {
    // Only raises the flag; the poll in Play stops the player.
    if (event->key() == Qt::Key_Escape) stopped_ = true;
    QWidget::keyPressEvent(event);
}

void TAnimPreviewForm::closeEvent(QCloseEvent* event) {
    // Closing the preview ends the current repetition the same way as Escape.
    stopped_ = true;
    QWidget::closeEvent(event);
}

void TAnimPreviewForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
}

// ---------------------------------------------------------------- dialog

TAnimForm::TAnimForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AnimForm");
    FitOnScreenWhenShown(*this);
    // Every widget is built before any signal is connected, and the value handlers stay silent
    // while refreshing_ is set.
    image_ = new TAnimImage(*this);
    // Each label and captioned button is recorded with its untranslated text so RetranslateUi can
    // set it again on a language change.
    auto label = [this](const char* text) {
        auto* l = new QLabel(this);
        labels_.push_back(l);
        captions_.emplace_back(l, text);
        return l;
    };
    auto spin = [this](const char* name, int low, int high) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(low, high);
        return s;
    };
    auto tool = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        return b;
    };
    // A button whose caption is a word of the program's language.
    auto captioned = [this, &tool](const char* name, const char* text) {
        QToolButton* b = tool(name, text);
        captions_.emplace_back(b, text);
        return b;
    };
    speedEdit_ = spin("SpeedEdit", 1, 10);
    repeatEdit_ = spin("RepeatEdit", 1, 10);
    flagBtn_ = tool("FlagBtn", "0");
    previewBtn_ = captioned("PreviewBtn", QT_TR_NOOP("&Preview"));
    moveBtn_ = captioned("MoveBtn", QT_TR_NOOP("Move"));
    moveBtn_->setCheckable(true);
    labelM1_ = new QLabel("000,000", this);
    labelM1_->setObjectName("LabelM1");
    labelM2_ = new QLabel("000,000", this);
    labelM2_->setObjectName("LabelM2");
    // The step edits start at a 0..0 range; RefreshStep gives them real limits once a step is
    // selected.
    vStepEdit_ = spin("VStepEdit", 0, 0);
    hStepEdit_ = spin("HStepEdit", 0, 0);
    fileBtn_ = captioned("FileBtn", QT_TR_NOOP("Insert File"));
    fromEdit_ = spin("FromEdit", 0, 0);
    toEdit_ = spin("ToEdit", 0, 0);
    fileComboBox_ = new QComboBox(this);
    fileComboBox_->setObjectName("FileComboBox");
    removeFileBtn_ = tool("RemoveFileBtn", "X");
    trBtn_ = tool("TrBtn", "Tr");
    trBox_ = new QWidget(this);
    trBox_->setObjectName("TrBox");
    trBox_->setFixedSize(20, 20);
    // The Tr box is drawn by PaintTrBox through eventFilter, not by a subclass.
    trBox_->installEventFilter(this);
    importBtn_ = new QPushButton(this);
    importBtn_->setObjectName("ImportBtn");
    captions_.emplace_back(importBtn_, QT_TR_NOOP("IMPORT"));
    exportBtn_ = new QPushButton(this);
    exportBtn_->setObjectName("ExportBtn");
    captions_.emplace_back(exportBtn_, QT_TR_NOOP("EXPORT"));
    bitBtn1_ = new QPushButton(this);
    bitBtn1_->setObjectName("BitBtn1");
    // OK is the default button, so Enter accepts through OkClick and its checks.
    bitBtn1_->setDefault(true);
    bitBtn2_ = new QPushButton(this);
    bitBtn2_->setObjectName("BitBtn2");
    preview_ = new TAnimPreviewForm(this);

    winkit::Connect(fileBtn_, &QToolButton::clicked, this, &TAnimForm::FileBtnClick);
    winkit::Connect(removeFileBtn_, &QToolButton::clicked, this, &TAnimForm::RemoveFileBtnClick);
    winkit::Connect(trBtn_, &QToolButton::clicked, this, &TAnimForm::TrBtnClick);
    winkit::Connect(flagBtn_, &QToolButton::clicked, this, &TAnimForm::FlagBtnClick);
    winkit::Connect(previewBtn_, &QToolButton::clicked, this, &TAnimForm::PreviewBtnClick);
    winkit::Connect(moveBtn_, &QToolButton::clicked, this, &TAnimForm::MoveBtnClick);
    winkit::Connect(importBtn_, &QPushButton::clicked, this, &TAnimForm::ImportBtnClick);
    winkit::Connect(exportBtn_, &QPushButton::clicked, this, &TAnimForm::ExportBtnClick);
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, &TAnimForm::OkClick);
    winkit::Connect(bitBtn2_, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the selected file shows that step's values; FillCombo and the insert and remove
    // handlers set refreshing_ so the list changes do not refresh once per item.
    winkit::Connect(fileComboBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!refreshing_) RefreshStep();
    });
    winkit::Connect(speedEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!refreshing_) workAnima_.speed = static_cast<int16_t>(v);
    });
    winkit::Connect(repeatEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!refreshing_) workAnima_.repeat = static_cast<int16_t>(v);
    });
    winkit::Connect(vStepEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (refreshing_) return;
        // With no step selected the edit snaps back to 0, so it never shows a value that is stored
        // nowhere.
        if (CAN* step = SelectedStep()) step->vStep = static_cast<int16_t>(v);
        else vStepEdit_->setValue(0);
    });
    winkit::Connect(hStepEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (refreshing_) return;
        if (CAN* step = SelectedStep()) step->hStep = static_cast<int16_t>(v);
        else hStepEdit_->setValue(0);
    });
    winkit::Connect(fromEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (refreshing_) return;
        if (CAN* step = SelectedStep()) {
            step->firstPicture = static_cast<int16_t>(v);
            // To can never go below From; raising From past To moves To up with it.
            toEdit_->setMinimum(v);
        } else {
            fromEdit_->setRange(0, 0);
        }
    });
    winkit::Connect(toEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (refreshing_) return;
        if (CAN* step = SelectedStep()) step->lastPicture = static_cast<int16_t>(v);
        else toEdit_->setRange(0, 0);
    });

    // Four rows of seven columns under the picture, with OK and Cancel right-aligned below.
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label(QT_TR_NOOP("Speed:")), row, 0);
    grid->addWidget(speedEdit_, row, 1);
    grid->addWidget(label(QT_TR_NOOP("Repeat:")), row, 2);
    grid->addWidget(repeatEdit_, row, 3);
    grid->addWidget(label(QT_TR_NOOP("Wait")), row, 4);
    grid->addWidget(flagBtn_, row, 5);
    grid->addWidget(previewBtn_, row, 6);
    ++row;
    grid->addWidget(moveBtn_, row, 0);
    grid->addWidget(labelM1_, row, 1);
    grid->addWidget(labelM2_, row, 2);
    grid->addWidget(label(QT_TR_NOOP("V.Step")), row, 3);
    grid->addWidget(vStepEdit_, row, 4);
    grid->addWidget(label(QT_TR_NOOP("H.Step")), row, 5);
    grid->addWidget(hStepEdit_, row, 6);
    ++row;
    grid->addWidget(fileBtn_, row, 0);
    grid->addWidget(label(QT_TR_NOOP("From")), row, 1);
    grid->addWidget(fromEdit_, row, 2);
    grid->addWidget(label(QT_TR_NOOP("To")), row, 3);
    grid->addWidget(toEdit_, row, 4);
    grid->addWidget(trBtn_, row, 5);
    grid->addWidget(trBox_, row, 6);
    ++row;
    grid->addWidget(fileComboBox_, row, 0, 1, 4);
    grid->addWidget(removeFileBtn_, row, 4);
    grid->addWidget(importBtn_, row, 5);
    grid->addWidget(exportBtn_, row, 6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(bitBtn2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image_, 0, Qt::AlignHCenter);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Captions are set, then sizes fitted to the sign, then the empty step state shown.
    RetranslateUi();
    Prepare();
    RefreshStep();
}

TAnimForm::~TAnimForm() = default;

void TAnimForm::RetranslateUi() {
    bitBtn1_->setText(tr("&OK"));
    bitBtn2_->setText(tr("&Cancel"));
    // tr runs on the stored source texts at each call, so the current language is used.
    for (const auto& [widget, text] : captions_) {
        if (auto* l = qobject_cast<QLabel*>(widget))
            l->setText(tr(text));
        else if (auto* b = qobject_cast<QAbstractButton*>(widget))
            b->setText(tr(text));
    }
    removeFileBtn_->setToolTip(tr("Delete File"));
}

void TAnimForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TAnimForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the widget's own paint; the filter does all of the drawing.
    if (watched == trBox_ && event->type() == QEvent::Paint) {
        PaintTrBox();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAnimForm::PaintTrBox() {
    QPainter painter(trBox_);
    const QRect r = trBox_->rect().adjusted(0, 0, -1, -1);
    const CAN* step = SelectedStep();
    // No selected step is drawn as index 6.
    const int index = step ? step->transparent : 6;
    // The step's picture colours, else the sign's.
    const TPalette* table = step ? GetPaletteForFile(step->path) : nullptr;
    if (table == nullptr) table = &CurrentPalette();
    // Index 6, or an index outside the palette, shows as a white box crossed corner to corner;
    // e.g. index 14 on an eight-colour palette falls in this branch.
    if (index == 6 || index < 0 || index >= static_cast<int>(table->size())) {
        painter.fillRect(r, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(r);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
        return;
    }
    // TColor's low byte is red, as in ToImage.
    const TColor c = (*table)[static_cast<size_t>(index)];
    painter.fillRect(r, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    painter.setPen(Qt::black);
    painter.drawRect(r);
}

void TAnimForm::Prepare() {
    const TProgramData& data = ProgramData();
    // Sizes follow the sign at each call: the picture shows at twice the sign's size, the work
    // image at its size, and the step edits may reach the sign's height and width.
    image_->setFixedSize(std::max(1, 2 * data.SignWidth), std::max(1, 2 * data.SignHeight()));
    work_ = QImage(std::max(1, data.SignWidth), std::max(1, data.SignHeight()), QImage::Format_RGB32);
    work_.fill(Qt::black);
    vStepEdit_->setMaximum(data.SignHeight());
    hStepEdit_->setMaximum(data.SignWidth);
    CentreOnScreen(*this);
}

void TAnimForm::SetEditing(bool enabled) {
    // Preview, the file list, OK and Cancel stay enabled, so an external animation can still be
    // browsed and played.
    for (QWidget* w : std::initializer_list<QWidget*>{moveBtn_, flagBtn_, speedEdit_, repeatEdit_, fileBtn_,
                                                      removeFileBtn_, vStepEdit_, hStepEdit_, fromEdit_, toEdit_,
                                                      trBtn_, importBtn_, exportBtn_})
        w->setEnabled(enabled);
}

void TAnimForm::FillCombo() {
    // Set while the list is rebuilt so each added item does not trigger RefreshStep; callers
    // refresh once afterwards.
    refreshing_ = true;
    fileComboBox_->clear();
    for (const auto& step : workAnima_.steps)
        fileComboBox_->addItem(QString::fromLocal8Bit(ExtractBaseName(step->path).c_str()));
    if (fileComboBox_->count() > 0) fileComboBox_->setCurrentIndex(0);
    refreshing_ = false;
}

// Returns 1 only when the operator accepted and the list entry was replaced; 0 on a missing slot,
// an unreadable external file, Cancel, an external animation or an animation left with no steps.
int TAnimForm::EditAnimation(EAnimList& list, int slot) {
    Prepare();
    accepted_ = false;
    listIndex_ = slot;
    listAnima_ = list.Items(slot);
    if (listAnima_ == nullptr) return 0;
    // An external animation is read from its file into workAnima_ and ownContainer_ and shown
    // read-only; its list entry is never written back.
    external_ = listAnima_->tag == kAnimaExternalTag;
    if (external_) {
        setWindowTitle(tr("External Animation"));
        SetEditing(false);
        if (!QFileInfo::exists(QString::fromLocal8Bit(listAnima_->fileName.c_str()))) {
            ReportMessage(Format("%s is not exists!", listAnima_->fileName.c_str()), "ERROR", TReportIcon::Error);
            return 0;
        }
        std::string error;
        if (!ReadAnimationFile(listAnima_->fileName, workAnima_, ownContainer_, error)) {
            ReportMessage(error, "ERROR", TReportIcon::Error);
            return 0;
        }
    } else {
        setWindowTitle(tr("Animation"));
        SetEditing(true);
        workAnima_ = *listAnima_;
        // An own animation starts with no imported pictures; its steps read through the message's
        // source.
        ownContainer_.Clear();
    }
    FillCombo();
    RefreshStep();
    CentreOnScreen(*this);
    ExecModal(*this);
    // The list entry changes only after an accepted edit with at least one step; Cancel leaves it
    // and the message untouched.
    if (fileComboBox_->count() > 0 && accepted_) {
        *listAnima_ = workAnima_;
        // The pictures an imported animation file brought go into the
        // message, which carries them from now on.
        if (ownContainer_.Count() > 0) {
            TMemoryStream pictures;
            ownContainer_.SaveToStream(pictures);
            // Rewound so the merge reads the pictures just written.
            pictures.SetPosition(0);
            MessageDocument().container.MergeFromStream(pictures);
        }
        return 1;
    }
    return 0;
}

// The combo's rows and workAnima_.steps are kept in the same order, so the combo index is the step
// index; -1 means no step.
CAN* TAnimForm::SelectedStep() {
    const int index = fileComboBox_->currentIndex();
    if (index < 0 || index >= static_cast<int>(workAnima_.steps.size())) return nullptr;
    return workAnima_.steps[static_cast<size_t>(index)].get();
}

bool TAnimForm::CheckStep() {
    const CAN* step = SelectedStep();
    if (step == nullptr) return true;
    // A step whose start and end differ in x needs a nonzero H.Step, and likewise y with V.Step;
    // e.g. start 0,5 and end 40,5 with H.Step 0 is refused.
    if (step->startX != step->endX && step->hStep == 0) {
        ReportMessage(tr("H.STEP can not be zero...").toStdString(), "ERROR", TReportIcon::Error);
        return false;
    }
    if (step->startY != step->endY && step->vStep == 0) {
        ReportMessage(tr("V.STEP can not be zero...").toStdString(), "ERROR", TReportIcon::Error);
        return false;
    }
    return true;
}

void TAnimForm::RefreshStep() {
    refreshing_ = true;
    CAN* step = SelectedStep();
    // With no step the edits read 0 and the marker boxes default to 6×6.
    if (step == nullptr) {
        vStepEdit_->setValue(0);
        hStepEdit_->setValue(0);
        fromEdit_->setRange(0, 0);
        toEdit_->setRange(0, 0);
        boxWidth_ = 6;
        boxHeight_ = 6;
    } else {
        if (!CheckStep()) {
            refreshing_ = false;
            return;
        }
        vStepEdit_->setValue(step->vStep);
        hStepEdit_->setValue(step->hStep);
        // Opens the step's picture file through the imported pictures, so a file that came with an
        // import is found.
        TStepPictureScope scope(ownContainer_, external_);
        ELogoFile file(step->path);
        const int count = std::max(1, file.pictureCount);
        // setValue clamps into this range, so a stored number beyond the file's count shows as the
        // last picture; the step keeps its own value because refreshing_ is set.
        fromEdit_->setRange(1, count);
        toEdit_->setRange(1, count);
        fromEdit_->setValue(step->firstPicture);
        toEdit_->setValue(step->lastPicture);
        toEdit_->setMinimum(std::max(1, static_cast<int>(step->firstPicture)));
        boxWidth_ = 0;
        boxHeight_ = 0;
        // The marker boxes take the largest width and height among the pictures From..To; the
        // numbers are 1-based, e.g. From 2 To 3 reads entries 1 and 2.
        for (int n = step->firstPicture - 1; n <= step->lastPicture - 1 && n < kPictureTableSize; ++n) {
            if (n < 0) continue;
            const int32_t entry = file.UsePictureByNumber(n);
            if (entry < 0) continue;
            boxWidth_ = std::max<int>(boxWidth_, file.entries[static_cast<size_t>(entry)].width);
            boxHeight_ = std::max<int>(boxHeight_, file.entries[static_cast<size_t>(entry)].height);
        }
    }
    speedEdit_->setValue(workAnima_.speed);
    repeatEdit_->setValue(workAnima_.repeat);
    ShowPoints();
    trBox_->update();
    flagBtn_->setText(QString::number(workAnima_.wait));
    refreshing_ = false;
}

void TAnimForm::ShowPoints() {
    const CAN* step = SelectedStep();
    const int sx = step ? step->startX : 0, sy = step ? step->startY : 0;
    const int ex = step ? step->endX : 0, ey = step ? step->endY : 0;
    // Three digits each, e.g. 5,12 shows as "005,012".
    labelM1_->setText(QString::asprintf("%03d,%03d", sx, sy));
    labelM2_->setText(QString::asprintf("%03d,%03d", ex, ey));
    DrawMarkers();
}

void TAnimForm::DrawMarkers() {
    if (work_.isNull()) return;
    work_.fill(Qt::black);
    QPainter painter(&work_);
    // XOR on black shows each colour as itself, and where yellow and red lines overlap they mix to
    // green rather than one hiding the other.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    if (const CAN* step = SelectedStep()) {
        auto box = [&](int x, int y, QColor colour) {
            // Step coordinates count rows from the bottom, and the box rises boxHeight_ rows from
            // that row; e.g. on a 16-row sign y 0 gives bottom row 15.
            const int bottom = work_.height() - y - 1;
            painter.setPen(colour);
            painter.drawRect(QRect(QPoint(x, bottom - boxHeight_), QPoint(x + boxWidth_, bottom)));
        };
        box(step->startX, step->startY, Qt::yellow);
        box(step->endX, step->endY, Qt::red);
    }
    painter.setPen(Qt::white);
    // The view rectangle takes its coordinates as image rows from the top.
    painter.drawRect(QRect(QPoint(workAnima_.viewX1, workAnima_.viewY1), QPoint(workAnima_.viewX2, workAnima_.viewY2)));
    painter.end();
    // The image widget stretches this copy to twice the size.
    image_->picture = work_;
    image_->update();
}

void TAnimForm::FileBtnClick() {
    const QString filter = QString("%1 Files(*.%1)").arg(kPictureExt);
    const QString path = ChooseFileName(this, TFileDialogKind::Open, windowTitle(), QString(), filter, kPictureExt);
    // The name goes through the local 8-bit encoding, as the combo's names do.
    if (!path.isEmpty()) InsertFile(path.toLocal8Bit().toStdString());
}

void TAnimForm::InsertFile(const std::string& path) {
    // Inserts nothing once the animation holds kMaxAnimaSteps steps.
    if (static_cast<int>(workAnima_.steps.size()) >= kMaxAnimaSteps) return;
    CAN step;
    // Path, folder and base name are cut to 259, 70 and 8 characters.
    step.path = path.substr(0, 259);
    step.folder = ExtractDirPart(path).substr(0, 70);
    step.baseName = ExtractBaseName(path).substr(0, 8);
    {
        TStepPictureScope scope(ownContainer_, external_);
        ELogoFile file(path);
        // A file not read whole is said once and makes no step.
        if (!PictureFileWhole(file)) return;
        // A new step shows every picture of its file, from the first to pictureCount, at least 1.
        step.firstPicture = 1;
        step.lastPicture = static_cast<int16_t>(std::max(1, file.pictureCount));
    }
    // A failed AddStep leaves the combo unchanged, so rows and steps stay aligned.
    if (workAnima_.AddStep(step) < 0) return;
    // The new row is selected under refreshing_, then RefreshStep runs once for it.
    refreshing_ = true;
    fileComboBox_->addItem(QString::fromLocal8Bit(ExtractBaseName(path).c_str()));
    fileComboBox_->setCurrentIndex(fileComboBox_->count() - 1);
    refreshing_ = false;
    RefreshStep();
}

void TAnimForm::RemoveFileBtnClick() {
    const int index = fileComboBox_->currentIndex();
    if (index < 0) return;
    refreshing_ = true;
    // The row and the step go at the same index; the selection stays there or moves to the new
    // last row, and is -1 when none remain, which RefreshStep shows as no step.
    fileComboBox_->removeItem(index);
    workAnima_.DeleteStep(index);
    fileComboBox_->setCurrentIndex(std::min(index, fileComboBox_->count() - 1));
    refreshing_ = false;
    RefreshStep();
}

void TAnimForm::TrBtnClick() {
    CAN* step = SelectedStep();
    if (step == nullptr) return;
    // The cycle depends on the sign's colour mode, as NextTransparent traces.
    step->transparent = NextTransparent(step->transparent, ProgramData().SignColorMode == cmMonochrome);
    trBox_->update();
}

void TAnimForm::FlagBtnClick() {
    // Cycles 0 to 5 and back to 0.
    workAnima_.wait = static_cast<int16_t>(workAnima_.wait >= 5 ? 0 : workAnima_.wait + 1);
    flagBtn_->setText(QString::number(workAnima_.wait));
}

void TAnimForm::PreviewBtnClick() {
    // A second Preview asked for while one plays (its button pressed again
    // by another window or a timer) is refused: the running one goes on.
    if (winkit::TWindowWait::Running(*window())) return;
    if (!CheckStep()) return;
    // The scope stays open for the whole play, which runs inside Play until it ends.
    TStepPictureScope scope(ownContainer_, external_);
    preview_->show();
    // An external animation plays its list entry rather than the copy read from its file.
    preview_->Play(external_ && listAnima_ ? *listAnima_ : workAnima_);
    preview_->hide();
}

void TAnimForm::ImportBtnClick() {
    const QString path = ChooseFileName(this, TFileDialogKind::Open, tr("Import Animation"), QString(),
                                        "(*.ZAN)", "ZAN");
    if (path.isEmpty()) return;
    std::string error;
    ANIMA read;
    TFileContainer container;
    // Read into locals first, so a failed read leaves the current animation and pictures as they
    // were.
    if (!ReadAnimationFile(path.toLocal8Bit().toStdString(), read, container, error)) {
        ReportMessage(error, "ERROR", TReportIcon::Error);
        return;
    }
    // An import replaces every step and all imported pictures.
    workAnima_ = read;
    ownContainer_ = container;
    FillCombo();
    RefreshStep();
}

void TAnimForm::ExportBtnClick() {
    const QString path = ChooseFileName(this, TFileDialogKind::Save, tr("Export Animation"), QString(),
                                        "(*.ZAN)", "ZAN");
    if (path.isEmpty()) return;
    // The extension first, then the question about an existing file.
    const std::string target = WithExtension(path.toLocal8Bit().toStdString(), ".ZAN");
    if (!MayWriteUserFile(TUserFile(target))) return;
    try {
        std::vector<std::string> missing;
        {
            // Closed before any report, so the previous file source is back before a message
            // window shows.
            TStepPictureScope scope(ownContainer_, external_);
            // Pictures that cannot be found are left out of the file and returned by name; the
            // export still completes.
            missing = WriteAnimationFile(target, workAnima_);
        }
        if (!missing.empty()) {
            std::string list;
            for (const std::string& picture : missing) list += "\n" + picture;
            ReportMessage(tr("The animation was exported without these pictures:").toStdString() + list, "ERROR",
                          TReportIcon::Error);
        }
    } catch (const Exception& e) {
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
    }
}

void TAnimForm::OkClick() {
    if (external_) {
        // An external animation never counts as accepted, so EditAnimation leaves its entry alone.
        accepted_ = false;
        accept();
        return;
    }
    // A step that fails its checks keeps the dialog open with an error shown.
    if (!CheckStep()) return;
    accepted_ = true;
    accept();
}

void TAnimForm::MoveBtnClick() {
    if (SelectedStep() == nullptr) {
        moveBtn_->setChecked(false);
        return;
    }
    moveBtn_->setChecked(true);
    // The picture takes every mouse event until ImageMouseUp releases it, even outside the widget.
    image_->grabMouse();
}

QPoint TAnimForm::WorkPoint(int x, int y) const {
    // Halves the doubled display and flips y so row 0 is the sign's bottom, clamped inside; e.g.
    // on an 80×16 sign a click at 10,31 gives 5,0 and one at 10,0 gives 5,15.
    const int px = std::clamp(x / 2, 0, work_.width() - 1);
    const int py = std::clamp(work_.height() - y / 2 - 1, 0, work_.height() - 1);
    return QPoint(px, py);
}

void TAnimForm::ImageMouseMove(int x, int y) {
    CAN* step = SelectedStep();
    if (!moveBtn_->isChecked() || step == nullptr) return;
    // While Move is down the pointer stays over the picture.
    const int inX = std::clamp(x, 0, std::max(0, image_->width() - 1));
    const int inY = std::clamp(y, 0, std::max(0, image_->height() - 1));
    // With the mouse grabbed, moves outside the picture still arrive; the pointer is put back on
    // the nearest edge.
    if (inX != x || inY != y) QCursor::setPos(image_->mapToGlobal(QPoint(inX, inY)));
    const QPoint p = WorkPoint(x, y);
    // Before the press the start point follows the pointer; while the button is held the end point
    // does.
    if (moveDragging_) {
        step->endX = static_cast<int16_t>(p.x());
        step->endY = static_cast<int16_t>(p.y());
    } else {
        step->startX = static_cast<int16_t>(p.x());
        step->startY = static_cast<int16_t>(p.y());
    }
    ShowPoints();
}

void TAnimForm::ImageMouseDown(int x, int y) {
    CAN* step = SelectedStep();
    if (!moveBtn_->isChecked() || step == nullptr) return;
    const QPoint p = WorkPoint(x, y);
    // A press sets both points there, so a click without dragging gives equal start and end, which
    // CheckStep accepts with zero steps.
    step->startX = step->endX = static_cast<int16_t>(p.x());
    step->startY = step->endY = static_cast<int16_t>(p.y());
    moveDragging_ = true;
    ShowPoints();
}

void TAnimForm::ImageMouseUp(int x, int y) {
    CAN* step = SelectedStep();
    if (!moveBtn_->isChecked() || step == nullptr || !moveDragging_) return;
    const QPoint p = WorkPoint(x, y);
    step->endX = static_cast<int16_t>(p.x());
    step->endY = static_cast<int16_t>(p.y());
    // Release ends Move mode: the button pops up and the grab is released.
    moveDragging_ = false;
    moveBtn_->setChecked(false);
    image_->releaseMouse();
    ShowPoints();
}
