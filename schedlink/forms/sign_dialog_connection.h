#pragma once
// What the sign dialogs share: making their own engine from the settings,
// connecting with the "Connect information" window, and centring.
#include <QWidget>
#include <memory>

#include "transfer/data_transfer.h"
#include "transfer/send_files.h"

// A connected engine made from signscheduler.ini, or null (the engine has
// shown its own messages then).
std::unique_ptr<TDataTransfer> ConnectSignDialog(TSendFilesContext& context);
// Asks the sign for its record: true when its player is at least
// minVersion, else the version message is shown and logged.
bool CheckPlayerVersion(TDataTransfer& transfer, int32_t minVersion, TSendFilesContext& context);
// The room a title bar takes beside its caption (icon and buttons).
constexpr int kTitleBarAllowance = 120;
// Gives the window its size (by default the one its contents need), made
// wide enough for its caption and small enough for the screen's work area,
// and centres it there.
void CentreOnScreen(QWidget& window, QSize size = QSize());
// The messages of a dialog: through the context's interface when it has one.
void ShowDialogMessage(TSendFilesContext& context, const std::string& text, const std::string& caption);
// The program folder of the settings and side files (with a closing '/').
std::string DialogProgramFolder();
