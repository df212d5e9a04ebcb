#include "schedlink/forms/sign_dialog_connection.h"

#include <QApplication>

#include "winkit/window_placement.h"
#include "winkit/window_wait.h"

#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/remote_manager_rules.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

namespace {
constexpr const char* kNoSignInformation = QT_TRANSLATE_NOOP("SignDialogs", "The sign sent no information!!");

// Connects the engine with the "Connect information" window (none: no window).
void ConnectShowingInfo(TDataTransfer& t, ISendFilesUi* ui) {
    if (ui) ui->ShowConnectInfo(" Waiting to connect... ", &t);
    t.Connect();
    if (ui) ui->CloseConnectInfo();
}
}  // namespace

std::unique_ptr<TDataTransfer> ConnectSignDialog(TSendFilesContext& context) {
    std::unique_ptr<TDataTransfer> t = CreateTransferFromIni();
    if (!t) return nullptr;
    if (context.OnTransferCreated) context.OnTransferCreated(*t);
    if (context.Ui) t->SetUi(context.Ui);
    ConnectShowingInfo(*t, context.Ui);
    if (!t->Connected()) return nullptr;
    return t;
}

bool CheckPlayerVersion(TDataTransfer& t, int32_t minVersion, TSendFilesContext& context) {
    t.RequestSignInfo();
    // A record that did not come is a lost link, never a player of version
    // 0: the operator is told so, and nothing is asked of the sign.
    if (!t.WaitForCompletion() || !t.Done()) {
        ShowDialogMessage(context, kNoSignInformation, "ERROR");
        WriteSendLog(kNoSignInformation);
        return false;
    }
    TSignInfoBlock block = DecodeSignInfoBlock(t.SignInfo().data(), t.SignInfo().size());
    if (PlayerVersionAtLeast(block, minVersion)) return true;
    std::string text = WrongVersionMessage(minVersion);
    ShowDialogMessage(context, text, "ERROR");
    WriteSendLog(text);
    return false;
}

void CentreOnScreen(QWidget& window, QSize size) {
    if (!size.isValid()) {
        window.adjustSize();
        size = window.size();
    }
    // Wide enough for the whole caption beside the title bar's buttons.
    const int titleWidth = window.fontMetrics().horizontalAdvance(window.windowTitle()) + kTitleBarAllowance;
    size = size.expandedTo(QSize(titleWidth, 0)).expandedTo(window.minimumSizeHint());
    // Inside the screen's work area, frame and title bar included.
    winkit::PlaceOnScreen(window, size);
}

void ShowDialogMessage(TSendFilesContext& context, const std::string& text, const std::string& caption) {
    if (context.Ui) context.Ui->ShowMessage(SignDialogMessage(text), SignDialogMessage(caption));
}

void BeginDialogCommand(TDataTransfer* transfer) {
    if (!transfer) return;
    transfer->ClearError();
    transfer->CommandCancel = false;
}

namespace {

// Runs the work while the dialog takes no command; a close asked for
// meanwhile puts closing (the title's words) into the title and happens
// after the work. False when the dialog closed.
bool RunHoldingDialog(QWidget& dialog, const char* closing, const std::function<void()>& work) {
    bool closeAsked = false;
    const QString title = dialog.windowTitle();
    {
        const winkit::TWindowWait wait(dialog, title, {}, [&dialog, &title, closing] {
            dialog.setWindowTitle(SignDialogText(closing).arg(title));
        });
        work();
        closeAsked = wait.CloseAsked();
    }
    if (!closeAsked) return true;
    // The dialog, when it opens again, has its own title.
    dialog.setWindowTitle(title);
    dialog.close();
    return false;
}

}  // namespace

bool RunDialogWork(QWidget& dialog, TDataTransfer* transfer, const std::function<void()>& work) {
    BeginDialogCommand(transfer);
    return RunHoldingDialog(dialog, QT_TRANSLATE_NOOP("SignDialogs", "%1 - closes when the transfer has ended"), work);
}

bool DialogLinkHeld(const TDataTransfer* transfer) {
    return transfer && transfer->Connected() && !transfer->LinkLost();
}

bool ReopenLostLink(QWidget& dialog, TDataTransfer* transfer, TSendFilesContext* context) {
    if (!transfer || DialogLinkHeld(transfer)) return true;
    return RunDialogWork(dialog, transfer,
                         [transfer, context] { ConnectShowingInfo(*transfer, context ? context->Ui : nullptr); });
}

bool RunDialogTimerWork(QWidget& dialog, const std::function<void()>& work) {
    if (winkit::TWindowWait::Running(dialog)) return false;
    // A box or a dialog is open over the window (a question, a chooser, the
    // password): the tick's wait would disable it with the window, so the
    // question waits for no answer of the sign; a later tick asks.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) return false;
    RunHoldingDialog(dialog, QT_TRANSLATE_NOOP("SignDialogs", "%1 - closes when the sign has answered"), work);
    return true;
}

std::string DialogProgramFolder() {
    std::string folder = TransferGlobals().ProgramFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}
