/*
 * Sets the sign's direct brightness with the shared level dialog: the base class supplies the
 * field and the OK button, this class connects OK to accept, and Execute returns the modal result.
 */
#include "composer/signdialogs/direct_brightness_edit_form.h"

#include <QLabel>
#include <QPushButton>

#include "composer/signdialogs/sign_dialog_support.h"
#include "winkit/guarded_connect.h"

TDirectBrightnessEditForm::TDirectBrightnessEditForm(QWidget* parent)
    : TLevelEditForm(tr("Brightness"), tr("Set Direct Adjust Brightness"), "DirectBrightnessEditForm", parent) {
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TDirectBrightnessEditForm::UseOwnCaptions() {
    setWindowTitle(tr("Brightness"));
    Label1->setText(tr("Set Direct Adjust Brightness"));
}

int TDirectBrightnessEditForm::Execute() {
    PlaceDialog(*this);
    return ShowDialogModal(*this);
}
