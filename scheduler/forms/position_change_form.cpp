/*
 * Lets the operator place and size the display area on screen, then stores and applies it. The
 * dialog covers the screen's work area, and a black, red-bordered frame stands for the display.
 * That frame follows both the four spin boxes and mouse drags, with updating_ keeping the two
 * directions from feeding back into each other. A control panel sits at the bottom or top edge and
 * jumps to the other edge when the frame would run under it. Set Position writes the values into
 * the shared display settings, the local command file and the ini file, or otherwise sends a
 * command file through the transfer.
 */
#include "scheduler/forms/position_change_form.h"

#include <QEvent>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "schedule/schedule_commands.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "base/file_util.h"
#include "transfer/data_transfer.h"
#include "transfer/send_files.h"
#include "winkit/window_wait.h"
#include "winkit/guarded_connect.h"

namespace {
// The width box tops out at this value, below the 16-bit limit the other three boxes use.
constexpr int kMaxDisplayWidth = 1024;
// The command file keeps each value in 16 bits.
constexpr int kMaxDisplayValue = 32767;
}  // namespace

TPositionChangeForm::TPositionChangeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PositionChangeForm");
    texts_.Title(this, QT_TRANSLATE_NOOP("TPositionChangeForm", "Display Position"));
    Shape = new QFrame(this);
    Shape->setObjectName("Shape");
    Shape->setStyleSheet("QFrame#Shape { background: #000000; border: 2px solid #FF0000; }");
    Shape->setCursor(Qt::SizeAllCursor);
    Shape->installEventFilter(this);

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setAutoFillBackground(true);
    // Every box redraws the frame on each value change through FieldsToShape.
    auto field = [this](const char* name, int min, int max) {
        auto* s = new QSpinBox(Panel);
        s->setObjectName(name);
        s->setRange(min, max);
        winkit::Connect(s, &QSpinBox::valueChanged, this, &TPositionChangeForm::FieldsToShape);
        return s;
    };
    WidthEdit = field("WidthEdit", 1, kMaxDisplayWidth);
    HeightEdit = field("HeightEdit", 1, kMaxDisplayValue);
    LeftEdit = field("LeftEdit", 0, kMaxDisplayValue);
    TopEdit = field("TopEdit", 0, kMaxDisplayValue);
    DefaultButton = texts_.Own(MakeButton(Panel, "DefaultButton", ""),
                               QT_TRANSLATE_NOOP("TPositionChangeForm", "Default Position"));
    SetButton =
        texts_.Own(MakeButton(Panel, "SetButton", ""), QT_TRANSLATE_NOOP("TPositionChangeForm", "&Set Position"));
    CancelButton =
        texts_.Own(MakeButton(Panel, "CancelButton", ""), QT_TRANSLATE_NOOP("TPositionChangeForm", "Cancel"));
    auto* grid = new QGridLayout(Panel);
    grid->addWidget(texts_.Label(Panel, QT_TRANSLATE_NOOP("TPositionChangeForm", "Width:")), 0, 0);
    grid->addWidget(WidthEdit, 0, 1);
    grid->addWidget(texts_.Label(Panel, QT_TRANSLATE_NOOP("TPositionChangeForm", "Height:")), 0, 2);
    grid->addWidget(HeightEdit, 0, 3);
    grid->addWidget(texts_.Label(Panel, QT_TRANSLATE_NOOP("TPositionChangeForm", "Left:")), 0, 4);
    grid->addWidget(LeftEdit, 0, 5);
    grid->addWidget(texts_.Label(Panel, QT_TRANSLATE_NOOP("TPositionChangeForm", "Top:")), 0, 6);
    grid->addWidget(TopEdit, 0, 7);
    grid->addWidget(DefaultButton, 0, 8);
    grid->addWidget(SetButton, 0, 9);
    grid->addWidget(CancelButton, 0, 10);

    // Each setValue redraws the frame through its valueChanged connection.
    winkit::Connect(DefaultButton, &QPushButton::clicked, this, [this] {
        LeftEdit->setValue(128);
        TopEdit->setValue(80);
    });
    winkit::Connect(SetButton, &QPushButton::clicked, this, &TPositionChangeForm::SetPosition);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPositionChangeForm::Execute() {
    QScreen* screen = QApplication::primaryScreen();
    // Without a primary screen a fixed 1024 by 768 area is used.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(area);
    // The panel starts at the bottom edge, as wide as the dialog and as tall as its size hint.
    Panel->setGeometry(0, height() - Panel->sizeHint().height(), width(), Panel->sizeHint().height());
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    // Guarded so the four setValue calls do not redraw with half-set values; the frame is drawn
    // once afterwards. QSpinBox clamps each value to its range, so a stored width of 1280 shows as
    // 1024.
    updating_ = true;
    WidthEdit->setValue(d.Width);
    HeightEdit->setValue(d.Height);
    LeftEdit->setValue(d.Left);
    TopEdit->setValue(d.Top);
    updating_ = false;
    FieldsToShape();
    // Cleared so a drag left over from an earlier run does not carry on.
    dragging_ = false;
    ExecModalDialog(*this);
}

void TPositionChangeForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int h = Panel->sizeHint().height();
    // The panel stays at the edge it was on: a y above 0 means bottom, so it is re-anchored to the
    // new height; otherwise it stays at the top.
    Panel->setGeometry(0, Panel->y() > 0 ? height() - h : 0, width(), h);
}

void TPositionChangeForm::FieldsToShape() {
    // Skipped while fields are being set in code, from Execute or from a drag, so the frame is not
    // moved back while the mouse holds it.
    if (updating_) return;
    Shape->setGeometry(LeftEdit->value(), TopEdit->value(), WidthEdit->value(), HeightEdit->value());
    PlacePanel();
}

void TPositionChangeForm::ShapeToFields() {
    // Only left and top change during a drag; the guard stops their valueChanged signals from
    // calling FieldsToShape again.
    updating_ = true;
    LeftEdit->setValue(Shape->x());
    TopEdit->setValue(Shape->y());
    updating_ = false;
}

void TPositionChangeForm::PlacePanel() {
    // Example: a dialog 728 high with a 40-high panel at y 688; a frame at top 80 and 620 high
    // ends at row 699, which reaches 688, so the panel moves to the top, and it returns to the
    // bottom only once the frame's top is at or above the panel's last row, 39.
    const bool atBottom = Panel->y() > 0;
    if (atBottom && Shape->geometry().bottom() >= Panel->y())
        Panel->move(0, 0);
    else if (!atBottom && Shape->y() <= Panel->geometry().bottom())
        Panel->move(0, height() - Panel->height());
    // Raised so the panel stays drawn above the frame wherever it lands.
    Panel->raise();
}

bool TPositionChangeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Shape) {
        // Only mouse events are mouse events: look at the type before the cast.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return QDialog::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // The shape keeps the mouse until the button is released.
                dragging_ = true;
                // The grab point is kept in the frame's own coordinates, so the frame moves
                // without jumping to the cursor.
                grab_ = mouse->position().toPoint();
            }
            // Presses of any button are consumed, not only the left one.
            return true;
        case QEvent::MouseMove:
            if (dragging_) {
                // The cursor mapped into the dialog, minus the grab point, gives the frame's new
                // top-left corner; negative coordinates are cut to 0 below.
                const QPoint at = Shape->mapToParent(mouse->position().toPoint()) - grab_;
                Shape->move(std::max(at.x(), 0), std::max(at.y(), 0));
                // The spin boxes clamp the new left and top to their ranges; the frame itself is
                // not clamped on the right or bottom.
                ShapeToFields();
                PlacePanel();
            }
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPositionChangeForm::SetPosition() {
    // While a send runs the dialog takes no command; a press that still
    // comes (a timer, another window) starts no second send.
    if (winkit::TWindowWait::Running(*this)) return;
    TSchedulerFormContext& context = SchedulerFormContext();
    TSchedulerDisplay& d = context.Display;
    // The shared display settings change before any write, so they keep the new values even if a
    // write or send below fails.
    d.Width = WidthEdit->value();
    d.Height = HeightEdit->value();
    d.Left = LeftEdit->value();
    d.Top = TopEdit->value();
    try {
        // In local mode the folder's "Control.cmd" is the command the local
        // player takes; a send takes a command file of its own.
        if (context.Local && !context.CommandFilePath.empty())
            WriteCommandFile(context.CommandFilePath,
                             [&d](TStream& s) { WriteDisplayGeometryCommand(s, d.Width, d.Height, d.Left, d.Top); });
        // The four values go to the Setup section together: autosave is off and UpdateFile writes
        // them in one step.
        if (!context.SettingsIniPath.empty()) {
            TIniFile ini(context.SettingsIniPath);
            ini.SetAutoSave(false);
            ini.WriteInteger("Setup", "DisplayWidth", d.Width);
            ini.WriteInteger("Setup", "DisplayHeight", d.Height);
            ini.WriteInteger("Setup", "DisplayLeft", d.Left);
            ini.WriteInteger("Setup", "DisplayTop", d.Top);
            ini.UpdateFile();
        }
    } catch (const Exception& e) {
        // A failed write is reported but does not stop the steps that follow.
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
    }
    // A send that failed (its box told why) keeps the dialog open, to send
    // again or cancel.
    if (!context.Local && !SendCommandFile(d)) return;
    accept();
}

bool TPositionChangeForm::SendCommandFile(const TSchedulerDisplay& d) {
    TSchedulerFormContext& context = SchedulerFormContext();
    TDataTransfer* transfer = context.Transfer;
    // With no transfer there is nothing to send, so the dialog stays open without a message.
    if (!transfer) return false;
    // The command file of this send: a new name beside the folder's
    // "Control.cmd", removed after the send.
    std::string own;
    try {
        // The file is made in the folder of the configured command path, or in the current folder
        // when no path is set.
        own = MakeTempFileIn(context.CommandFilePath.empty() ? std::string("./")
                                                            : ExtractFilePath(context.CommandFilePath),
                             "~cmd");
        WriteCommandFile(own, [&d](TStream& s) { WriteDisplayGeometryCommand(s, d.Width, d.Height, d.Left, d.Top); });
    } catch (const Exception& e) {
        // The dialog's own command file: one that stays is only clutter.
        if (!own.empty()) static_cast<void>(DeleteFile(own));
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
        return false;
    }
    bool sent = false;
    bool closeAsked = false;
    {
        // The dialog takes no command while the transfer's windows show the
        // send (they take their Cancel); a close asked for comes after it.
        const winkit::TWindowWait wait(*this, windowTitle());
        TSendFilesContext send;
        send.Ui = dynamic_cast<ISendFilesUi*>(&transfer->Ui());
        send.CommandFile = own;
        transfer->Connect();
        // Files are sent only over a connection that came up; Disconnect runs in either case.
        if (transfer->Connected()) sent = SendFileList(*transfer, {own}, send);
        transfer->Disconnect();
        closeAsked = wait.CloseAsked();
    }
    // The dialog's own command file: one that stays is only clutter.
    static_cast<void>(DeleteFile(own));
    // A close asked for during the send closes the dialog as cancelled, while the result of the
    // send is still returned.
    if (closeAsked) reject();
    return sent;
}

void TPositionChangeForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QDialog::changeEvent(event);
}
