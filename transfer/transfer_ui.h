#pragma once
// What the transfer engine shows to the operator. The programs implement
// this with their windows; headless callers and tests use their own.
#include <string>

class TDataTransfer;

class ITransferUi {
public:
    virtual ~ITransferUi() = default;

    // Shows the "Connect information" window with a status text. Its Cancel
    // button calls target->UserCancel() (target may be null: no binding).
    virtual void ShowConnectInfo(const std::string& text, TDataTransfer* target) = 0;
    virtual void CloseConnectInfo() = 0;
    // The program's message box: modal with an OK button when the caption
    // is exactly "ERROR", otherwise shown modeless and brought to the front.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // A modal box (type 0: an OK button); returns the button pressed.
    virtual int Execute(const std::string& text, const std::string& caption, int type) = 0;
};

// Shows nothing; used when no interface was given (the sign's role, tools).
class TNullTransferUi : public ITransferUi {
public:
    void ShowConnectInfo(const std::string&, TDataTransfer*) override {}
    void CloseConnectInfo() override {}
    void ShowMessage(const std::string&, const std::string&) override {}
    int Execute(const std::string&, const std::string&, int) override { return 1; }
};
