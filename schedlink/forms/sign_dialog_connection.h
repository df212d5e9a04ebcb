#pragma once
// What the sign dialogs share: making their own engine from the settings,
// connecting with the "Connect information" window, and centring.
#include <QWidget>
#include <functional>
#include <memory>

#include "transfer/data_transfer.h"
#include "transfer/send_files.h"

// A connected engine made from signscheduler.ini, or null (the engine has
// shown its own messages then).
[[nodiscard]] std::unique_ptr<TDataTransfer> ConnectSignDialog(TSendFilesContext& context);
// Asks the sign for its record: true when its player is at least
// minVersion, else the version message is shown and logged.
[[nodiscard]] bool CheckPlayerVersion(TDataTransfer& transfer, int32_t minVersion, TSendFilesContext& context);
// The room a title bar takes beside its caption (icon and buttons).
constexpr int kTitleBarAllowance = 120;
// Gives the window its size (by default the one its contents need), made
// wide enough for its caption and small enough for the screen's work area,
// and centres it there.
void CentreOnScreen(QWidget& window, QSize size = QSize());
// The messages of a dialog: through the context's interface when it has one.
void ShowDialogMessage(TSendFilesContext& context, const std::string& text, const std::string& caption);
// Starts a dialog's command on its engine (none: nothing): clear of the
// error and the Cancel that an earlier command left there, so that a
// Cancel ends only the command it was given in.
void BeginDialogCommand(TDataTransfer* transfer);
// Runs the work of a dialog's command (a send, a fetch, a delete) while
// the dialog takes no command (winkit::TWindowWait): Escape does nothing,
// and a close asked for meanwhile (the title bar's button) does not happen
// then; the title says that the dialog closes when the transfer has ended,
// and it closes then. The windows of the work (connection, progress,
// boxes) stay usable, and their Cancel ends the work. The work begins as a
// command on its engine (BeginDialogCommand). False when the dialog closed.
[[nodiscard]] bool RunDialogWork(QWidget& dialog, TDataTransfer* transfer, const std::function<void()>& work);
// Whether a dialog's engine holds its link: connected, and not closed by
// the sign since.
[[nodiscard]] bool DialogLinkHeld(const TDataTransfer* transfer);
// Opens the link of a dialog's engine again when it is not held (the sign
// closed it), as the dialog's work (RunDialogWork) with the "Connect
// information" window, so that a reload reads the sign again; a held link
// is left as it is. A connection that fails says so itself. False when
// the dialog closed meanwhile.
[[nodiscard]] bool ReopenLostLink(QWidget& dialog, TDataTransfer* transfer, TSendFilesContext* context);
// Runs the question a dialog's timer asks the sign (a keep-alive, a
// reading) as RunDialogWork runs a command's work: while it waits for the
// answer the dialog takes no command, and a close asked for meanwhile
// happens once the answer came (the title says so). Nothing is asked while
// the dialog already waits (a command's work, or the question of an earlier
// tick), nor while a box or a dialog is open over it (its wait would
// disable the question with the window): the timer asks again on a later
// tick. It starts no command on the
// engine: the error and Cancel of the last command stay. True when the
// question was asked (the dialog may have closed once it was answered).
[[nodiscard]] bool RunDialogTimerWork(QWidget& dialog, const std::function<void()>& work);
// The program folder of the settings and side files (with a closing '/').
std::string DialogProgramFolder();
