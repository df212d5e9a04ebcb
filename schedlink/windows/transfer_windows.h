#pragma once
// The transfer engine's windows shared by the hosts of the sign dialogs:
// the connection window, the one-line status note and the progress window.
// A host derives from it and says where the engine's messages and questions
// go (ShowBox, AskBox) and, when it may run without a Qt application,
// whether windows can be shown at all (WindowsAvailable). No box of a work
// opens under its windows: before each one, the windows of the work that
// stay on top (the connection window, the status note, the progress
// window) give that up, so that the box comes up in front of them.
#include <cstdint>
#include <memory>
#include <string>

#include "transfer/send_files.h"

class TConnectInformationForm;
class TFileSendProgressForm;
class QWidget;

class TTransferWindows : public ISendFilesUi {
public:
    // The windows are made as children of the dialog that runs modally when
    // they are shown (the work was started from it, and only its own
    // windows take input while it runs), else of parent (none: top-level
    // windows).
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
    void ProgressFileSize(int64_t size) override;
    void ShowMessage(const std::string& text, const std::string& caption) final;
    int Execute(const std::string& text, const std::string& caption, int type) final;

    // The windows while they exist (null before and after).
    TConnectInformationForm* ConnectForm();
    TFileSendProgressForm* ProgressForm();

protected:
    // The message box (modal with an OK button when the caption is exactly
    // "ERROR", otherwise modeless and in front) and the question box (type 0:
    // an OK button; returns the button pressed), as ShowMessage and Execute.
    virtual void ShowBox(const std::string& text, const std::string& caption) = 0;
    virtual int AskBox(const std::string& text, const std::string& caption, int type) = 0;
    // False when no window can be shown: the calls that would open one then
    // do nothing. The default: a Qt application with widgets runs.
    virtual bool WindowsAvailable();

private:
    struct Windows;
    std::unique_ptr<Windows> w_;
};
