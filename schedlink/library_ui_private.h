#pragma once
// The transfer library's windows: the connection window, the status line,
// the progress window and the message boxes, on Qt Widgets when a Qt
// application is (or can be) running, else on standard error. A host may
// take the message boxes itself (SetSchedlinkMessageHandler).
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "winkit/window_wait.h"

#include "schedlink/windows/transfer_windows.h"
#include "schedlink/schedlink.h"
#include "transfer/send_files.h"

// True when a Qt application with widgets runs, making one when none runs
// and a display (or QT_QPA_PLATFORM) is available.
[[nodiscard]] bool EnsureLibraryApplication();
// Processes the host's pending Qt events (nothing without an application):
// the pump of the waits (winkit::PumpWaitEvents).
void PumpLibraryEvents();

// Held for the whole of a call from a host: the host's window that made
// the call (its modal dialog, else its active window) takes no command,
// shortcut, timer command or close meanwhile, while the library's windows
// (connection, progress with its Cancel, boxes) take input. A close asked
// for meanwhile comes once the call has ended.
class THostWait {
public:
    THostWait();
    ~THostWait();
    THostWait(const THostWait&) = delete;
    THostWait& operator=(const THostWait&) = delete;

private:
    QPointer<QWidget> window_;
    std::unique_ptr<winkit::TWindowWait> wait_;
};

// The library's language from signscheduler.ini [SETUP] LANGUAGE of the
// program folder (exactly "FRENCH" is French, anything else English).
void ApplyLibraryLanguage(const std::string& programFolder);
// Loads the skin named by signcomposer.ini [SETUP] SkinFile of the program
// folder (default "iTunes.skn"; a name without a folder is a file there)
// when that file exists; otherwise the current skin stays.
void LoadLibrarySkin(const std::string& programFolder);
// Puts the chosen language and the loaded skin into effect once a Qt
// application runs (at once when one does).
void InstallLibraryLook();

void SetLibraryMessageHandler(SchedlinkMessageHandler handler, void* context);
// Sends the core's messages and questions raised inside the library to the
// library's boxes (or the host's handler).
void InstallLibraryReports();
// A message box: modal with an OK button when modal is true.
int ShowLibraryMessage(const std::string& text, const std::string& caption, bool modal);

// The shared transfer windows, shown only when a Qt application runs or
// can be made; the messages and questions go to ShowLibraryMessage.
class TLibraryUi : public TTransferWindows {
protected:
    void ShowBox(const std::string& text, const std::string& caption) override;
    int AskBox(const std::string& text, const std::string& caption, int type) override;
    bool WindowsAvailable() override;
};
