/*
 * Builds a tool list of the global variables and turns a click on a row into one variable cell
 * inserted at the caret of the current frame. The constructor fills the list once.
 * GVARListBoxClick turns the clicked row into a variable number and passes it to InsertVariable,
 * which builds the cell from the program's current text settings and inserts it inside a host
 * change. Show and hide events go on to onVisibilityChanged, so an outside control can follow the
 * window.
 */
#include "composer/frames/gvar_select_form.h"

#include <QEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>

#include "composer/frames/window_fit.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_editor.h"
#include "composer/settings/undo_manager.h"
#include "model/frame.h"
#include "model/program_data.h"
#include "signlink/global_variables.h"
#include "winkit/guarded_connect.h"

TGVARSelectForm::TGVARSelectForm(TFrameHost& host, std::function<EFrameControl*()> currentControl, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host), currentControl_(std::move(currentControl)) {
    setObjectName("GVARSelectForm");
    FitOnScreenWhenShown(*this);
    setWindowTitle(tr("Select Variables"));
    setModal(false);
    GVARListBox = new QListWidget(this);
    GVARListBox->setObjectName("GVARListBox");
    // A fixed-pitch font keeps the names, all the same length, lined up in one column.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    GVARListBox->setFont(fixed);
    // Names are padded to two digits, so variable 3 reads "VAR03" and the rows sort the same as
    // their numbers.
    for (int n = 1; n <= kGlobalVariableCount; ++n) GVARListBox->addItem(QString("VAR%1").arg(n, 2, 10, QChar('0')));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(GVARListBox);
    resize(140, 320);
    winkit::Connect(GVARListBox, &QListWidget::itemClicked, this, &TGVARSelectForm::GVARListBoxClick);
}

void TGVARSelectForm::GVARListBoxClick() {
    // currentRow is -1 when no row is current. Rows count from 0 and variables from 1, so row 0
    // inserts variable 1.
    const int row = GVARListBox->currentRow();
    // A frame that takes no text takes no variable: the click does nothing.
    if (row >= 0) static_cast<void>(InsertVariable(row + 1));
}

bool TGVARSelectForm::InsertVariable(int n) {
    if (n < 1 || n > kGlobalVariableCount) return false;
    TFrameEditor& editor = host_.Editor();
    EFrame* frame = editor.Frame();
    if (!frame || frame->type == kFrameAnimation || frame->type == kFrameCall || frame->type == kFrameGraphic) return false;
    // The cell takes the colour, font, character colours and flags currently chosen in the
    // program, the same as typed text would.
    const TProgramData& data = ProgramData();
    ETextCell cell;
    cell.code = 15;
    cell.operand = static_cast<uint8_t>(n);
    cell.color = data.CurrentColorIndex;
    // Only the low four bits of the font number fit here: font 18 (0x12) is stored as 2.
    cell.font = static_cast<uint8_t>(data.CurrentFontNumber & 0x0F);
    cell.extFont = data.CurrentExtFontIndex;
    cell.charColors = data.CurrentCharColors;
    uint8_t flags = 0;
    // Special font modes other than 1 and 2 set no special-font flag.
    if (data.CurrentSpecialFontMode == 1) flags |= kFlagSpecialFont1;
    if (data.CurrentSpecialFontMode == 2) flags |= kFlagSpecialFont5;
    if (data.CurrentBold) flags |= kFlagBold;
    if (data.CurrentFlash) flags |= kFlagFlash;
    cell.flags = flags;
    bool inserted = false;
    // The control is fetched before the change, so the same control is told of the change and then
    // repainted.
    EFrameControl* control = currentControl_ ? currentControl_() : nullptr;
    host_.Change([&] {
        inserted = editor.InsertCell(cell);
        // FrameChanged runs only when the cell really went in and a control exists. A refused
        // insert leaves the frame unmarked.
        if (inserted && control) host_.FrameChanged(control);
    });
    // The control is repainted and gets focus back even when nothing was inserted, so typing can
    // go on in the frame.
    if (control) {
        control->update();
        control->setFocus();
    }
    return inserted;
}

void TGVARSelectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base handler runs first, so the window is already shown when the callback hears of it.
    if (onVisibilityChanged) onVisibilityChanged(true);
}

void TGVARSelectForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (onVisibilityChanged) onVisibilityChanged(false);
}

void TGVARSelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(tr("Select Variables"));
    QDialog::changeEvent(event);
}
