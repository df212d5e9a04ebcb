#pragma once
// The transfer library's windows: the connection window, the status line,
// the progress window and the message boxes, on Qt Widgets when a Qt
// application is (or can be) running, else on standard error. A host may
// take the message boxes itself (SetSchedlinkMessageHandler).
#include <memory>
#include <string>

#include "schedlink/schedlink.h"
#include "transfer/send_files.h"

// True when a Qt application with widgets runs, making one when none runs
// and a display (or QT_QPA_PLATFORM) is available.
bool EnsureLibraryApplication();
// Processes the host's pending Qt events (nothing without an application).
void PumpLibraryEvents();

void SetLibraryMessageHandler(SchedlinkMessageHandler handler, void* context);
// A message box: modal with an OK button when modal is true.
int ShowLibraryMessage(const std::string& text, const std::string& caption, bool modal);

class TConnectInformationForm;
class TFileSendProgressForm;

class TLibraryUi : public ISendFilesUi {
public:
    TLibraryUi();
    ~TLibraryUi() override;
    void ShowConnectInfo(const std::string& text, TDataTransfer* target) override;
    void CloseConnectInfo() override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    int Execute(const std::string& text, const std::string& caption, int type) override;
    void ShowStatus(const std::string& text) override;
    void CloseStatus() override;
    void BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) override;
    void ShowProgressFile(const std::string& name) override;
    void Progress(int64_t doneBytes, int64_t totalBytes) override;
    void EndProgress() override;

    // The windows while they exist (null before and after).
    TConnectInformationForm* ConnectForm();
    TFileSendProgressForm* ProgressForm();

private:
    struct Windows;
    std::unique_ptr<Windows> w_;
};
