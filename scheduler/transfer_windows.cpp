#include "scheduler/transfer_windows.h"

#include "base/report.h"

void TSchedulerTransferUi::ShowMessage(const std::string& text, const std::string& caption) {
    ReportMessage(text, caption, caption == "ERROR" ? TReportIcon::Error : TReportIcon::Information);
}

int TSchedulerTransferUi::Execute(const std::string& text, const std::string& caption, int type) {
    if (type == 3 || type == 4) {
        const TReportAnswer a =
            AskQuestion(text, caption, type == 3 ? TReportButtons::YesNoCancel : TReportButtons::YesNo);
        return a == TReportAnswer::Yes ? 6 : a == TReportAnswer::No ? 7 : 2;
    }
    ReportMessage(text, caption, TReportIcon::Information);
    return 1;
}
