#pragma once
// The progress window of the legacy sign operations. The link and the
// operations talk to it through this interface; the composer installs its
// window, and without one a headless stand-in records the text. The
// window's Cancel button (or closing it) cancels the running link
// operation: every wait, packet and block of the protocol checks
// Cancelled(). Each sign operation clears the mark when it starts.
#include <string>

class TLinkProgress {
public:
    virtual ~TLinkProgress() = default;
    // Sets the label and shows the window.
    virtual void ShowStatus(const std::string& text) {
        text_ = text;
        visible_ = true;
    }
    virtual void Show() { visible_ = true; }
    virtual void Hide() { visible_ = false; }
    virtual void Focus() {}
    virtual bool Visible() const { return visible_; }
    const std::string& Text() const { return text_; }

    // The Cancel button: "Cancelled by user..." in the label, the window
    // hidden, the running operation cancelled.
    virtual void Cancel() {
        text_ = "Cancelled by user...";
        visible_ = false;
        cancelled_ = true;
    }
    bool Cancelled() const { return cancelled_; }
    void ClearCancel() { cancelled_ = false; }

private:
    std::string text_ = "Connecting....";
    bool visible_ = false;
    bool cancelled_ = false;
};

// The installed window; never null (the headless stand-in by default).
TLinkProgress& LinkProgress();
// Installs a window (null restores the stand-in). The caller keeps it.
void SetLinkProgress(TLinkProgress* progress);
