/*
 * Edits a list of sign tokens (text, pictures, and date/time tokens whose format comes from three
 * format boxes) in a modal dialog. Execute copies the caller's list into working_ and rescales it
 * to the current display. The view, popup menu, side panel and a 200 ms timer then all change
 * working_ and redraw it, and only Apply copies working_ back to the caller. The view paints the
 * form's off-screen image at twice sign size and passes mouse positions divided by that scale,
 * from which the form picks, moves and resizes the selected token. selected_ points into working_
 * and is cleared whenever a token is deleted or the list is replaced.
 */
#include "scheduler/forms/token_edit_form.h"

#include <QEvent>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "base/report.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "scheduler/forms/token_render.h"
#include "winkit/guarded_connect.h"

namespace {

// Each sign pixel is shown as a 2x2 block; mouse points are divided by it, so view point (41,17)
// becomes sign pixel (20,8).
constexpr int kViewScale = 2;
// Smallest width and height a drag resize leaves a token.
constexpr int kMinTokenSize = 4;

// Each id indexes kTokenFormatNames and is stored as combo item data; which list holds a token's
// FormatId decides which box UpdatePanel shows.
const int kTimeFormats[] = {6, 7, 8, 11, 12};
const int kDateFormats[] = {4, 5, 9, 10, 13, 14, 15};
const int kTempFormats[] = {0, 1, 2, 3};

template <size_t N>
void FillFormats(QComboBox* box, const int (&ids)[N], int first) {
    // If first is not among ids, findData gives -1 and the box is left with no current item.
    for (int id : ids) box->addItem(QString::fromUtf8(kTokenFormatNames[id]), id);
    box->setCurrentIndex(box->findData(first));
}

// All four edges are inclusive: left 10 and right 12 take in x = 10, 11 and 12.
bool InRect(QPoint p, int left, int top, int right, int bottom) {
    return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
}

// Lines of a token's text (CR LF) as the text box shows them, and back.
QString TextForBox(const std::string& text) { return QString::fromLocal8Bit(text.c_str()).replace("\r\n", "\n"); }
// Turns the box's lines back into CR LF, so "a\nb" is stored as "a\r\nb", undoing TextForBox.
std::string TextFromBox(const QString& text) {
    QString t = text;
    t.replace("\n", "\r\n");
    return t.toLocal8Bit().toStdString();
}

// Editor returned by SharedTokenEditor: null until first use or SetSharedTokenEditor, and cleared
// by that editor's destructor.
TTokenEditForm* g_sharedEditor = nullptr;

}  // namespace

// The sign face at twice its size; the mouse goes to the form in sign
// pixels.
class TTokenView : public QWidget {
public:
    explicit TTokenView(TTokenEditForm* form) : QWidget(form), form_(form) {
        setObjectName("TokenView");
        // Tracking lets moves with no button held update the cursor shape.
        setMouseTracking(true);
        // paintEvent covers the whole widget, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The black fill covers any area of the widget beyond the scaled image.
        p.fillRect(rect(), Qt::black);
        p.drawImage(QRect(QPoint(0, 0), form_->ViewBitmap().size() * kViewScale), form_->ViewBitmap());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // buttons() gives every button held during the move, which the form needs to tell a drag
        // from a hover.
        form_->ViewMouseMove(e->position().toPoint() / kViewScale, e->buttons(), e->modifiers());
        // The shape is read after the form has handled the event, so it matches the new state.
        Shape();
    }
    void mousePressEvent(QMouseEvent* e) override {
        form_->ViewMousePress(e->position().toPoint() / kViewScale, e->button(), e->globalPosition().toPoint());
        Shape();
    }
    void mouseReleaseEvent(QMouseEvent*) override { form_->ViewMouseRelease(); }

private:
    // Turns the form's cursor state into a Qt cursor; Normal drops back to the default.
    void Shape() {
        switch (form_->ViewCursor()) {
        case TTokenEditForm::TViewCursor::Resize:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case TTokenEditForm::TViewCursor::Move:
            setCursor(Qt::SizeAllCursor);
            break;
        default:
            unsetCursor();
        }
    }
    TTokenEditForm* form_;
};

TTokenEditForm::TTokenEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TokenEditForm");
    texts_.Title(this, QT_TRANSLATE_NOOP("TTokenEditForm", "Token Editor"));

    view_widget_ = new TTokenView(this);
    View = view_widget_;
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(View);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setMinimumSize(340, 220);
    scroll->setStyleSheet("QScrollArea { background: #202020; }");

    // Captions are registered with texts_ so a language change rewrites them.
    auto button = [this](const char* name, const char* text) { return texts_.Own(MakeButton(this, name, ""), text); };
    TextButton = button("TextButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Text"));
    ImageButton = button("ImageButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Image"));
    DateButton = button("DateButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Date"));
    TimeButton = button("TimeButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Time"));
    TempButton = button("TempButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Temp"));
    FontButton = button("FontButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Font"));
    ApplyButton = button("ApplyButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Apply"));
    CancelButton = button("CancelButton", QT_TRANSLATE_NOOP("TTokenEditForm", "Cancel"));

    FormatLabel = texts_.Label(this, QT_TRANSLATE_NOOP("TTokenEditForm", "Token format:"));
    TimeFormatBox = new QComboBox(this);
    TimeFormatBox->setObjectName("TimeFormatBox");
    // Default selections: the last time format, the first date format and the last temperature
    // format.
    FillFormats(TimeFormatBox, kTimeFormats, 12);
    DateFormatBox = new QComboBox(this);
    DateFormatBox->setObjectName("DateFormatBox");
    FillFormats(DateFormatBox, kDateFormats, 4);
    TempFormatBox = new QComboBox(this);
    TempFormatBox->setObjectName("TempFormatBox");
    FillFormats(TempFormatBox, kTempFormats, 3);

    TextLabel = texts_.Label(this, QT_TRANSLATE_NOOP("TTokenEditForm", "Type text:"));
    TextEdit = new QPlainTextEdit(this);
    TextEdit->setObjectName("TextEdit");
    TextEdit->setTabChangesFocus(true);
    TextEdit->setMinimumHeight(60);
    // The filter sends key releases in this box to TextReleased, which copies the text into the
    // selected token.
    TextEdit->installEventFilter(this);

    auto* alignment = texts_.Own(new QGroupBox(this), QT_TRANSLATE_NOOP("TTokenEditForm", "Alignment"));
    AlignmentBox = alignment;
    AlignLeft = texts_.Own(new QRadioButton(alignment), QT_TRANSLATE_NOOP("TTokenEditForm", "Left"));
    AlignLeft->setObjectName("AlignLeft");
    AlignCenter = texts_.Own(new QRadioButton(alignment), QT_TRANSLATE_NOOP("TTokenEditForm", "Center"));
    AlignCenter->setObjectName("AlignCenter");
    AlignRight = texts_.Own(new QRadioButton(alignment), QT_TRANSLATE_NOOP("TTokenEditForm", "Right"));
    AlignRight->setObjectName("AlignRight");
    AlignLeft->setChecked(true);
    auto* alignRow = new QHBoxLayout(alignment);
    alignRow->addWidget(AlignLeft);
    alignRow->addWidget(AlignCenter);
    alignRow->addWidget(AlignRight);

    DelayEdit = new QSpinBox(this);
    DelayEdit->setObjectName("DelayEdit");
    DelayEdit->setRange(0, 99999);
    // Typed keys are discarded: only the arrows change the delay.
    DelayEdit->findChild<QLineEdit*>()->setReadOnly(true);
    HintEdit = new QLineEdit(this);
    HintEdit->setObjectName("HintEdit");

    auto* adders = new QGridLayout;
    adders->addWidget(TextButton, 0, 0);
    adders->addWidget(ImageButton, 0, 1);
    adders->addWidget(DateButton, 1, 0);
    adders->addWidget(TimeButton, 1, 1);
    adders->addWidget(TempButton, 2, 0);
    auto* panel = new QVBoxLayout;
    panel->addLayout(adders);
    panel->addSpacing(6);
    panel->addWidget(FormatLabel);
    panel->addWidget(TimeFormatBox);
    panel->addWidget(DateFormatBox);
    panel->addWidget(TempFormatBox);
    panel->addWidget(TextLabel);
    panel->addWidget(TextEdit);
    panel->addWidget(AlignmentBox);
    panel->addWidget(FontButton);
    panel->addStretch();
    auto* fields = new QGridLayout;
    fields->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TTokenEditForm", "Delay (sec)")), 0, 0);
    fields->addWidget(DelayEdit, 0, 1);
    fields->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TTokenEditForm", "Hint")), 1, 0);
    fields->addWidget(HintEdit, 1, 1);
    panel->addLayout(fields);
    panel->addLayout(ButtonRow({ApplyButton, CancelButton}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(panel);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    // Each action runs change on the selected token with working_'s design size read when it
    // fires, then redraws; with nothing selected it only redraws.
    auto item = [this](QMenu* menu, const char* text, auto change) {
        QAction* a = texts_.Own(menu->addAction(QString()), text);
        winkit::Connect(a, &QAction::triggered, this, [this, change] {
            WithSelection([&](TToken& t) { change(t, working_.DesignWidth, working_.DesignHeight); });
        });
        return a;
    };
    ActionOriginalSize = item(PopupMenu, QT_TRANSLATE_NOOP("TTokenEditForm", "&Original Size"),
                              [this](TToken& t, int, int) { AutoSizeToken(t, TTokenMoment::Current()); });
    ActionFullFrame =
        item(PopupMenu, QT_TRANSLATE_NOOP("TTokenEditForm", "&Full Frame Size"), [](TToken& t, int w, int h) {
            t.Left = 0;
            t.Top = 0;
            t.Width = w;
            t.Height = h;
        });
    ActionHalfFrame =
        item(PopupMenu, QT_TRANSLATE_NOOP("TTokenEditForm", "&Half Frame Size"), [](TToken& t, int w, int h) {
            t.Width = w / 2;
            t.Height = h / 2;
            t.Left = w / 4;
            t.Top = h / 4;
        });
    ActionCenter = item(PopupMenu, QT_TRANSLATE_NOOP("TTokenEditForm", "Center on Sign"), [](TToken& t, int w, int h) {
        // A token wider than the sign gets a negative left: width 200 on 128 gives -36.
        t.Left = (w - t.Width) / 2;
        t.Top = (h - t.Height) / 2;
    });
    ActionCenterH = item(PopupMenu, QT_TRANSLATE_NOOP("TTokenEditForm", "Center Horizontally"),
                         [](TToken& t, int w, int) { t.Left = (w - t.Width) / 2; });
    ActionCenterV = item(PopupMenu, QT_TRANSLATE_NOOP("TTokenEditForm", "Center Vertically"),
                         [](TToken& t, int, int h) { t.Top = (h - t.Height) / 2; });
    QMenu* moveTo = texts_.Own(PopupMenu->addMenu(QString()), QT_TRANSLATE_NOOP("TTokenEditForm", "Move To"));
    ActionMoveLeft = item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Left"), [](TToken& t, int, int) { t.Left = 0; });
    ActionMoveRight =
        item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Right"), [](TToken& t, int w, int) { t.Left = w - t.Width; });
    ActionMoveTop = item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Top"), [](TToken& t, int, int) { t.Top = 0; });
    ActionMoveBottom = item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Bottom"),
                            [](TToken& t, int, int h) { t.Top = h - t.Height; });
    ActionMoveTopLeft = item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Top Left"), [](TToken& t, int, int) {
        t.Left = 0;
        t.Top = 0;
    });
    ActionMoveTopRight = item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Top Right"), [](TToken& t, int w, int) {
        t.Left = w - t.Width;
        t.Top = 0;
    });
    ActionMoveBottomLeft = item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Bottom Left"), [](TToken& t, int, int h) {
        t.Left = 0;
        t.Top = h - t.Height;
    });
    ActionMoveBottomRight =
        item(moveTo, QT_TRANSLATE_NOOP("TTokenEditForm", "Bottom Right"), [](TToken& t, int w, int h) {
            t.Left = w - t.Width;
            t.Top = h - t.Height;
        });
    PopupMenu->addSeparator();
    ActionRemove = texts_.Own(PopupMenu->addAction(QString()), QT_TRANSLATE_NOOP("TTokenEditForm", "&Remove"));
    winkit::Connect(ActionRemove, &QAction::triggered, this, [this] {
        if (!selected_) return;
        // The selection is cleared right after the delete so selected_ is never left pointing at
        // the removed token.
        working_.Delete(selected_);
        Select(nullptr);
        Redraw();
    });
    ActionPushBack = texts_.Own(PopupMenu->addAction(QString()), QT_TRANSLATE_NOOP("TTokenEditForm", "Push &Back"));
    winkit::Connect(ActionPushBack, &QAction::triggered, this, [this] {
        // Moves the token one place earlier; at index 0 or with no selection (-1) the order stays.
        // ViewMousePress hits later tokens first.
        const int i = SelectedIndex();
        if (i > 0) working_.Exchange(i, i - 1);
        Redraw();
    });
    ActionBringFront =
        texts_.Own(PopupMenu->addAction(QString()), QT_TRANSLATE_NOOP("TTokenEditForm", "Bring to F&ront"));
    winkit::Connect(ActionBringFront, &QAction::triggered, this, [this] {
        const int i = SelectedIndex();
        // Moves the token one place later, not to the end of the list; the last token stays where
        // it is.
        if (i >= 0 && i + 1 < working_.Count()) working_.Exchange(i, i + 1);
        Redraw();
    });

    Timer = new QTimer(this);
    // Started in showEvent and stopped in hideEvent; each tick refreshes the panel and redraws
    // with the current moment.
    Timer->setInterval(200);
    winkit::Connect(Timer, &QTimer::timeout, this, &TTokenEditForm::TimerTick);

    winkit::Connect(TextButton, &QPushButton::clicked, this, [this] {
        AddToken(std::make_unique<TTextToken>());
        // AddToken has just selected the new token, so the box shows its starting text.
        TextEdit->setPlainText(TextForBox(static_cast<TTextToken*>(selected_)->Text));
    });
    winkit::Connect(ImageButton, &QPushButton::clicked, this, &TTokenEditForm::AddImageToken);
    winkit::Connect(DateButton, &QPushButton::clicked, this, [this] { AddDateTimeToken(DateFormatBox); });
    winkit::Connect(TimeButton, &QPushButton::clicked, this, [this] { AddDateTimeToken(TimeFormatBox); });
    winkit::Connect(TempButton, &QPushButton::clicked, this, [this] { AddDateTimeToken(TempFormatBox); });
    for (QComboBox* box : {TimeFormatBox, DateFormatBox, TempFormatBox})
        winkit::Connect(box, &QComboBox::currentIndexChanged, this, [this, box] { ChooseFormat(box); });
    winkit::Connect(AlignLeft, &QRadioButton::clicked, this, [this] { SetAlignment(tokenAlignLeft); });
    winkit::Connect(AlignCenter, &QRadioButton::clicked, this, [this] { SetAlignment(tokenAlignCentre); });
    winkit::Connect(AlignRight, &QRadioButton::clicked, this, [this] { SetAlignment(tokenAlignRight); });
    winkit::Connect(FontButton, &QPushButton::clicked, this, &TTokenEditForm::ChangeFont);
    // The delay goes straight into working_ and reaches the caller only through Apply.
    winkit::Connect(DelayEdit, &QSpinBox::valueChanged, this, [this](int v) { working_.DisplaySeconds = v; });
    winkit::Connect(ApplyButton, &QPushButton::clicked, this, &TTokenEditForm::Apply);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    // A list sized to the display lets the view draw before Execute has run.
    working_ = TTokenList(d.Width, d.Height);
    DrawView();
    UpdatePanel();
}

TTokenEditForm::~TTokenEditForm() {
    // Only clears the shared pointer when it refers to this editor.
    if (g_sharedEditor == this) g_sharedEditor = nullptr;
}

void TTokenEditForm::Execute(TTokenList& list) {
    // Apply writes back only while caller_ is set; it is cleared once the dialog closes, and
    // Cancel leaves the list untouched.
    caller_ = &list;
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    // Each side is at least one sign pixel, so a 0x0 display still gives a 2x2 view.
    View->setFixedSize(std::max(d.Width, 1) * kViewScale, std::max(d.Height, 1) * kViewScale);
    working_.Assign(list);
    Rescale();
    Select(nullptr);
    {
        // Blocked so loading the value does not run the spin box's handler.
        QSignalBlocker block(DelayEdit);
        DelayEdit->setValue(working_.DisplaySeconds);
    }
    HintEdit->setText(QString::fromLocal8Bit(working_.Name.c_str()));
    dragging_ = false;
    Redraw();
    adjustSize();
    CentreOnScreen(*this);
    ExecModalDialog(*this);
    caller_ = nullptr;
}

void TTokenEditForm::Rescale() {
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    // A list made without a size cannot be rescaled: it keeps its layout.
    if (working_.DesignWidth > 0 && working_.DesignHeight > 0) {
        const int64_t sw = working_.DesignWidth, sh = working_.DesignHeight;
        for (int i = 0; i < working_.Count(); ++i) {
            TToken& t = working_.Items(i);
            // Products are taken in 64 bits so large coordinates do not overflow before the
            // division.
            t.Left = static_cast<int32_t>(int64_t{t.Left} * d.Width / sw);
            t.Top = static_cast<int32_t>(int64_t{t.Top} * d.Height / sh);
            t.Width = static_cast<int32_t>(int64_t{t.Width} * d.Width / sw);
            t.Height = static_cast<int32_t>(int64_t{t.Height} * d.Height / sh);
        }
    }
    // Afterwards the design size equals the display, so a second Rescale leaves every token
    // unchanged.
    working_.DesignWidth = d.Width;
    working_.DesignHeight = d.Height;
}

int TTokenEditForm::SelectedIndex() const {
    // The selection is found by address, giving -1 when nothing is selected or the token is no
    // longer in the list.
    for (int i = 0; i < working_.Count(); ++i)
        if (&working_.Items(i) == selected_) return i;
    return -1;
}

template <typename F>
void TTokenEditForm::WithSelection(F change) {
    if (selected_) change(*selected_);
    Redraw();
}

void TTokenEditForm::Select(TToken* token) {
    selected_ = token;
    // Each box holding the token's format is set with its signals blocked, so ChooseFormat does
    // not run and re-size the token merely because it was selected.
    if (token && token->Kind == tkDateTime) {
        const int id = static_cast<TDateTimeToken*>(token)->FormatId;
        for (QComboBox* box : {TimeFormatBox, DateFormatBox, TempFormatBox}) {
            const int at = box->findData(id);
            if (at < 0) continue;
            QSignalBlocker block(box);
            box->setCurrentIndex(at);
        }
    } else if (token && token->Kind == tkText) {
        auto* text = static_cast<TTextToken*>(token);
        TextEdit->setPlainText(TextForBox(text->Text));
        AlignLeft->setChecked(text->Alignment == tokenAlignLeft);
        AlignCenter->setChecked(text->Alignment == tokenAlignCentre);
        AlignRight->setChecked(text->Alignment == tokenAlignRight);
    }
    // Other kinds and a null selection leave the controls as they were; UpdatePanel only hides or
    // shows them.
    UpdatePanel();
}

void TTokenEditForm::UpdatePanel() {
    // With no date/time token, id is -1, which no box holds, so all three boxes are hidden.
    const uint8_t kind = selected_ ? selected_->Kind : static_cast<uint8_t>(tkNone);
    const bool dateTime = kind == tkDateTime, text = kind == tkText;
    const int id = dateTime ? static_cast<TDateTimeToken*>(selected_)->FormatId : -1;
    FormatLabel->setVisible(dateTime);
    TimeFormatBox->setVisible(dateTime && TimeFormatBox->findData(id) >= 0);
    DateFormatBox->setVisible(dateTime && DateFormatBox->findData(id) >= 0);
    TempFormatBox->setVisible(dateTime && TempFormatBox->findData(id) >= 0);
    TextLabel->setVisible(text);
    TextEdit->setVisible(text);
    AlignmentBox->setVisible(text);
    FontButton->setVisible(dateTime || text);
}

void TTokenEditForm::DrawView() {
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    // At least 1x1, matching the view size set in Execute.
    view_ = QImage(std::max(d.Width, 1), std::max(d.Height, 1), QImage::Format_RGB32);
    view_.fill(Qt::black);
    DrawTokenList(view_, working_, TTokenMoment::Current());
    if (selected_) {
        QPainter p(&view_);
        // Frame one pixel outside the token; the 2x2 yellow handle starts at Left+Width,
        // Top+Height, inside the area CursorAt treats as the resize grip.
        const QRect frame(selected_->Left - 1, selected_->Top - 1, selected_->Width + 2, selected_->Height + 2);
        p.setPen(QColor(0, 0, 255));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame.adjusted(0, 0, -1, -1));
        p.fillRect(QRect(selected_->Left + selected_->Width, selected_->Top + selected_->Height, 2, 2),
                   QColor(255, 255, 0));
    }
}

void TTokenEditForm::Redraw() {
    DrawView();
    View->update();
}

void TTokenEditForm::TimerTick() {
    UpdatePanel();
    Redraw();
}

void TTokenEditForm::showEvent(QShowEvent* event) {
    // Installed on the whole application while shown, so Delete is seen whichever child has focus;
    // removed in hideEvent.
    qApp->installEventFilter(this);
    Timer->start();
    QDialog::showEvent(event);
}

void TTokenEditForm::hideEvent(QHideEvent* event) {
    Timer->stop();
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TTokenEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys from widgets in this window with a token selected are considered.
        if (widget && widget->window() == this && selected_) {
            bool removable = selected_->Kind != tkText;
            if (!removable) {
                const std::string& text = static_cast<TTextToken*>(selected_)->Text;
                // Other text tokens are kept, so Delete still edits the text box; only a
                // 14-character text beginning with "~~~~DateTime" is removed like a non-text
                // token.
                removable = text.size() == 14 && text.rfind("~~~~DateTime", 0) == 0;
            }
            if (removable) {
                working_.Delete(selected_);
                Select(nullptr);
                Redraw();
                // The key is consumed, so the focused widget does not also handle it.
                return true;
            }
        }
    }
    if (watched == TextEdit && event->type() == QEvent::KeyRelease) TextReleased();
    return QDialog::eventFilter(watched, event);
}

void TTokenEditForm::AddToken(std::unique_ptr<TToken> token) {
    TToken* added = token.get();
    // Sized before being added, then selected, so the panel shows its controls at once.
    AutoSizeToken(*added, TTokenMoment::Current());
    working_.Add(std::move(token));
    Select(added);
    Redraw();
}

void TTokenEditForm::AddDateTimeToken(QComboBox* formats) {
    auto token = std::make_unique<TDateTimeToken>();
    TDateTimeToken* added = token.get();
    // Sized while it still has the default date format.
    AutoSizeToken(*added, TTokenMoment::Current());
    // The format comes from the current item of the box whose button was clicked.
    added->FormatId = static_cast<uint8_t>(formats->currentData().toInt());
    working_.Add(std::move(token));
    Select(added);
    Redraw();
}

void TTokenEditForm::AddImageToken() {
    const QString path =
        ChooseOpenFile(this, TOpenFileKind::Picture,
                       "Pictures|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico;*.tif;*.tiff|All files|*.*", "bmp");
    // An empty path means the chooser was cancelled.
    if (path.isEmpty()) return;
    QImageReader reader(path);
    const QImage image = reader.read();  // the first picture of an animation
    if (image.isNull()) {
        // A picture that cannot be read is reported with the reader's error text and nothing is
        // added.
        ReportMessage(path.toStdString() + ": " + reader.errorString().toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    auto token = std::make_unique<TGraphicsToken>();
    token->AddFrame(TokenPictureFrom(image));
    AddToken(std::move(token));
}

void TTokenEditForm::ChooseFormat(QComboBox* formats) {
    if (!selected_ || selected_->Kind != tkDateTime) return;
    // The format becomes the box's item data, and the token is re-sized for the new text.
    static_cast<TDateTimeToken*>(selected_)->FormatId = static_cast<uint8_t>(formats->currentData().toInt());
    AutoSizeToken(*selected_, TTokenMoment::Current());
    Redraw();
}

void TTokenEditForm::TextReleased() {
    if (!selected_ || selected_->Kind != tkText) return;
    // Runs on each key release, so the token follows the box as it is typed.
    static_cast<TTextToken*>(selected_)->Text = TextFromBox(TextEdit->toPlainText());
    AutoSizeToken(*selected_, TTokenMoment::Current());
    Redraw();
}

void TTokenEditForm::SetAlignment(uint8_t alignment) {
    if (selected_ && selected_->Kind == tkText) static_cast<TTextToken*>(selected_)->Alignment = alignment;
    Redraw();
}

void TTokenEditForm::ChangeFont() {
    if (!selected_) return;
    QFont font = TokenQFont(selected_->Font);
    // A stored size below 1 is shown as 1 point.
    font.setPointSize(std::max(1, selected_->Font.Size));
    const uint32_t c = selected_->Font.Color;
    // Colour is packed red in the low byte, then green, then blue: 0x00FF8000 gives red 0x00,
    // green 0x80, blue 0xFF.
    QColor color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    // Cancelling the font dialog leaves the token as it was.
    if (!ChooseFont(this, font, color)) return;
    selected_->Font = TokenFontFrom(
        font, static_cast<uint32_t>(color.red()) | (color.green() << 8) | (static_cast<uint32_t>(color.blue()) << 16));
    AutoSizeToken(*selected_, TTokenMoment::Current());
    Redraw();
}

void TTokenEditForm::Apply() {
    // The hint becomes the list's Name before the copy, so the caller receives it too.
    working_.Name = HintEdit->text().toLocal8Bit().toStdString();
    if (caller_) caller_->Assign(working_);
    accept();
}

TTokenEditForm::TViewCursor TTokenEditForm::CursorAt(QPoint p) const {
    if (selected_) {
        // The resize grip is the 3x3 area from the token's bottom-right corner, checked only for
        // the selected token and before any body.
        const int r = selected_->Left + selected_->Width, b = selected_->Top + selected_->Height;
        if (InRect(p, r, b, r + 2, b + 2)) return TViewCursor::Resize;
    }
    for (int i = 0; i < working_.Count(); ++i) {
        const TTokenRect t = working_.Items(i).GetRect();
        if (InRect(p, t.Left, t.Top, t.Right, t.Bottom)) return TViewCursor::Move;
    }
    return TViewCursor::Normal;
}

void TTokenEditForm::ViewMouseMove(QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // With the left button up this only tracks the cursor shape; with it down but no drag started,
    // nothing happens.
    if (!(buttons & Qt::LeftButton) || !dragging_) {
        if (!(buttons & Qt::LeftButton)) cursor_ = CursorAt(point);
        return;
    }
    if (!selected_) return;
    const QPoint delta = point - last_;
    TToken& t = *selected_;
    if (cursor_ == TViewCursor::Resize) {
        // Height grows by the vertical move but stays at least 4.
        t.Height = std::max(t.Height + delta.y(), kMinTokenSize);
        if (modifiers & Qt::ControlModifier) {
            const QImage rendered = RenderToken(t, TTokenMoment::Current());
            if (rendered.height() > 0)
                t.Width = static_cast<int32_t>(int64_t{rendered.width()} * t.Height / rendered.height());
        } else {
            t.Width += delta.x();
        }
        t.Width = std::max(t.Width, kMinTokenSize);
    } else if (cursor_ == TViewCursor::Move) {
        // Moves are not bounded to the sign, so a token can be dragged partly or wholly off it.
        t.Left += delta.x();
        t.Top += delta.y();
    }
    // Deltas are measured from the last handled point, so each move adds only its own step.
    last_ = point;
    Redraw();
}

void TTokenEditForm::ViewMousePress(QPoint point, Qt::MouseButton button, QPoint globalPos) {
    cursor_ = CursorAt(point);
    // On the resize grip the selection is kept; elsewhere the topmost (last) token under the point
    // is chosen, and a click on empty space deselects.
    if (cursor_ != TViewCursor::Resize) {
        TToken* hit = nullptr;
        for (int i = working_.Count() - 1; i >= 0 && !hit; --i) {
            const TTokenRect t = working_.Items(i).GetRect();
            if (InRect(point, t.Left, t.Top, t.Right, t.Bottom)) hit = &working_.Items(i);
        }
        if (hit != selected_) Select(hit);
    }
    // The left button starts a drag from this point in the mode CursorAt chose; the right button
    // opens the menu only when a token is selected.
    if (selected_ && button == Qt::LeftButton) {
        dragging_ = true;
        last_ = point;
    } else if (selected_ && button == Qt::RightButton) {
        PopupMenu->popup(globalPos);
    }
    Redraw();
}

void TTokenEditForm::ViewMouseRelease() { dragging_ = false; }

void SetSharedTokenEditor(TTokenEditForm* editor) { g_sharedEditor = editor; }

TTokenEditForm& SharedTokenEditor() {
    // Made on first use with no parent and kept for later calls.
    if (!g_sharedEditor) g_sharedEditor = new TTokenEditForm;
    return *g_sharedEditor;
}

void TTokenEditForm::changeEvent(QEvent* event) {
    // Rewrites every caption registered with texts_ when the language changes.
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QDialog::changeEvent(event);
}
