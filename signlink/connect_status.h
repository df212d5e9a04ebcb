#pragma once
// The connect-status window that the link shows while it opens or dials a
// connection. The link talks to it through this interface; the composer
// installs its window, and without one a headless stand-in records the
// text. Closing the window (Close) is how the operator cancels a dial.
#include <string>

class TConnectStatus {
public:
    virtual ~TConnectStatus() = default;
    virtual void Show() { visible_ = true; }
    // The operator's close, or the link's own at the end of a dial.
    virtual void Close() { visible_ = false; }
    virtual void Hide() { visible_ = false; }
    virtual void SetText(const std::string& text) { text_ = text; }
    virtual bool Visible() const { return visible_; }
    const std::string& Text() const { return text_; }

private:
    bool visible_ = false;
    std::string text_;
};

// The installed window; never null (the headless stand-in by default).
TConnectStatus& ConnectStatus();
// Installs a window (null restores the stand-in). The caller keeps it.
void SetConnectStatus(TConnectStatus* status);
