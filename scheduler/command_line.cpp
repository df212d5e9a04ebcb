#include "scheduler/command_line.h"

#include "base/date_time.h"
#include "schedule/schedule_commands.h"
#include "schedlink/forms/play_image_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/qel_sign_info_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "scheduler/scheduler_hooks.h"
#include "scheduler/scheduler_settings.h"
#include "scheduler/send/schedule_sender.h"
#include "transfer/data_transfer.h"
#include "transfer/registry_values.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

int SchedulerOperation(const std::vector<std::string>& args) {
    if (args.empty()) return -1;
    const std::string& first = args.front();
    if (first.size() == 1 && first[0] >= '0' && first[0] <= '7') return first[0] - '0';
    // A number (blanks and a sign around it included) asks for an
    // operation: one of no operation is refused, never taken for the window.
    const size_t begin = first.find_first_not_of(" \t");
    const size_t end = first.find_last_not_of(" \t");
    if (begin == std::string::npos) return -1;
    size_t digits = begin;
    if (first[digits] == '+' || first[digits] == '-') ++digits;
    if (digits > end) return -1;
    for (size_t i = digits; i <= end; ++i)
        if (first[i] < '0' || first[i] > '9') return -1;
    return kNoSuchOperation;
}

namespace {

bool SendClockCommand(TSendFilesContext& context) {
    TSetTimeDate dialog;
    if (dialog.Execute() != 1) return false;
    const ClockCommand c = ClockCommandFromDialog(dialog);
    return SendOwnCommandFile(
        [&c](const std::string& file) { WriteCommandFile(file, [&c](TStream& s) { WriteClockCommand(s, c); }); },
        context);
}

bool SendSignIdCommand(TSendFilesContext& context) {
    TSetSignIDForm dialog;
    ISendFilesUi* ui = context.Ui;
    dialog.ShowMessage = [ui](const std::string& text, const std::string& caption) {
        if (ui) ui->ShowMessage(text, caption);
    };
    if (!dialog.Execute()) return false;
    const uint16_t id = dialog.NewId();
    return SendOwnCommandFile(
        [id](const std::string& file) { WriteCommandFile(file, [id](TStream& s) { WriteSignIdCommand(s, id); }); },
        context);
}

}  // namespace

int RunSchedulerOperation(int operation, const std::string& path, const std::string& startFolder,
                          TSendFilesContext& context) {
    TTransferGlobals& g = TransferGlobals();
    g.ProgramFolder = startFolder;
    // Only the main window reads ScheduleIndex: no clock at wake-up here.
    g.ClockSetting = 0;
    // Its windows speak the language of the start folder's settings, as
    // the main window's do.
    // Without the French texts the English ones stand.
    static_cast<void>(InstallSchedulerLanguageOf(TSchedulerPaths::ForFolder(startFolder).SettingsFile));
    // Every engine of the run presents the stored access key, as the main
    // window's does.
    const std::string accessKey = ReadEncryptedRegValue(
        "UserAccessKey", RegistryCipherKeyFromIni(TSchedulerPaths::ForFolder(startFolder).SettingsFile), std::string());
    context.OnTransferCreated = [accessKey, created = context.OnTransferCreated](TDataTransfer& t) {
        t.AccessKey = accessKey;
        if (created) created(t);
    };
    // The windows of kinds 2 and 5 are done when they showed the sign to the
    // end: a connection that failed or a link lost meanwhile is a failure.
    bool done = false;
    // The operation's connections write comm.log and the sign's messages in
    // the send log, as the sends do.
    TCommLog commLog;
    TSendFilesContext logged = context;
    LogEveryTransfer(logged, commLog);
    try {
        OpenSendLog();
        switch (operation) {
            case 0: done = SendFilesToSign(path, logged); break;
            case 1: done = SendFilesToSign(std::string(), logged); break;
            case 2: {
                TPlayInfoForm form;
                done = form.Execute(logged);
                break;
            }
            case 3: done = SendClockCommand(logged); break;
            case 4: done = SendSignIdCommand(logged); break;
            case 5: {
                TPlayImageForm form;
                done = form.Execute(logged);
                break;
            }
            case 6: done = SendDebugModeCommand(logged); break;
            case 7: {
                TQelSignInfoForm form;
                done = form.Execute(logged);
                break;
            }
            default: break;
        }
    } catch (const std::exception& e) {
        if (context.Ui) context.Ui->ShowMessage(e.what(), "ERROR");
        done = false;
    }
    CloseSendLog();
    return done ? kOperationDone : kOperationNotDone;
}
