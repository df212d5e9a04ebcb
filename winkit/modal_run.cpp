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
    if (g_modalHook) return g_modalHook(dialog);
    return dialog.exec();
}

}  // namespace winkit
