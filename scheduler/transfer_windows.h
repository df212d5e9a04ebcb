#pragma once
// The scheduler's windows of the transfer engine: the sign dialogs' shared
// transfer windows, with the engine's messages and questions going to the
// program's message box through the report hooks (base/report.h).
#include <string>

#include "schedlink/windows/transfer_windows.h"

class TSchedulerTransferUi : public TTransferWindows {
public:
    using TTransferWindows::TTransferWindows;

protected:
    // Through ReportMessage: the message box waits only for "ERROR".
    void ShowBox(const std::string& text, const std::string& caption) override;
    // Type 3 asks Yes/No/Cancel, 4 Yes/No (6 Yes, 7 No, 2 Cancel); any other
    // type shows the text with an OK button (1).
    int AskBox(const std::string& text, const std::string& caption, int type) override;
};
