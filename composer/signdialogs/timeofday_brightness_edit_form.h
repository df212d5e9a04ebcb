#pragma once
// "Time-of-day": a brightness level and the daily window it applies to.
#include <string>

#include "composer/signdialogs/level_edit_form.h"

class QLineEdit;

class TTimeofdayBrightnessEditForm : public TLevelEditForm {
    Q_OBJECT
public:
    explicit TTimeofdayBrightnessEditForm(QWidget* parent = nullptr);
    // True when closed with OK and valid times.
    [[nodiscard]] bool Execute();
    // The 8 digits hhmmhhmm of the window.
    std::string GetTimeWindow() const;

    QLineEdit* MaskEdit1;

private:
    void OkClick();
    bool accepted_ = false;
};
