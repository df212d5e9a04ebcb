#pragma once
// "Brightness": the sign's direct brightness level.
#include "composer/signdialogs/level_edit_form.h"

class TDirectBrightnessEditForm : public TLevelEditForm {
    Q_OBJECT
public:
    explicit TDirectBrightnessEditForm(QWidget* parent = nullptr);
    // The modal result; the caller takes Level().
    [[nodiscard]] int Execute();
    // Back to "Brightness" and "Set Direct Adjust Brightness" (a caller may
    // have put its own title and heading on the shared dialog).
    void UseOwnCaptions();
};
