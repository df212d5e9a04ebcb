#include "winkit/modal_run.h"

#include <QDialog>
#include <utility>

#include "base/report.h"

namespace winkit {

namespace {
TModalHook g_modalHook;
}  // namespace

void SetModalHook(TModalHook hook) { g_modalHook = std::move(hook); }

int ExecModal(QDialog& dialog) {
    const TModalScope modal;
    // A dialog run during a wait belongs to it (its question, its error):
    // the wait disabled the window the dialog belongs to, but the dialog
    // takes its answer.
    if (dialog.isWindow() && !dialog.isEnabled()) dialog.setEnabled(true);
    if (g_modalHook) return g_modalHook(dialog);
    return dialog.exec();
}

}  // namespace winkit
