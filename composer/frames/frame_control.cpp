/*
 * Implements the widget that shows and edits one frame of the frame strip: a row of tools across
 * the top, split buttons and a function box on the left, and the frame's magnified picture in the
 * drawing area. The picture is rebuilt at sign resolution on each paint according to the frame's
 * kind — back logo, background text, graphic items, a caption for animation and call frames, or
 * the text lines rendered group by group — and then magnified. Keys, mouse drags and tool clicks
 * act on the shared editor state and the host's editor; each change runs inside the host's Change
 * call and reports itself through FrameChanged. Services the control does not own (back-logo
 * chooser, previewer, logo drop handler, property shower, back-logo timer switch, caret follower)
 * are set once as static callbacks shared by every control, and each use checks that one is set.
 */
#include "composer/frames/frame_control.h"
#include "winkit/guarded_application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QStyle>
#include <QToolButton>

#include "base/file_util.h"
#include "base/report.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/frames/line_renderer.h"
#include "composer/settings/reconst.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/undo_manager.h"
#include "model/animation.h"
#include "model/frame.h"
#include "model/jbitmap.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/sub_files.h"
#include "winkit/guarded_connect.h"

namespace {

// TColor keeps red in its low byte, then green, then blue: 0x0000FF becomes pure red and 0xFF0000
// pure blue.
QColor WinQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// No focus policy, so clicking a tool leaves the keyboard focus on the frame.
QToolButton* ToolButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

// A function-local static: one chooser for all controls, created on first use; the other callbacks
// below are held the same way.
EFrameControl::TBackLogoChooser& BackLogoChooser() {
    static EFrameControl::TBackLogoChooser chooser;
    return chooser;
}

}  // namespace

void EFrameControl::SetBackLogoChooser(TBackLogoChooser chooser) { BackLogoChooser() = std::move(chooser); }

EFrameControl::TFramePreviewer& FramePreviewer() {
    static EFrameControl::TFramePreviewer previewer;
    return previewer;
}

void EFrameControl::SetFramePreviewer(TFramePreviewer previewer) { FramePreviewer() = std::move(previewer); }

EFrameControl::TLogoDropHandler& LogoDropHandler() {
    static EFrameControl::TLogoDropHandler handler;
    return handler;
}

void EFrameControl::SetLogoDropHandler(TLogoDropHandler handler) { LogoDropHandler() = std::move(handler); }

EFrameControl::TPropertyShower& PropertyShower() {
    static EFrameControl::TPropertyShower shower;
    return shower;
}

void EFrameControl::SetPropertyShower(TPropertyShower shower) { PropertyShower() = std::move(shower); }

EFrameControl::TBackLogoTimerSwitch& BackLogoTimerSwitch() {
    static EFrameControl::TBackLogoTimerSwitch timerSwitch;
    return timerSwitch;
}

void EFrameControl::SetBackLogoTimerSwitch(TBackLogoTimerSwitch timerSwitch) {
    BackLogoTimerSwitch() = std::move(timerSwitch);
}

EFrameControl::TCaretFollower& CaretFollower() {
    static EFrameControl::TCaretFollower follower;
    return follower;
}

void EFrameControl::SetCaretFollower(TCaretFollower follower) { CaretFollower() = std::move(follower); }

void EFrameControl::CaretMoved() {
    // Only the current frame reports caret moves, and only when a follower has been set.
    if (IsCurrent() && CaretFollower()) CaretFollower()();
}

namespace {

// The local file of a drag that comes from the media browser's list, else "".
std::string MediaBrowserFile(const QDropEvent* event) {
    // Only drags whose source widget lies in a window named kMediaBrowserName count; every other
    // drag gives an empty name and is refused.
    const auto* source = qobject_cast<const QWidget*>(event->source());
    if (source == nullptr || source->window()->objectName() != EFrameControl::kMediaBrowserName) return {};
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
    // Only the first URL is used; a URL that is not a local file gives an empty path, which the
    // callers treat as no file.
    return data->urls().front().toLocalFile().toStdString();
}

}  // namespace

void EFrameControl::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only over a control that has a frame; otherwise it shows as refused.
    if (frame_ != nullptr && !MediaBrowserFile(event).empty()) event->acceptProposedAction();
}

void EFrameControl::dragMoveEvent(QDragMoveEvent* event) {
    if (frame_ != nullptr && !MediaBrowserFile(event).empty()) event->acceptProposedAction();
}

void EFrameControl::dropEvent(QDropEvent* event) {
    const std::string file = MediaBrowserFile(event);
    if (frame_ == nullptr || file.empty() || !LogoDropHandler()) return;
    event->acceptProposedAction();
    bool taken = false;
    // The handler runs inside Change so the insertion is one step, and FrameChanged is reported
    // only when the handler took the file.
    host_.Change([&] {
        taken = LogoDropHandler()(frame_, file);
        if (taken) host_.FrameChanged(this);
    });
    if (!taken) return;
    // The new pictures play from the first one, as after a back-logo choice.
    paintCounter_ = 0;
    RefreshTools();
    update();
}

EFrameControl::EFrameControl(TFrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName("EFrame");
    setFocusPolicy(Qt::StrongFocus);
    // Clearing the attribute tells Qt that the widget does not paint every pixel itself, so its
    // background is drawn before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAcceptDrops(true);
    aButton_ = ToolButton(this, "AButton");
    aButton_->setCheckable(true);
    aButton_->setText("A");
    bButton_ = ToolButton(this, "BButton");
    bButton_->setCheckable(true);
    bButton_->setText("B");
    winkit::Connect(aButton_, &QToolButton::clicked, this, [this] { AButtonClick(); });
    winkit::Connect(bButton_, &QToolButton::clicked, this, [this] { BButtonClick(); });
    previewButton_ = ToolButton(this, "PreviewButton");
    // It plays the frame and changes nothing (the change road's rule).
    previewButton_->setProperty("notAnEdit", true);
    previewButton_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    winkit::Connect(previewButton_, &QToolButton::clicked, this, [this] {
        if (frame_ != nullptr && FramePreviewer()) FramePreviewer()(this);
    });
    bkButton_ = ToolButton(this, "BKButton");
    bkButton_->setText("BK");
    winkit::Connect(bkButton_, &QToolButton::clicked, this, [this] { BKButtonClick(); });
    pButton_ = ToolButton(this, "PButton");
    pButton_->setText("P");
    winkit::Connect(pButton_, &QToolButton::clicked, this, [this] { PButtonClick(); });
    // These first texts stand only until RefreshTools sets the frame's values.
    speedLabel_ = new QLabel("30", this);
    speedLabel_->setObjectName("SpeedLabel");
    speedLabel_->setAlignment(Qt::AlignCenter);
    speedUpDown_ = new QSpinBox(this);
    speedUpDown_->setObjectName("SpeedUpDown");
    // The spin box holds a position from 0 to 19, which SpeedAtPosition turns into the frame's
    // logo speed and PositionOfSpeed turns back.
    speedUpDown_->setRange(0, 19);
    speedUpDown_->setFocusPolicy(Qt::NoFocus);
    winkit::Connect(speedUpDown_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int p) { SpeedChanged(p); });
    positionList_ = new QComboBox(this);
    positionList_->setObjectName("PositionList");
    positionList_->setFocusPolicy(Qt::NoFocus);
    // Six empty entries whose texts RetranslateUi fills in; the chosen index is stored as the
    // frame's logo position.
    for (int i = 0; i < 6; ++i) positionList_->addItem(QString());
    winkit::Connect(positionList_, qOverload<int>(&QComboBox::activated), this, [this](int i) { PositionChanged(i); });
    // The back logo holds still while the list is down.
    positionList_->view()->window()->installEventFilter(this);
    numberLabel_ = new QLabel("X", this);
    numberLabel_->setObjectName("FrameNumberLabel");
    caretTimer_ = new QTimer(this);
    // Drives autoscroll while a drag is held outside the area: every 330 ms the caret steps left
    // or right, and only on the visible current frame.
    caretTimer_->setInterval(330);
    winkit::Connect(caretTimer_, &QTimer::timeout, this, [this] {
        if (!isVisible() || !IsCurrent()) return;
        if (autoscroll_ < 0) host_.Editor().Left();
        if (autoscroll_ > 0) host_.Editor().Right();
        if (autoscroll_ != 0) update();
    });
    allSplits_ = ToolButton(this, "AllSplits");
    allSplits_->setCheckable(true);
    winkit::Connect(allSplits_, &QToolButton::toggled, this, [this](bool on) { AllSplitsToggled(on); });
    funBox_ = new EFunBox(*this);
    RetranslateUi();
}

void EFrameControl::RetranslateUi() {
    aButton_->setToolTip(LoadResString(sAFrame));
    bButton_->setToolTip(LoadResString(sBFrame));
    previewButton_->setToolTip(LoadResString(sPreviewFrame));
    bkButton_->setToolTip(LoadResString(sSelectBackLogo));
    pButton_->setToolTip(LoadResString(sBFrameHint));
    speedLabel_->setToolTip(LoadResString(sLogoFramesPerSec));
    speedUpDown_->setToolTip(LoadResString(sLogoFramesPerSec));
    positionList_->setToolTip(LoadResString(sLogoPosition));
    numberLabel_->setToolTip(LoadResString(sFrameNumber));
    // The order of these entries matches the stored logo position: 0 left, 1 centre, 2 right, 3
    // top, 4 bottom, 5 stretch.
    const TResourceString* entries[] = {&sLeftJustify, &sCenter, &sRightJustify, &sTop, &sBottom, &sStretch};
    for (int i = 0; i < 6; ++i) positionList_->setItemText(i, LoadResString(*entries[i]));
    allSplits_->setToolTip(tr("Split all lines"));
    funBox_->update();
}

void EFrameControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(event);
}

void EFrameControl::SetFrame(EFrame* frame, int index) {
    frame_ = frame;
    index_ = index;
    // The label counts from 1: index 0 shows 1.
    numberLabel_->setText(QString::number(index + 1));
    RefreshTools();
    update();
}

// A control without a frame is never current.
bool EFrameControl::IsCurrent() const { return frame_ != nullptr && EditorState().CurrentFrame() == frame_; }

QRect EFrameControl::DrawingArea() const {
    const TProgramData& data = ProgramData();
    // The area starts after the function box and a gap 16 LEDs wide at the current scale, where
    // the split buttons sit, and below the tool row; its size is the sign's size times the scale,
    // so a 96 by 16 sign at scale 4 is 384 by 64 pixels.
    return QRect(kFunctionBoxWidth + 16 * host_.PixelScaleX(), kToolHeight, data.SignWidth * host_.PixelScaleX(),
                 data.SignHeight() * host_.PixelScaleY());
}

void EFrameControl::SetFrameSize() {
    const TProgramData& data = ProgramData();
    const QRect area = DrawingArea();
    // The widget ends exactly at the area's bottom-right corner, with no margin.
    setFixedSize(area.right() + 1, area.bottom() + 1);
    const int boundaries = std::max(0, data.SignLines - 1);
    // Split buttons are only ever added; buttons beyond a smaller sign's boundaries are hidden
    // below rather than removed.
    while (static_cast<int>(splitButtons_.size()) < boundaries) {
        const int b = static_cast<int>(splitButtons_.size());
        QToolButton* button = ToolButton(this, "SplitButton");
        button->setCheckable(true);
        // The boundary is captured by value, so each button reports its own.
        winkit::Connect(button, &QToolButton::toggled, this, [this, b](bool on) { SplitToggled(b, on); });
        splitButtons_.push_back(button);
    }
    const int rowPixels = data.RowHeight * host_.PixelScaleY();
    // The button size follows the row height but stays within 10 to 16 pixels: a row of 8 at scale
    // 1 gives 10, at scale 3 (24 pixels) gives 16.
    const int buttonSize = std::min(16, std::max(10, rowPixels));
    for (size_t b = 0; b < splitButtons_.size(); ++b) {
        QToolButton* button = splitButtons_[b];
        button->setVisible(static_cast<int>(b) < boundaries);
        button->setText(QString::number(b + 1));
        // Boundary b lies between grid lines b + 1 and b: counted from the top
        // at row (lines - 1 - b) x row height.
        const int y = kToolHeight + (data.SignLines - 1 - static_cast<int>(b)) * rowPixels - buttonSize / 2;
        button->setGeometry(kFunctionBoxWidth + 1, y, buttonSize, buttonSize);
    }
    allSplits_->setGeometry(kFunctionBoxWidth + 1, kToolHeight - 1 - 12, 14, 12);
    allSplits_->setVisible(boundaries > 0);
    int x = area.left();
    // Tools are laid out left to right from the area's left edge, 2 pixels apart, each kToolHeight
    // - 2 high.
    auto place = [&x](QWidget* w, int width) {
        w->setGeometry(x, 0, width, kToolHeight - 2);
        x += width + 2;
    };
    place(aButton_, 20);
    place(bButton_, 20);
    place(previewButton_, 20);
    place(bkButton_, 24);
    place(speedLabel_, 34);
    place(speedUpDown_, 40);
    place(positionList_, 96);
    place(pButton_, 20);
    place(numberLabel_, 40);
    funBox_->SetLineCount(data.SignLines);
    funBox_->move(0, kToolHeight);
    RefreshTools();
}

void EFrameControl::SyncGraphicEditor() {
    // The overlay editor exists only while the frame is a graphic frame with an item list; in
    // every other case it is deleted.
    const bool graphic = frame_ != nullptr && frame_->type == kFrameGraphic && frame_->items != nullptr;
    if (!graphic) {
        delete graphicEditor_;
        graphicEditor_ = nullptr;
        return;
    }
    if (graphicEditor_ == nullptr) graphicEditor_ = new TGraphicFrameEditor(*this);
    graphicEditor_->setGeometry(DrawingArea());
    // The overlay is pointed at the frame's item list again only when the list has changed, and
    // its geometry follows the drawing area.
    if (graphicEditor_->ItemList() != frame_->items.get()) graphicEditor_->SetItemList(frame_->items.get());
    graphicEditor_->show();
}

void EFrameControl::FrameRecordRead() {
    // The overlay is dropped even for a graphic frame, so that RefreshTools creates a new one on
    // the frame's item list as it now is.
    delete graphicEditor_;
    graphicEditor_ = nullptr;
    RefreshTools();
}

void EFrameControl::RefreshTools() {
    SyncGraphicEditor();
    if (frame_ == nullptr) return;
    // While this is set, the toggled and valueChanged handlers ignore the values set below, so a
    // refresh never counts as an edit.
    refreshing_ = true;
    const bool text = frame_->type != kFrameBackground;
    const bool kinds = frame_->type == kFrameText || frame_->type == kFrameFixed ||
                       frame_->type == kFrameFixedEnd || frame_->type == kFrameBackground;
    // A is checked for text, fixed and fixed-end frames and B for background frames; a call,
    // animation or graphic frame checks neither.
    aButton_->setChecked(text && kinds);
    bButton_->setChecked(!text);
    // Call and animation frames show their caption only: no split, function
    // or back-logo controls and no B; a call frame keeps A, which asks
    // before it makes the frame a text frame again.
    const bool animation = frame_->type == kFrameAnimation;
    const bool placeholder = animation || frame_->type == kFrameCall;
    aButton_->setVisible(!animation);
    bButton_->setVisible(!placeholder);
    pButton_->setVisible(!animation);
    const bool backLogo = frame_->backLogoControlsVisible && !placeholder;
    for (QWidget* control : std::initializer_list<QWidget*>{bkButton_, speedLabel_, speedUpDown_, positionList_})
        control->setVisible(backLogo);
    funBox_->setVisible(!placeholder);
    // Setting the spin box fires SpeedChanged, which returns at once because refreshing_ is set.
    speedUpDown_->setValue(PositionOfSpeed(frame_->logoSpeed));
    speedLabel_->setText(QString::fromStdString(::SpeedLabel(frame_->logoSpeed)));
    // Positions beyond the list show as its last entry, stretch.
    positionList_->setCurrentIndex(frame_->logoPosition < 6 ? frame_->logoPosition : 5);
    const bool splits = frame_->splitControlsVisible && !placeholder && frame_->type != kFrameBackground &&
                        frame_->type != kFrameGraphic;
    const int boundaries = std::max(0, ProgramData().SignLines - 1);
    // Starts checked only when the sign has boundaries; any unsplit boundary clears it, and with
    // no boundaries it stays unchecked.
    bool all = boundaries > 0;
    for (size_t b = 0; b < splitButtons_.size(); ++b) {
        splitButtons_[b]->setVisible(splits && static_cast<int>(b) < boundaries);
        splitButtons_[b]->setChecked(frame_->IsSplit(static_cast<int>(b)));
        if (static_cast<int>(b) < boundaries && !frame_->IsSplit(static_cast<int>(b))) all = false;
    }
    allSplits_->setVisible(splits && boundaries > 0);
    allSplits_->setChecked(all);
    // Marks beyond the sign's boundaries are cleared, so a smaller sign shows no leftover marks.
    for (int j = 0; j < kFrameBoundaries; ++j) funBox_->splitMarks[static_cast<size_t>(j)] = j < boundaries && frame_->IsSplit(j);
    funBox_->update();
    refreshing_ = false;
}

QStringList EFrameControl::PlaceholderTexts() const {
    if (frame_ == nullptr || (frame_->type != kFrameCall && frame_->type != kFrameAnimation)) return {};
    // The first cell of the top line: the live grid's for the frame being
    // edited, else the frame's own text.
    const EWorkBuffer* grid = &EditorState().grid;
    // A frame that is not current is expanded into a local buffer, so the live grid stays
    // untouched.
    EWorkBuffer own;
    if (!IsCurrent()) {
        own.currentFrame = frame_;
        frame_->message.ToWorkBuffer(own);
        grid = &own;
    }
    const size_t top = static_cast<size_t>(grid->LineCount() - 1);
    ETextCell cell;
    // An empty top line leaves a default cell, whose bytes then give the sub-file or animation
    // looked up.
    if (grid->count[top] > 0) cell = grid->cells[top][0];
    const EMessageDocument& doc = MessageDocument();
    if (frame_->type == kFrameCall) {
        const ESubFile* sub = doc.subFiles.Items(cell.color);
        // The colour byte names the sub-file and the font byte is the loop count; a missing
        // sub-file shows an empty name.
        return {QStringLiteral("CALL: ") + QString::fromStdString(sub ? sub->name : std::string()),
                QString::asprintf("Loop: %d", cell.font)};
    }
    const ANIMA* animation = doc.animations.Items(cell.color);
    // An animation tagged external shows only its file name; any other shows ANIMATION with its
    // step total from the font byte.
    if (animation != nullptr && animation->tag == kAnimaExternalTag)
        return {QString::fromStdString(ExtractFileName(animation->fileName)), QString()};
    return {QStringLiteral("ANIMATION"), QString::asprintf("Total: %d", cell.font)};
}

QImage EFrameControl::FramePicture(int backLogoPicture) {
    const TProgramData& data = ProgramData();
    // The picture is at sign resolution, black, and at least 1 by 1 even for a sign of no size;
    // the back-logo number chooses which of its pictures is drawn.
    QImage picture(std::max(1, data.SignWidth), std::max(1, data.SignHeight()), QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (frame_ == nullptr) return picture;
    if (frame_->backLogo != kFrameNoBackLogo || frame_->type == kFrameBackground) {
        JBitmap back;
        back.SetSize(data.SignWidth, data.SignHeight());
        frame_->DrawBackLogo(back, backLogoPicture);
        // The copy stops at the smaller of the two sizes.
        for (int y = 0; y < back.Height() && y < picture.height(); ++y)
            for (int x = 0; x < back.Width() && x < picture.width(); ++x)
                picture.setPixel(x, y, WinQColor(back.GetPixel(x, y)).rgb());
    }
    QPainter painter(&picture);
    // A background frame's text is drawn over its back logo; key-coloured pixels are transparent
    // and leave the logo showing.
    if (frame_->type == kFrameBackground && frame_->background) {
        TBitmap text(data.SignWidth, data.SignHeight());
        text.Fill(kKeyColor);
        frame_->background->RenderTextToBitmap(text);
        for (int y = 0; y < text.Height(); ++y)
            for (int x = 0; x < text.Width(); ++x)
                if (text.GetPixel(x, y) != kKeyColor) picture.setPixel(x, y, WinQColor(text.GetPixel(x, y)).rgb());
        return picture;
    }
    if (frame_->type == kFrameGraphic && frame_->items) {
        TBitmap32 items(data.SignWidth, data.SignHeight());
        DrawGraphicItems(items, *frame_->items);
        for (int y = 0; y < items.Height(); ++y)
            for (int x = 0; x < items.Width(); ++x) picture.setPixel(x, y, items.Pixel(x, y) | 0xFF000000u);
        return picture;
    }
    // A graphic frame reaches this caption only when it has no item list, and then shows GRAPHIC.
    if (frame_->type == kFrameAnimation || frame_->type == kFrameCall || frame_->type == kFrameGraphic) {
        painter.setPen(Qt::yellow);
        QFont font = painter.font();
        font.setPixelSize(frame_->type == kFrameCall ? 10 : 8);
        painter.setFont(font);
        const QStringList texts =
            frame_->type == kFrameGraphic ? QStringList{QStringLiteral("GRAPHIC"), QString()} : PlaceholderTexts();
        painter.drawText(picture.rect(), Qt::AlignHCenter | Qt::AlignTop, texts.value(0));
        // The second text goes one line spacing lower and is left-aligned; an empty second text is
        // skipped.
        if (!texts.value(1).isEmpty()) {
            const int lineHeight = QFontMetrics(font).lineSpacing();
            painter.drawText(picture.rect().adjusted(0, lineHeight, 0, 0), Qt::AlignLeft | Qt::AlignTop, texts.value(1));
        }
        return picture;
    }
    // Text frames: the current frame's text is in the live grid; any other
    // frame is expanded into a grid of its own.
    EWorkBuffer* grid = &EditorState().grid;
    EWorkBuffer own;
    if (!IsCurrent()) {
        own.currentFrame = frame_;
        frame_->message.ToWorkBuffer(own);
        grid = &own;
    }
    TFrameEditor& editor = host_.Editor();
    int rowOffset = 0;
    TBitmap line;
    for (int l = data.SignLines - 1; l >= 0; --l) {
        const bool bottom = l == 0 || frame_->IsSplit(l - 1);
        if (!bottom) continue;
        int top = l;
        while (top + 1 < data.SignLines && !frame_->IsSplit(top)) ++top;
        const int height = (top - l + 1) * data.RowHeight;
        (void)editor;
        // The group is rendered from its bottom line's text, which is the text a joined group
        // shows.
        host_.Renderer().Render(*grid, l, data.SignWidth, height, line);
        for (int y = 0; y < line.Height(); ++y)
            for (int x = 0; x < line.Width(); ++x) {
                const TColor c = line.GetPixel(x, y);
                // Key-coloured pixels are transparent, so a back logo drawn earlier shows through
                // between the letters.
                if (c != kKeyColor) picture.setPixel(x, rowOffset + y, WinQColor(c).rgb());
            }
        rowOffset += height;
    }
    return picture;
}

QImage MagnifyFramePicture(const QImage& picture, int sx, int sy) {
    // QImage::scaled defaults to ignoring the aspect ratio without smoothing, so each LED becomes
    // a sharp block of sx by sy pixels; below scale 4 in both directions nothing more is drawn.
    QImage big = picture.scaled(picture.width() * sx, picture.height() * sy);
    if (sx < 4 && sy < 4) return big;
    QPainter painter(&big);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (sx >= 8) painter.setRenderHint(QPainter::Antialiasing);
    // Black marks of 2*(scale/4) pixels sit centred on every LED corner to separate the LEDs:
    // squares below scale 8, antialiased circles from 8 on, so scale 8 gives 4-pixel circles. The
    // loops run one past the width and height, so the right and bottom edges get marks too.
    const int hx = sx / 4;
    const int hy = sy / 4;
    for (int y = 0; y <= picture.height(); ++y)
        for (int x = 0; x <= picture.width(); ++x) {
            const QRect r(x * sx - hx, y * sy - hy, 2 * hx, 2 * hy);
            if (sx >= 8)
                painter.drawEllipse(r);
            else
                painter.drawRect(r);
        }
    return big;
}

QImage EFrameControl::MagnifiedPicture() {
    return MagnifyFramePicture(FramePicture(paintCounter_), host_.PixelScaleX(), host_.PixelScaleY());
}

void EFrameControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A frame that is disabled or missing paints nothing of its own.
    if (frame_ == nullptr || !frame_->enabled) return;
    const QRect area = DrawingArea();
    painter.drawImage(area.topLeft(), MagnifiedPicture());
    FramePicturesChanged = true;
    // With a back logo, each paint advances the counter, so the next paint asks for the logo's
    // next picture.
    if (frame_->backLogo != kFrameNoBackLogo) ++paintCounter_;
    // The caret shows only on the focused current frame while the editor takes text; its height is
    // the group height times the vertical scale, 8 pixels when that is zero or less.
    if (hasFocus() && IsCurrent() && host_.Editor().TakesText()) {
        TFrameEditor& editor = host_.Editor();
        const int sx = host_.PixelScaleX();
        const int sy = host_.PixelScaleY();
        const int line = EditorState().grid.currentLine;
        int height = editor.GroupHeight(line) * sy;
        if (height <= 0) height = 8;
        const int x = area.left() + editor.CaretX() * sx;
        const int bottom = area.top() + editor.CaretBottom() * sy;
        painter.fillRect(QRect(x, bottom - height, 2, height), host_.CaretBlack() ? Qt::black : Qt::white);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        // A 1-pixel frame in the highlight colour around the area marks the focused frame.
        painter.drawRect(area.adjusted(-1, -1, 0, 0));
    }
}

// Returning false keeps Tab from moving the focus, so Tab reaches keyPressEvent like any other
// key.
bool EFrameControl::focusNextPrevChild(bool) { return false; }

void EFrameControl::keyPressEvent(QKeyEvent* event) {
    // The host's keys come first and end here when it takes them; a key on a frame that is not
    // current first makes it current.
    if (host_.HostKeyDown(event)) return;
    if (!IsCurrent()) host_.SelectFrameControl(this);
    // A key that changes the frame is one step; one that moves the caret
    // leaves no step and no mark.
    // A step whose undo file cannot be written is shown, as a command's is.
    winkit::RunShowingException([&] { host_.Change([&] { KeyDown(event); }); });
}

void EFrameControl::KeyDown(QKeyEvent* event) {
    // A graphic frame takes no text; Delete removes its selected item.
    if (frame_ != nullptr && frame_->type == kFrameGraphic) {
        // Only Delete acts, and only with an item selected; every other key is ignored on a
        // graphic frame.
        if (event->key() == Qt::Key_Delete && graphicEditor_ != nullptr && graphicEditor_->Selected() != nullptr) {
            graphicEditor_->RemoveSelected();
            host_.FrameChanged(this);
            update();
        }
        return;
    }
    TFrameEditor& editor = host_.Editor();
    // changed only repaints; edited also reports the frame as changed, so moving keys leave no
    // change behind.
    bool changed = false;
    bool edited = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // Return and Enter move down like the Down arrow.
        changed = editor.Down();
        break;
    case Qt::Key_Up:
        changed = editor.Up();
        break;
    case Qt::Key_End:
        // Shift held with End is passed on to the editor's End.
        changed = editor.End(event->modifiers() & Qt::ShiftModifier);
        break;
    case Qt::Key_Home:
        changed = editor.Home();
        break;
    case Qt::Key_Left:
        changed = editor.Left();
        break;
    case Qt::Key_Right:
        changed = editor.Right();
        break;
    case Qt::Key_Delete:
        changed = edited = editor.Delete();
        break;
    case Qt::Key_Backspace:
        changed = edited = editor.Backspace();
        break;
    default: {
        const QString text = event->text();
        // A single character from 28 to 127 without Ctrl or Alt is typed; anything else goes to
        // QWidget's default handling.
        if (text.size() == 1 && text[0].unicode() >= 28 && text[0].unicode() <= 127 &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A typed character takes the current attributes: nothing to follow.
            if (editor.TypeChar(static_cast<uint8_t>(text[0].unicode()))) {
                host_.FrameChanged(this);
                update();
            }
        } else {
            QWidget::keyPressEvent(event);
        }
        return;
    }
    }
    if (edited) host_.FrameChanged(this);
    if (changed) update();
    CaretMoved();
}

QPoint EFrameControl::LedPoint(const QPoint& point) const {
    const QRect area = DrawingArea();
    // The scale is taken as at least 1 so the division never divides by zero.
    const int sx = std::max(1, host_.PixelScaleX());
    const int sy = std::max(1, host_.PixelScaleY());
    // Widget pixels become LED coordinates by integer division: at scale 4, 10 pixels right of the
    // area is LED 2; 3 pixels left of it truncates to 0, not -1.
    return QPoint((point.x() - area.left()) / sx, (point.y() - area.top()) / sy);
}

void EFrameControl::PButtonClick() {
    if (frame_ == nullptr) return;
    // A click on P first makes the frame current and focused; only a background frame then opens
    // its properties.
    if (!IsCurrent() || !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        host_.SelectFrameControl(this);
        update();
    }
    if (frame_->type == kFrameBackground && PropertyShower()) PropertyShower()(frame_);
}

void EFrameControl::mousePressEvent(QMouseEvent* event) {
    if (!IsCurrent() || !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        host_.SelectFrameControl(this);
    }
    // A click in a background frame's area also opens its properties, before any text selection
    // starts.
    if (frame_ != nullptr && frame_->type == kFrameBackground && DrawingArea().contains(event->position().toPoint()) &&
        PropertyShower())
        PropertyShower()(frame_);
    // A selection starts only inside the area and only while the editor takes text.
    if (!DrawingArea().contains(event->position().toPoint()) || !host_.Editor().TakesText()) return;
    buttonHeld_ = true;
    downPoint_ = event->position().toPoint();
    const QPoint led = LedPoint(downPoint_);
    int line = 0, cell = 0;
    host_.Editor().HitTest(led.x(), led.y(), line, cell);
    EWorkBuffer& grid = EditorState().grid;
    grid.mousePoint = {led.x(), led.y()};
    // The old selection is cleared; the press sets only the start, and the end stays unset until a
    // drag.
    grid.selection = EWorkBuffer::TSelection();
    grid.selection.startLine = line;
    grid.selection.startCell = cell;
    autoscroll_ = 0;
    caretTimer_->start();
    update();
}

void EFrameControl::mouseMoveEvent(QMouseEvent* event) {
    if (!buttonHeld_) return;
    const QPoint p = event->position().toPoint();
    const QRect area = DrawingArea();
    // Inside the area there is no autoscroll; outside it, a pointer at or left of the left edge
    // scrolls left and any other position (above, below or right) scrolls right.
    autoscroll_ = area.contains(p) ? 0 : (p.x() <= area.left() ? -1 : 1);
    // Outside the area too the position's line and cell end the selection.
    DragTo(p);
    update();
}

void EFrameControl::DragTo(const QPoint& p) {
    EWorkBuffer& grid = EditorState().grid;
    // A move under 4 pixels in both directions counts as a click: endLine -1 means no selection.
    if (std::abs(p.x() - downPoint_.x()) < 4 && std::abs(p.y() - downPoint_.y()) < 4) {
        grid.selection.endLine = -1;
        return;
    }
    const QPoint led = LedPoint(p);
    int line = 0, cell = 0;
    host_.Editor().HitTest(led.x(), led.y(), line, cell);
    // The cell under the position ends the selection, both ends included,
    // whichever way the drag went.
    grid.selection.endLine = line;
    grid.selection.endCell = cell;
    grid.currentLine = line;
    // The caret follows the drag to the selection's end.
    grid.cursor[static_cast<size_t>(line)] = cell;
}

void EFrameControl::mouseReleaseEvent(QMouseEvent* event) {
    // A release inside the area places the caret and then ends the selection there; one outside
    // keeps the selection of the last drag step.
    if (buttonHeld_ && DrawingArea().contains(event->position().toPoint())) {
        const QPoint p = event->position().toPoint();
        const QPoint led = LedPoint(p);
        host_.Editor().PlaceCaret(led.x(), led.y());
        DragTo(p);
    }
    const bool placed = buttonHeld_;
    buttonHeld_ = false;
    autoscroll_ = 0;
    caretTimer_->stop();
    update();
    // Only a release that ends a press on this control reports a caret move.
    if (placed) CaretMoved();
}

void EFrameControl::focusInEvent(QFocusEvent* event) {
    // Gaining focus starts the back logo again from its first picture.
    paintCounter_ = 0;
    if (!IsCurrent()) host_.SelectFrameControl(this);
    QWidget::focusInEvent(event);
    update();
    // Coming back from the text tools (a popup or another window) leaves the
    // attributes as they were chosen there.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::OtherFocusReason)
        CaretMoved();
}

void EFrameControl::focusOutEvent(QFocusEvent* event) {
    // Leaving the frame for another control keeps the selection aside and
    // clears it; a menu or another window taking the keys for a while
    // leaves it in place for the edit commands.
    const Qt::FocusReason reason = event->reason();
    if (IsCurrent() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::MenuBarFocusReason) {
        EWorkBuffer& grid = EditorState().grid;
        grid.savedSelection = grid.selection;
        grid.selection = EWorkBuffer::TSelection();
    }
    // The current frame's grid is compiled each time it loses focus, whatever the reason.
    if (IsCurrent()) EditorState().Compile();
    QWidget::focusOutEvent(event);
    update();
}

void EFrameControl::AButtonClick() {
    if (frame_ == nullptr) return;
    // Text and fixed frames need no change: the refresh only resets the checkable button the click
    // toggled. A fixed-end frame goes on to the question.
    if (frame_->type == kFrameText || frame_->type == kFrameFixed) {
        RefreshTools();
        return;
    }
    if (AskQuestion(LoadResStd(sQueryTextClear), LoadResStd(sQuery), TReportButtons::YesNo) == TReportAnswer::Yes) {
        host_.SelectFrameControl(this);
        host_.Change([this] {
            frame_->MakeTextFrame();
            // The frame becomes a new-mode text frame and the grid is reloaded from it, all as one
            // change; answering No changes nothing, and the refresh resets the button.
            frame_->mode = kFrameModeNew;
            EditorState().Reload();
            host_.FrameChanged(this);
        });
    }
    RefreshTools();
    update();
}

void EFrameControl::BButtonClick() {
    if (frame_ == nullptr) return;
    // A background frame needs no change; the refresh only resets the button the click toggled.
    if (frame_->type == kFrameBackground) {
        RefreshTools();
        return;
    }
    if (AskQuestion(LoadResStd(sQueryTextClear), LoadResStd(sQuery), TReportButtons::YesNo) == TReportAnswer::Yes) {
        host_.SelectFrameControl(this);
        host_.Change([this] {
            frame_->MakeBackgroundFrame(true);
            frame_->mode = kFrameModeNew;
            EditorState().Reload();
            host_.FrameChanged(this);
        });
    }
    RefreshTools();
    update();
}

void EFrameControl::BKButtonClick() {
    if (frame_ == nullptr || !BackLogoChooser()) return;
    // The control is made current before the chooser runs, and only a chosen logo counts as a
    // change.
    host_.SelectFrameControl(this);
    bool chosen = false;
    host_.Change([this, &chosen] {
        chosen = BackLogoChooser()(frame_);
        if (chosen) host_.FrameChanged(this);
    });
    if (!chosen) return;
    // The new pictures play from the first.
    paintCounter_ = 0;
    RefreshTools();
    update();
}

void EFrameControl::SplitToggled(int boundary, bool split) {
    // Ignored while RefreshTools sets the buttons, so only the operator's toggles become steps.
    if (refreshing_ || frame_ == nullptr) return;
    host_.SelectFrameControl(this);
    host_.Change([this, boundary, split] { ToggleSplit(boundary, split); });
}

void EFrameControl::ToggleSplit(int boundary, bool split) {
    EWorkBuffer& grid = EditorState().grid;
    // The frame is saved before its split changes, so undo restores both the split and the lines
    // swapped below.
    host_.Undo().SaveFrame(EditorState());
    frame_->SetSplit(boundary, split);
    // The lines change places, so that the text on screen stays in the line
    // that now carries the group. A joined group shows only its bottom
    // line's text; the other line keeps its own, hidden, and shows it again
    // at the next split.
    grid.SwapLines(boundary + 1, boundary);
    // A caret on the upper of the two swapped lines moves to the bottom line of its group.
    if (grid.currentLine == boundary + 1) grid.currentLine = host_.Editor().GroupBottomAt(boundary);
    for (int l : {boundary, boundary + 1}) {
        grid.cursor[static_cast<size_t>(l)] = 0;
        grid.scroll[static_cast<size_t>(l)] = 0;
    }
    // Both lines' caret and scroll were reset to the start, and the caret line is then moved to
    // the bottom of its group.
    grid.currentLine = host_.Editor().GroupBottomAt(grid.currentLine);
    EditorState().Compile();
    host_.Editor().PropagateLineWidth();
    host_.FrameChanged(this);
    RefreshTools();
    update();
}

void EFrameControl::AllSplitsToggled(bool split) {
    if (refreshing_ || frame_ == nullptr) return;
    // Every line's split is one step.
    host_.Change([this, split] {
        // Each visible button whose state differs is set, which fires SplitToggled for it inside
        // this change; hidden buttons beyond the sign are left alone.
        for (size_t b = 0; b < splitButtons_.size(); ++b)
            if (splitButtons_[b]->isVisible() && splitButtons_[b]->isChecked() != split)
                splitButtons_[b]->setChecked(split);
    });
    if (!split) {
        EWorkBuffer& grid = EditorState().grid;
        grid.currentLine = 0;
        grid.cursor[0] = 0;
    }
    update();
}

void EFrameControl::SpeedChanged(int position) {
    if (refreshing_ || frame_ == nullptr) return;
    host_.Change([this, position] {
        frame_->logoSpeed = SpeedAtPosition(position);
        host_.FrameChanged(this);
    });
    // The label shows the speed the frame now holds.
    speedLabel_->setText(QString::fromStdString(::SpeedLabel(frame_->logoSpeed)));
}

void EFrameControl::PositionChanged(int index) {
    if (refreshing_ || frame_ == nullptr) return;
    host_.Change([this, index] {
        frame_->logoPosition = static_cast<uint8_t>(index);
        host_.FrameChanged(this);
    });
    // Choosing a position starts the back-logo timer again, which the open list had stopped.
    if (BackLogoTimerSwitch()) BackLogoTimerSwitch()(true);
    update();
}

bool EFrameControl::eventFilter(QObject* watched, QEvent* event) {
    // The list's popup window stops the back-logo timer when it shows and starts it again when it
    // hides; the events still go on to the popup.
    if (watched == positionList_->view()->window() && BackLogoTimerSwitch()) {
        if (event->type() == QEvent::Show) BackLogoTimerSwitch()(false);
        if (event->type() == QEvent::Hide) BackLogoTimerSwitch()(true);
    }
    return QWidget::eventFilter(watched, event);
}
