#pragma once
// The scheduler's windows of the transfer engine: the connection window,
// the one-line status note and the progress window (the sign dialogs'
// forms), with the engine's messages and questions going to the program's
// message box through the report hooks (base/report.h).
#include <memory>
#include <string>

#include "transfer/send_files.h"

class TConnectInformationForm;
class TFileSendProgressForm;
class QWidget;

class TSchedulerTransferUi : public ISendFilesUi {
public:
    explicit TSchedulerTransferUi(QWidget* parent = nullptr);
    ~TSchedulerTransferUi() override;

    void ShowConnectInfo(const std::string& text, TDataTransfer* target) override;
    void CloseConnectInfo() override;
    // Through ReportMessage: the message box waits only for "ERROR".
    void ShowMessage(const std::string& text, const std::string& caption) override;
    // Type 3 asks Yes/No/Cancel, 4 Yes/No (6 Yes, 7 No, 2 Cancel); any other
    // type shows the text with an OK button (1).
    int Execute(const std::string& text, const std::string& caption, int type) override;
    void ShowStatus(const std::string& text) override;
    void CloseStatus() override;
    void BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) override;
    void ShowProgressFile(const std::string& name) override;
    void Progress(int64_t doneBytes, int64_t totalBytes) override;
    void EndProgress() override;

    TConnectInformationForm* ConnectForm();
    TFileSendProgressForm* ProgressForm();

private:
    struct Windows;
    std::unique_ptr<Windows> w_;
};
