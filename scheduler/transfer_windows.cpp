/*
 * Passes the transfer engine's boxes to the program's report hooks, after TransferStatusText turns
 * each engine text into the program's language. For questions, the hook's answer is mapped back to
 * the numeric codes the engine expects.
 */
#include "scheduler/transfer_windows.h"

#include "base/report.h"
#include "schedlink/windows/transfer_texts.h"

namespace {
// The engine's message in the program's language, as the transfer windows
// show it.
std::string Shown(const std::string& text) { return TransferStatusText(text).toStdString(); }
}  // namespace

void TSchedulerTransferUi::ShowBox(const std::string& text, const std::string& caption) {
    ReportMessage(Shown(text), caption, caption == "ERROR" ? TReportIcon::Error : TReportIcon::Information);
}

int TSchedulerTransferUi::AskBox(const std::string& text, const std::string& caption, int type) {
    if (type == 3 || type == 4) {
        const TReportAnswer a =
            AskQuestion(Shown(text), caption, type == 3 ? TReportButtons::YesNoCancel : TReportButtons::YesNo);
        // Yes gives 6 and No gives 7. Any other answer, Cancel included, gives 2.
        return a == TReportAnswer::Yes ? 6 : a == TReportAnswer::No ? 7 : 2;
    }
    ReportMessage(Shown(text), caption, TReportIcon::Information);
    return 1;
}
