#pragma once
// The transfer engine's windows shared by the hosts of the sign dialogs:
// the connection window, the one-line status note and the progress window.
// A host derives from it and says where the engine's messages and questions
// go (ShowMessage, Execute) and, when it may run without a Qt application,
// whether windows can be shown at all (WindowsAvailable).
#include <cstdint>
#include <memory>
#include <string>

#include "transfer/send_files.h"

class TConnectInformationForm;
class TFileSendProgressForm;
class QWidget;

class TTransferWindows : public ISendFilesUi {
public:
    // The windows are made as children of parent (none: top-level windows).
    explicit TTransferWindows(QWidget* parent = nullptr);
    ~TTransferWindows() override;

    void ShowConnectInfo(const std::string& text, TDataTransfer* target) override;
    void CloseConnectInfo() override;
    void ShowStatus(const std::string& text) override;
    void CloseStatus() override;
    void BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) override;
    void ShowProgressFile(const std::string& name) override;
    void Progress(int64_t doneBytes, int64_t totalBytes) override;
    void EndProgress() override;

    // The windows while they exist (null before and after).
    TConnectInformationForm* ConnectForm();
    TFileSendProgressForm* ProgressForm();

protected:
    // False when no window can be shown: the calls that would open one then
    // do nothing. The default: a Qt application with widgets runs.
    virtual bool WindowsAvailable();

private:
    struct Windows;
    std::unique_ptr<Windows> w_;
};
