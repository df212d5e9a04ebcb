/*
 * Names the shared rectangle dialog's edits and buttons for position, and runs it on the
 * rectangle's left and top.
 */
#include "schedlink/forms/change_sign_position_form.h"

TChangeSignPositionForm::TChangeSignPositionForm(QWidget* parent)
    : TDisplayRectDialog("Change Position", "X Position", "Y Position :", parent) {
    XEdit = first_;
    YEdit = second_;
    bsSkinButton1 = ok_;
    bsSkinButton2 = cancel_;
}

bool TChangeSignPositionForm::Execute(TDisplayRect& rect) { return Run(rect.Left, rect.Top, "DisplayLeft", "DisplayTop"); }
