/*
 * Runs the text animation dialog: the user picks a source (a coloured text on the first page or a
 * logo on the second), an effect page and a frame count, then previews the frames or inserts them.
 * BuildAnimator makes the effect named by the current effect page's object name, turns the
 * editor's formatted text into escaped text with BuildEscapedText, creates the frames and composes
 * each over background_ with ComposeOverBackground. The preview plays those composed frames on a
 * 200 ms timer, and BitBtn1Click inserts them into GraphicData().Images after the current frame.
 * PrepareForFrame or ShowForFrame must set background_ first, because every preview and inserted
 * frame is a copy of it. Every visible string is set by a lambda in texts_, which RetranslateUi
 * reruns on each language change.
 */
#include "graphicmaker/textanim/text_animate_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/report.h"
#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/logo_select_form.h"
#include "graphicmaker/tools/work_area.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "graphicmaker/textanim/colour_choice.h"
#include "graphicmaker/textanim/text_effects.h"
#include "winkit/guarded_connect.h"

namespace gm {

namespace {

// Preview and logo pictures show each pixel as a 2 by 2 block.
constexpr int kPreviewScale = 2;
// Pixels of this value in the effect frames are made transparent before composing, and the preview
// is cleared to it.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// TColor keeps red in the low byte and blue in bits 16 to 23; FromQColor is the inverse for these
// 24 bits, so 0x0000FF is pure red.
QColor WindowsColour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

QSpinBox* NewSpin(QWidget* parent, const char* name, int low, int high, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, bool checked) {
    auto* check = new QCheckBox(parent);
    check->setObjectName(name);
    check->setChecked(checked);
    return check;
}


// The 32-bit pixels are copied into an RGB32 image, which ignores alpha, then scaled by a whole
// factor; an empty picture gives a null pixmap.
QPixmap ScaledPixmap(const TBitmap32& picture, int scale) {
    if (picture.Empty()) return QPixmap();
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y)
        std::copy(picture.ScanLine(y), picture.ScanLine(y) + picture.Width(),
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return QPixmap::fromImage(image.scaled(picture.Width() * scale, picture.Height() * scale));
}

}  // namespace

// Every frame is taken to have the first frame's size; an empty list or an empty first frame
// yields no frames, which the callers treat as nothing to create.
std::vector<TBitmap32> ComposeOverBackground(const TBitmap32& background, std::vector<TBitmap32> frames, bool fit,
                                             int offsetX, int offsetY) {
    std::vector<TBitmap32> composed;
    if (frames.empty() || frames.front().Empty()) return composed;
    const int fw = frames.front().Width(), fh = frames.front().Height();
    const int bw = background.Width(), bh = background.Height();
    const TRect source{0, 0, fw, fh};
    TRect target;
    if (fit) {
        // Fit stretches the frame to the background width and keeps its aspect ratio: a 50 x 10
        // frame on a 200 x 100 background gets h = 200 * 10 / 50 = 40 and top = (100 - 40) / 2 +
        // offsetY = 30 + offsetY. The 64-bit product keeps bw * fh from overflowing; offsetX is
        // not used in this mode.
        const int h = static_cast<int>(static_cast<int64_t>(bw) * fh / fw);
        const int top = (bh - h) / 2 + offsetY;
        target = TRect{0, top, bw, top + h};
    } else {
        // Otherwise the frame is centred at its own size and moved by the offsets; for example, 50
        // x 10 on 200 x 100 lands at left 75, top 45.
        const int left = (bw - fw) / 2 + offsetX, top = (bh - fh) / 2 + offsetY;
        target = TRect{left, top, left + fw, top + fh};
    }
    // frames arrives by value, so making black transparent and setting the blend mode here change
    // copies, not the effect's own frames.
    for (TBitmap32& frame : frames) {
        TBitmap32 copy = background;
        MakeColorTransparent(frame, kOpaqueBlack);
        frame.DrawMode = dmBlend;
        // A target of the frame's own size is drawn directly; only the fit case stretches from
        // source to target.
        if (target.Width() == fw && target.Height() == fh)
            frame.DrawTo(copy, target.Left, target.Top);
        else
            frame.DrawTo(copy, target, source);
        composed.push_back(std::move(copy));
    }
    return composed;
}

// Modal runs of this dialog and of the font dialog both go through ToolExecModal.
int TTextAnimateForm::RunModal(QDialog& dialog) { return ToolExecModal(dialog); }

// The text is not set here: the lambda sets it on each RetranslateUi, so the label stays blank
// until the first call. The text pointer is kept, which the string literals passed in allow.
QLabel* TTextAnimateForm::Label(QWidget* parent, const char* text) {
    auto* label = new QLabel(parent);
    texts_.push_back([label, text] { label->setText(tr(text)); });
    return label;
}

// Uses the same deferred scheme as Label for any button with setText, and returns the button so
// calls can nest.
template <typename Button>
Button* TTextAnimateForm::Text(Button* button, const char* text) {
    texts_.push_back([button, text] { button->setText(tr(text)); });
    return button;
}

void TTextAnimateForm::Tip(QWidget* widget, const char* text) {
    texts_.push_back([widget, text] { widget->setToolTip(tr(text)); });
}

// The tab index is captured when the tab is added, so the retranslation lambda renames the right
// tab.
void TTextAnimateForm::AddPage(QTabWidget* pages, QWidget* page, const char* caption) {
    const int index = pages->addTab(page, QString());
    texts_.push_back([pages, index, caption] { pages->setTabText(index, tr(caption)); });
}

// The caption doubles as the page's object name, which BuildAnimator compares to choose the
// effect; renaming a caption therefore changes which effect the page makes.
QWidget* TTextAnimateForm::Page(QTabWidget* pages, const char* caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(caption);
    AddPage(pages, page, caption);
    return page;
}

TTextAnimateForm::TTextAnimateForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TextAnimateForm");
    texts_.push_back([this] { setWindowTitle(tr("Text Animate")); });
    const TGraphicData& data = GraphicData();
    // In true colour, palette32_ and paletteColours_ stay empty and colours come from the
    // swatches.
    if (data.ColorMode != kModeTrueColour) {
        palette32_ = data.Palette32;
        paletteColours_ = data.Palette;
    }
    font_.setPointSize(8);

    // Source pages.
    pageItems_ = new QTabWidget(this);
    pageItems_->setObjectName("PageItems");
    auto* textPage = new QWidget(pageItems_);
    textPage->setObjectName("TextPage");
    AddPage(pageItems_, textPage, "Text");
    textEdit_ = new QTextEdit(textPage);
    textEdit_->setObjectName("TextEdit");
    textEdit_->setAcceptRichText(false);
    textEdit_->setMinimumHeight(60);
    speedButton3_ = Text(new QPushButton(textPage), "Font");
    speedButton3_->setObjectName("SpeedButton3");
    textColorCombo_ = new QComboBox(textPage);
    textColorCombo_->setObjectName("TextColorCombo");
    Tip(textColorCombo_, "Please select a text first");
    textColorShape_ = new TColourSwatch(textPage);
    textColorShape_->setObjectName("TextColorShape");
    backColorCombo_ = new QComboBox(textPage);
    backColorCombo_->setObjectName("BackColorCombo");
    backColorShape_ = new TColourSwatch(textPage);
    backColorShape_->setObjectName("BackColorShape");
    auto* note = Label(textPage, "(Select the text you typed then choose 'Text Color' to make Colored text)");
    note->setWordWrap(true);
    {
        auto* colours = new QHBoxLayout;
        colours->addWidget(speedButton3_);
        colours->addWidget(Label(textPage, "Text Color:"));
        colours->addWidget(textColorCombo_);
        colours->addWidget(textColorShape_);
        colours->addWidget(Label(textPage, "Background:"));
        colours->addWidget(backColorCombo_);
        colours->addWidget(backColorShape_);
        colours->addStretch();
        auto* layout = new QVBoxLayout(textPage);
        layout->addWidget(textEdit_, 1);
        layout->addLayout(colours);
        layout->addWidget(note);
    }
    auto* logoPage = new QWidget(pageItems_);
    logoPage->setObjectName("LogoPage");
    AddPage(pageItems_, logoPage, "Logo");
    // Created without a parent; setWidget below hands it to the scroll area.
    imageLogo_ = new QLabel;
    imageLogo_->setObjectName("ImageLogo");
    imageLogo_->setAlignment(Qt::AlignCenter);
    imageLogo_->setStyleSheet("background: black");
    // Leaves room for a 64 x 64 logo at double scale until SetLogo resizes it.
    imageLogo_->setFixedSize(64 * kPreviewScale, 64 * kPreviewScale);
    logoArea_ = new QScrollArea(logoPage);
    logoArea_->setObjectName("LogoArea");
    logoArea_->setFrameShape(QFrame::NoFrame);
    logoArea_->setWidget(imageLogo_);
    logoArea_->setFixedSize(imageLogo_->size());
    speedButton4_ = Text(new QPushButton(logoPage), "File");
    speedButton4_->setObjectName("SpeedButton4");
    logoBackColorCombo_ = new QComboBox(logoPage);
    logoBackColorCombo_->setObjectName("LogoBackColorCombo");
    logoBackColorShape_ = new TColourSwatch(logoPage);
    logoBackColorShape_->setObjectName("LogoBackColorShape");
    {
        auto* side = new QVBoxLayout;
        side->addWidget(speedButton4_);
        side->addWidget(Label(logoPage, "Background:"));
        side->addWidget(logoBackColorCombo_);
        side->addWidget(logoBackColorShape_);
        side->addStretch();
        auto* layout = new QHBoxLayout(logoPage);
        layout->addWidget(logoArea_, 0, Qt::AlignTop);
        layout->addLayout(side);
        layout->addStretch();
    }

    // The frame count runs from 1 to 255, default 10; an effect may lower it, and BuildAnimator
    // writes the lowered value back.
    frameEdit_ = NewSpin(this, "FrameEdit", 1, 255, 10);
    fitSizeCheck_ = Text(NewCheck(this, "FitSizeCheck", false), "Fit frame size");

    // Effect pages.
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName("PageControl");
    // All eight effect tabs share the bar without scroll buttons.
    pageControl_->tabBar()->setUsesScrollButtons(false);
    {
        QWidget* laser = Page(pageControl_, "Laser");
        auto* layout = new QVBoxLayout(laser);
        layout->addWidget(Label(laser, "A beam from below draws the text column by column."));
        layout->addStretch();
    }
    {
        QWidget* page = Page(pageControl_, "Nervous");
        nervousRangeEdit_ = NewSpin(page, "NervousRangeEdit", 1, 30, 5);
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Range:"), nervousRangeEdit_);
    }
    {
        QWidget* page = Page(pageControl_, "Wave");
        waveBeamWidthEdit_ = NewSpin(page, "WaveBeamWidthEdit", 1, 10, 2);
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Beam width:"), waveBeamWidthEdit_);
    }
    {
        QWidget* page = Page(pageControl_, "Scanner");
        scannerBeamWidthEdit_ = NewSpin(page, "ScannerBeamWidthEdit", 1, 10, 2);
        scannerBeamColorCombo_ = new QComboBox(page);
        scannerBeamColorCombo_->setObjectName("ScannerBeamColorCombo");
        scannerBeamColorShape_ = new TColourSwatch(page);
        scannerBeamColorShape_->setObjectName("ScannerBeamColorShape");
        auto* colour = new QHBoxLayout;
        colour->addWidget(scannerBeamColorCombo_);
        colour->addWidget(scannerBeamColorShape_);
        colour->addStretch();
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Beam width:"), scannerBeamWidthEdit_);
        layout->addRow(Label(page, "Beam color:"), colour);
    }
    {
        QWidget* page = Page(pageControl_, "Typing");
        typingCaretColorCombo_ = new QComboBox(page);
        typingCaretColorCombo_->setObjectName("TypingCaretColorCombo");
        typingCaretColorShape_ = new TColourSwatch(page);
        typingCaretColorShape_->setObjectName("TypingCaretColorShape");
        auto* colour = new QHBoxLayout;
        colour->addWidget(typingCaretColorCombo_);
        colour->addWidget(typingCaretColorShape_);
        colour->addStretch();
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Caret color:"), colour);
    }
    {
        QWidget* page = Page(pageControl_, "Ripple");
        ripplePeriodEdit_ = NewSpin(page, "RipplePeriodEdit", 1, 30, 10);
        rippleVertical_ = Text(NewCheck(page, "RippleVerticalCheck", true), "Vertical");
        rippleHorizontal_ = Text(NewCheck(page, "RippleHorizontalCheck", true), "Horizontal");
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Period:"), ripplePeriodEdit_);
        layout->addRow(rippleVertical_);
        layout->addRow(rippleHorizontal_);
    }
    {
        QWidget* page = Page(pageControl_, "SineMove");
        sineMovePeriodEdit_ = NewSpin(page, "SineMovePeriodEdit", 1, 30, 5);
        travelIn_ = Text(NewCheck(page, "TravelInCheck", true), "Travel In");
        travelOut_ = Text(NewCheck(page, "TravelOutCheck", true), "Travel Out");
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Period:"), sineMovePeriodEdit_);
        layout->addRow(travelIn_);
        layout->addRow(travelOut_);
    }
    {
        QWidget* page = Page(pageControl_, "SpinZoom");
        spinCountEdit_ = NewSpin(page, "SpinZoomSpinCountEdit", 0, 30, 1);
        zoomIn_ = Text(new QRadioButton(page), "Zoom IN");
        zoomIn_->setObjectName("ZoomInRadio");
        zoomIn_->setChecked(true);
        zoomOut_ = Text(new QRadioButton(page), "Zoom OUT");
        zoomOut_->setObjectName("ZoomOutRadio");
        showPosition_ = new QComboBox(page);
        showPosition_->setObjectName("ShowPositionCombo");
        // Two blank items are filled by the retranslation lambda; index 1 (Left) becomes Alignment
        // 1 in BuildAnimator.
        showPosition_->addItems({QString(), QString()});
        texts_.push_back([this] {
            showPosition_->setItemText(0, tr("Center"));
            showPosition_->setItemText(1, tr("Left"));
        });
        auto* zoom = new QHBoxLayout;
        zoom->addWidget(zoomIn_);
        zoom->addWidget(zoomOut_);
        zoom->addStretch();
        auto* layout = new QFormLayout(page);
        layout->addRow(Label(page, "Spin count:"), spinCountEdit_);
        layout->addRow(zoom);
        layout->addRow(Label(page, "Show position"), showPosition_);
    }

    // Preview.
    auto* preview = new QGroupBox(this);
    texts_.push_back([preview] { preview->setTitle(tr("Preview")); });
    preview->setObjectName("PreviewPanel");
    speedButton1_ = new QToolButton(preview);
    speedButton1_->setObjectName("SpeedButton1");
    speedButton1_->setText(QString::fromUtf8("\u25B6"));
    Tip(speedButton1_, "Play");
    speedButton2_ = new QToolButton(preview);
    speedButton2_->setObjectName("SpeedButton2");
    speedButton2_->setText(QString::fromUtf8("\u25A0"));
    Tip(speedButton2_, "Stop");
    labelSize_ = new QLabel(preview);
    labelSize_->setObjectName("LabelSize");
    // The offsets range over plus or minus the default picture size.
    xEdit_ = NewSpin(preview, "XEdit", -kMaxDefaultWidth, kMaxDefaultWidth, 0);
    yEdit_ = NewSpin(preview, "YEdit", -kMaxDefaultHeight, kMaxDefaultHeight, 0);
    loopCheck_ = Text(NewCheck(preview, "LoopCheck", false), "Loop");
    // No parent: setWidget below gives it to previewArea_.
    previewImage_ = new QLabel;
    previewImage_->setObjectName("PreviewImage");
    previewImage_->setStyleSheet("background: black");
    previewArea_ = new QScrollArea(preview);
    previewArea_->setAlignment(Qt::AlignCenter);
    previewArea_->setWidget(previewImage_);
    previewArea_->setStyleSheet("QScrollArea { background: black }");
    {
        auto* controls = new QHBoxLayout;
        controls->addWidget(speedButton1_);
        controls->addWidget(speedButton2_);
        controls->addWidget(labelSize_);
        controls->addStretch();
        controls->addWidget(Label(preview, "X"));
        controls->addWidget(xEdit_);
        controls->addWidget(Label(preview, "Y"));
        controls->addWidget(yEdit_);
        controls->addWidget(loopCheck_);
        auto* layout = new QVBoxLayout(preview);
        layout->addLayout(controls);
        layout->addWidget(previewArea_, 1);
    }

    bitBtn1_ = Text(new QPushButton(this), "Create frames");
    bitBtn1_->setObjectName("BitBtn1");
    closeButton_ = Text(new QPushButton(this), "Close");
    closeButton_->setObjectName("CloseButton");

    auto* frames = new QHBoxLayout;
    frames->addWidget(Label(this, "Frames"));
    frames->addWidget(frameEdit_);
    frames->addWidget(fitSizeCheck_);
    frames->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(pageItems_, 3);
    left->addLayout(frames);
    left->addWidget(pageControl_, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(closeButton_);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);

    timer_ = new QTimer(this);
    // One preview frame per 200 ms tick, that is five frames a second.
    timer_->setInterval(200);

    // Colour pickers: palette lists, or swatches in true colour.
    const bool trueColour = TrueColour();
    for (QComboBox* combo :
         {textColorCombo_, backColorCombo_, logoBackColorCombo_, scannerBeamColorCombo_, typingCaretColorCombo_}) {
        combo->setVisible(!trueColour);
        if (!trueColour) FillPaletteCombo(*combo, paletteColours_);
    }
    for (TColourSwatch* swatch :
         {textColorShape_, backColorShape_, logoBackColorShape_, scannerBeamColorShape_, typingCaretColorShape_})
        swatch->setVisible(trueColour);
    // The second palette entry, or the first when the palette holds only one, is the default text,
    // beam and caret colour; index 0 is the default background.
    const int second = paletteColours_.size() > 1 ? 1 : 0;
    if (!trueColour) {
        backColorCombo_->setCurrentIndex(0);
        logoBackColorCombo_->setCurrentIndex(0);
        textColorCombo_->setCurrentIndex(second);
        scannerBeamColorCombo_->setCurrentIndex(second);
        typingCaretColorCombo_->setCurrentIndex(second);
        defaultTextColour_ = paletteColours_[static_cast<size_t>(second)];
    } else {
        // White text on the black background (black text would vanish
        // into it: the background colour is made transparent), white beam
        // and caret.
        defaultTextColour_ = 0xFFFFFF;
        scannerBeamColorShape_->SetColour(0xFFFFFF);
        typingCaretColorShape_->SetColour(0xFFFFFF);
    }
    textColorShape_->SetColour(defaultTextColour_);
    // In true colour, changing the text swatch recolours the editor's selection.
    textColorShape_->changed = [this](TColor colour) { ColourSelectedText(colour); };
    // Sets the colour used for typing, then selects all five characters of TEXT1 and colours them,
    // so the starting text carries an explicit foreground.
    textEdit_->setTextColor(WindowsColour(defaultTextColour_));
    textEdit_->setPlainText("TEXT1");
    {
        QTextCursor cursor = textEdit_->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        textEdit_->setTextCursor(cursor);
        ColourSelectedText(defaultTextColour_);
    }

    // Applies every deferred text for the first time; later runs come from changeEvent.
    RetranslateUi();
    ShowTextBackground();
    backColorShape_->changed = [this](TColor) { ShowTextBackground(); };
    // activated fires only on user choices, not on the setCurrentIndex calls above, so
    // ShowTextBackground was called once directly.
    winkit::Connect(backColorCombo_, qOverload<int>(&QComboBox::activated), this, [this] { ShowTextBackground(); });

    // A palette pick recolours the selected text.
    winkit::Connect(textColorCombo_, qOverload<int>(&QComboBox::activated), this, [this](int i) { TextColorComboChange(i); });
    winkit::Connect(speedButton3_, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    winkit::Connect(speedButton4_, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    winkit::Connect(speedButton1_, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    winkit::Connect(speedButton2_, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    winkit::Connect(xEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { XEditChange(v); });
    winkit::Connect(yEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { YEditChange(v); });
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Close rejects the dialog; done then stops playback.
    winkit::Connect(closeButton_, &QPushButton::clicked, this, [this] { reject(); });
    winkit::Connect(timer_, &QTimer::timeout, this, [this] { TimerTimer(); });
}

TTextAnimateForm::~TTextAnimateForm() = default;

void TTextAnimateForm::RetranslateUi() {
    for (const auto& apply : texts_) apply();
}

void TTextAnimateForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TTextAnimateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The timer runs only while the dialog is shown, and TimerTimer also waits for playing_.
    timer_->start();
}

void TTextAnimateForm::hideEvent(QHideEvent* event) {
    timer_->stop();
    QDialog::hideEvent(event);
}

void TTextAnimateForm::done(int result) {
    // Any close, accepted or rejected, ends playback.
    playing_ = false;
    QDialog::done(result);
}

void TTextAnimateForm::SizePreview(const TBitmap32& picture) {
    // The preview restarts as opaque black at the picture's size; the label shows height, then
    // width, for example 32X64 for a picture 64 wide and 32 tall.
    previewPicture_.SetSize(picture.Width(), picture.Height());
    previewPicture_.Clear(kOpaqueBlack);
    previewImage_->setFixedSize(std::max(picture.Width(), 1) * kPreviewScale,
                                std::max(picture.Height(), 1) * kPreviewScale);
    labelSize_->setText(QString("%1X%2").arg(picture.Height()).arg(picture.Width()));
    ShowPreviewPicture();
}

void TTextAnimateForm::ShowPreviewPicture() { previewImage_->setPixmap(ScaledPixmap(previewPicture_, kPreviewScale)); }

void TTextAnimateForm::PrepareForFrame(const TBitmap32& picture) {
    // background_ is the picture that every composed frame copies.
    background_ = picture;
    // Restores the last offsets into the spin boxes; their change signals store the same values
    // back.
    xEdit_->setValue(offsetX_);
    yEdit_->setValue(offsetY_);
    SizePreview(picture);
    // The preview shown whole as far as the screen allows.
    const QSize wanted = previewImage_->size() + QSize(4, 4);
    QSize limit(1200, 800);
    // The limit is three quarters of the available screen, or 1200 x 800 without a screen. The
    // preview area may take up to half the limit's width and all of its height, or less for a
    // smaller preview: a 64 x 32 picture wants 132 x 68.
    if (const QScreen* screen = this->screen()) limit = screen->availableGeometry().size() * 3 / 4;
    previewArea_->setMinimumSize(std::min(wanted.width(), limit.width() / 2), std::min(wanted.height(), limit.height()));
    adjustSize();
    // The dialog is then centred on the screen.
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void TTextAnimateForm::ShowForFrame(const TBitmap32& picture) {
    // Blocks until the dialog closes.
    PrepareForFrame(picture);
    RunModal(*this);
}

void TTextAnimateForm::SetLogo(const TBitmap32& picture) {
    // logo_ keeps the picture for BuildAnimator, and the label shows it at double scale.
    logo_ = picture;
    imageLogo_->setFixedSize(std::max(picture.Width(), 1) * kPreviewScale,
                             std::max(picture.Height(), 1) * kPreviewScale);
    imageLogo_->setPixmap(ScaledPixmap(picture, kPreviewScale));
    // A logo too large for the screen is scrolled: the dialog's buttons
    // stay on the screen.
    QSize limit(600, 300);
    if (const QScreen* screen = this->screen()) limit = screen->availableGeometry().size() * 3 / 8;
    const QSize wanted = imageLogo_->size();
    // A scroll bar's thickness is added on the side that needs it: the vertical bar's width when
    // the logo is taller than the limit, and the horizontal bar's height when it is wider.
    const QSize bars(wanted.height() > limit.height() ? logoArea_->verticalScrollBar()->sizeHint().width() : 0,
                     wanted.width() > limit.width() ? logoArea_->horizontalScrollBar()->sizeHint().height() : 0);
    // The area is at most the limit of three eighths of the screen (600 x 300 without a screen),
    // but the limit never drops below the 128 x 128 default area.
    logoArea_->setFixedSize((wanted + bars).boundedTo(limit.expandedTo(QSize(64, 64) * kPreviewScale)));
    adjustSize();
    KeepWithinWorkArea(*this);
}

// QTextEdit applies the merged format to the selection if there is one, and otherwise to the
// format used for typing.
void TTextAnimateForm::ColourSelectedText(TColor colour) {
    QTextCharFormat format;
    format.setForeground(WindowsColour(colour));
    textEdit_->mergeCurrentCharFormat(format);
}

void TTextAnimateForm::ShowTextBackground() {
    QPalette palette = textEdit_->palette();
    // QColor::fromRgb ignores the alpha byte of the 32-bit colour, so its alpha does not matter
    // here.
    palette.setColor(QPalette::Base, QColor::fromRgb(PickedColour(backColorCombo_, backColorShape_)));
    textEdit_->setPalette(palette);
}

void TTextAnimateForm::TextColorComboChange(int index) {
    // Indexes outside the palette, including -1 for no selection, are ignored.
    if (index < 0 || static_cast<size_t>(index) >= paletteColours_.size()) return;
    ColourSelectedText(paletteColours_[static_cast<size_t>(index)]);
}

void TTextAnimateForm::XEditChange(int value) { offsetX_ = value; }
void TTextAnimateForm::YEditChange(int value) { offsetY_ = value; }

void TTextAnimateForm::SpeedButton3Click() {
    QFontDialog dialog(font_, this);
    dialog.setObjectName("FontDialog");
    // The chosen font is kept only if the dialog is accepted.
    if (RunModal(dialog) == QDialog::Accepted) font_ = dialog.selectedFont();
}

TLogoSelectForm* TTextAnimateForm::LogoSelectForm() {
    // Created once, on first use, and parented to this dialog.
    if (logoSelectForm_ == nullptr) logoSelectForm_ = new TLogoSelectForm(this);
    return logoSelectForm_;
}

void TTextAnimateForm::SpeedButton4Click() {
    // A chooseLogo hook, when set, replaces the logo select form; a false result leaves the logo
    // unchanged.
    if (chooseLogo) {
        TBitmap32 picture;
        if (chooseLogo(picture)) SetLogo(picture);
        return;
    }
    TLogoSelectForm* picker = LogoSelectForm();
    // Cancelling, or ending with no selected bitmap, keeps the current logo.
    if (!picker->Execute()) return;
    if (const TBitmap32* picture = picker->SelectedBitmap()) SetLogo(*picture);
}

// Turns the editor's document into SetText's escape format: an escape is written only where the
// colour changes, blocks and line separators become CR LF, and '&' is doubled.
QString TTextAnimateForm::BuildEscapedText() const {
    QString out;
    // This start value makes the first character emit an escape unless its colour is 0x010101.
    TColor previous = 0x010101;
    const auto escape = [&](TColor colour) {
        if (colour == previous) return;
        previous = colour;
        if (TrueColour()) {
            // Writes blue first, then green, then red, the order EscapeColour reads them in; white
            // text "Hi" gives "&255255255Hi".
            out += QString::asprintf("&%03u%03u%03u", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
            return;
        }
        const auto found = std::find(paletteColours_.begin(), paletteColours_.end(), colour);
        // A colour not found in the palette writes no escape, so such characters take the colour
        // of the previous escape; previous is still updated.
        if (found != paletteColours_.end())
            out += QString::asprintf("&%09d", static_cast<int>(found - paletteColours_.begin()));
    };
    const QTextDocument* document = textEdit_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) out += QString("\r\n");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QBrush brush = fragment.charFormat().foreground();
            // A fragment without a foreground brush uses defaultTextColour_.
            const TColor colour = brush.style() == Qt::NoBrush ? defaultTextColour_ : FromQColor(brush.color());
            for (const QChar c : fragment.text()) {
                escape(colour);
                if (c == QChar::LineSeparator)
                    out += QString("\r\n");
                else if (c == QLatin1Char('&'))
                    out += QString("&&");
                else
                    out += c;
            }
        }
    }
    return out;
}

uint32_t TTextAnimateForm::PickedColour(const QComboBox* combo, const TColourSwatch* swatch) const {
    // True colour reads the swatch; otherwise a combo index outside palette32_ gives the first
    // palette colour, or 0 when there is no palette.
    if (TrueColour()) return Color32(swatch->Colour());
    const int index = combo->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= palette32_.size()) return palette32_.empty() ? 0 : palette32_[0];
    return palette32_[static_cast<size_t>(index)];
}

void TTextAnimateForm::BuildAnimator() {
    animator_.reset();
    // The effect comes from the current page's object name; any name not listed, Laser among them,
    // makes a LaserTextAnim.
    const QString caption = pageControl_->currentWidget()->objectName();
    if (caption == "Nervous") {
        auto anim = std::make_unique<NervousTextAnim>();
        anim->Range = nervousRangeEdit_->value();
        animator_ = std::move(anim);
    } else if (caption == "Wave") {
        auto anim = std::make_unique<WaveTextAnim>();
        anim->BeamWidth = waveBeamWidthEdit_->value();
        if (TrueColour()) {
            // True colour waves use DefaultHeight ramp colours; palette waves use every palette
            // colour except the index chosen for the text background.
            const int n = GraphicData().DefaultHeight;
            for (int i = 0; i < n; ++i) anim->WaveColors.push_back(Color32(RampColour(i, n)));
        } else {
            const int back = backColorCombo_->currentIndex();
            for (size_t i = 0; i < palette32_.size(); ++i)
                if (static_cast<int>(i) != back) anim->WaveColors.push_back(palette32_[i]);
        }
        animator_ = std::move(anim);
    } else if (caption == "Scanner") {
        auto anim = std::make_unique<ScannerTextAnim>();
        anim->BeamWidth = scannerBeamWidthEdit_->value();
        anim->BeamColor = PickedColour(scannerBeamColorCombo_, scannerBeamColorShape_);
        animator_ = std::move(anim);
    } else if (caption == "Typing") {
        auto anim = std::make_unique<TypingTextAnim>();
        anim->CaretColor = PickedColour(typingCaretColorCombo_, typingCaretColorShape_);
        animator_ = std::move(anim);
    } else if (caption == "Ripple") {
        auto anim = std::make_unique<RippleTextAnim>();
        anim->Period = ripplePeriodEdit_->value();
        anim->Vertical = rippleVertical_->isChecked();
        anim->Horizontal = rippleHorizontal_->isChecked();
        animator_ = std::move(anim);
    } else if (caption == "SineMove") {
        auto anim = std::make_unique<SineMoveTextAnim>();
        anim->Period = sineMovePeriodEdit_->value();
        anim->TravelIn = travelIn_->isChecked();
        anim->TravelOut = travelOut_->isChecked();
        animator_ = std::move(anim);
    } else if (caption == "SpinZoom") {
        auto anim = std::make_unique<SpinZoomTextAnim>();
        anim->SpinCount = spinCountEdit_->value();
        anim->ZoomIn = zoomIn_->isChecked();
        anim->Alignment = showPosition_->currentIndex() == 1 ? 1 : 0;
        animator_ = std::move(anim);
    } else {
        animator_ = std::make_unique<LaserTextAnim>();
    }

    // Frame count, source and background are all set before CreateFrames; the text page is index
    // 0.
    animator_->FrameCount = frameEdit_->value();
    uint32_t background = 0;
    if (pageItems_->currentIndex() == 0) {
        animator_->TextFont = font_;
        // SetText parses at once with the effect's default TextColor, which matters only for
        // characters before the first escape.
        animator_->SetText(BuildEscapedText());
        background = PickedColour(backColorCombo_, backColorShape_);
        animator_->TextMode = true;
    } else {
        animator_->SetLogoBitmap(logo_);
        background = PickedColour(logoBackColorCombo_, logoBackColorShape_);
        animator_->TextMode = false;
    }
    animator_->SetBackColor(background);
    animator_->CreateFrames();
    // Shows the frame count the effect kept, which may be lower than asked, for example 4 for a
    // four-character text with Typing.
    frameEdit_->setValue(animator_->FrameCount);
    BuildPreviewFrames();
}

void TTextAnimateForm::BuildPreviewFrames() {
    previewFrames_.clear();
    if (!animator_) return;
    // Recomposed over background_ with the current fit and offset settings.
    previewFrames_ =
        ComposeOverBackground(background_, animator_->Frames, fitSizeCheck_->isChecked(), offsetX_, offsetY_);
}

bool TTextAnimateForm::SomethingToAnimate() const {
    // A text of blanks only animates nothing.
    return pageItems_->currentIndex() == 0 ? !textEdit_->toPlainText().trimmed().isEmpty() : !logo_.Empty();
}

void TTextAnimateForm::SpeedButton1Click() {
    if (!SomethingToAnimate()) return;
    BuildAnimator();
    if (previewFrames_.empty()) return;
    // Resets the preview to black at the background's size; the timer then shows frames from
    // position 0.
    SizePreview(background_);
    playPosition_ = 0;
    playing_ = true;
}

void TTextAnimateForm::SpeedButton2Click() { playing_ = false; }

void TTextAnimateForm::TimerTimer() {
    if (!isVisible() || !playing_) return;
    // Past the last frame, playback stops, or restarts at frame 0 when Loop is checked.
    if (playPosition_ >= static_cast<int>(previewFrames_.size())) {
        if (!loopCheck_->isChecked()) {
            playing_ = false;
            return;
        }
        playPosition_ = 0;
    }
    previewPicture_ = previewFrames_[static_cast<size_t>(playPosition_)];
    ShowPreviewPicture();
    ++playPosition_;
}

void TTextAnimateForm::BitBtn1Click() {
    // Without a text or a logo, or without frames, there is nothing to
    // insert: the dialog says so and stays open.
    if (!SomethingToAnimate()) {
        const QString said = pageItems_->currentIndex() == 0 ? tr("Type the text to animate first.")
                                                             : tr("Choose the logo to animate first.");
        ReportMessage(said.toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    BuildAnimator();
    if (previewFrames_.empty()) {
        ReportMessage(tr("There are no frames to create.").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // Each frame goes in right after the current frame and becomes current, so the frames keep
    // their order; insertion stops at kMaxFrames with a message.
    auto insert = [this] {
        TGraphicData& data = GraphicData();
        if (!data.Images) return false;
        ZolImageList& images = *data.Images;
        bool inserted = false;
        for (const TBitmap32& picture : previewFrames_) {
            if (images.Count() >= kMaxFrames) {
                ReportMessage(tr("Too many Logos...").toStdString(), "ERROR", TReportIcon::Error);
                break;
            }
            auto frame = std::make_unique<ZolImage>(picture);
            frame->SetName(images.NextFreeName());
            // Clamped so the position is valid for an empty list or an out-of-range current index.
            const int at = std::clamp(data.CurrentFrameIndex + 1, 0, images.Count());
            const int index = images.Insert(at, frame.get());
            // A negative index stops insertion while the unique_ptr still owns and frees the
            // frame; after a successful Insert the list holds it, and release gives up ownership.
            if (index < 0) break;
            frame.release();
            inserted = true;
            data.CurrentFrameIndex = index;
        }
        return inserted;
    };
    // A changeDocument hook, when set, runs the insertion itself; otherwise it runs directly.
    if (changeDocument)
        changeDocument(insert);
    else
        insert();
    // framesInserted is called and the dialog accepted even when nothing was inserted.
    if (framesInserted) framesInserted();
    accept();
}

}  // namespace gm
