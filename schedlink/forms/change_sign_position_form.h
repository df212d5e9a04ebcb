#pragma once
// "Change Position": the left and top of the scheduler's display
// rectangle, kept in [Setup] DisplayLeft and DisplayTop of
// signscheduler.ini.
#include "schedlink/forms/change_sign_size_form.h"

class TChangeSignPositionForm : public TDisplayRectDialog {
public:
    explicit TChangeSignPositionForm(QWidget* parent = nullptr);
    // Shows the rectangle's position; OK stores the new one in it and in
    // the settings file, Cancel closes without storing. True after OK.
    bool Execute(TDisplayRect& rect);

    QSpinBox *XEdit, *YEdit;
    QPushButton *bsSkinButton1, *bsSkinButton2;
};
