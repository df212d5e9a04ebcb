/*
 * Sends Escape and title-bar closes to CancelWork while work runs, otherwise to the dialog's
 * ordinary reject.
 */
#include "winkit/work_dialog.h"

namespace winkit {

void TWorkDialog::reject() {
    if (WorkRunning())
        CancelWork();
    else
        QDialog::reject();
}

}  // namespace winkit
