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
    return -1;
}

namespace {

bool SendClockCommand(TSendFilesContext& context) {
    TSetTimeDate dialog;
    if (dialog.Execute() != 1) return false;
    const ClockCommand c = ClockCommandFromDialog(dialog);
    WriteCommandFile(GetControlFilePath(), [&c](TStream& s) { WriteClockCommand(s, c); });
    return SendFilesToSign(std::string(), context);
}

bool SendSignIdCommand(TSendFilesContext& context) {
    TSetSignIDForm dialog;
    ISendFilesUi* ui = context.Ui;
    dialog.ShowMessage = [ui](const std::string& text, const std::string& caption) {
        if (ui) ui->ShowMessage(text, caption);
    };
    if (!dialog.Execute()) return false;
    const uint16_t id = dialog.NewId();
    WriteCommandFile(GetControlFilePath(), [id](TStream& s) { WriteSignIdCommand(s, id); });
    return SendFilesToSign(std::string(), context);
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
    InstallSchedulerLanguageOf(TSchedulerPaths::ForFolder(startFolder).SettingsFile);
    // Every engine of the run presents the stored access key, as the main
    // window's does.
    const std::string accessKey = ReadEncryptedRegValue(
        "UserAccessKey", RegistryCipherKeyFromIni(TSchedulerPaths::ForFolder(startFolder).SettingsFile), std::string());
    context.OnTransferCreated = [accessKey, created = context.OnTransferCreated](TDataTransfer& t) {
        t.AccessKey = accessKey;
        if (created) created(t);
    };
    // The windows of kinds 2 and 5 show what they found themselves: only
    // their failure to run is a failure of the operation.
    bool done = false;
    try {
        OpenSendLog();
        switch (operation) {
            case 0: done = SendFilesToSign(path, context); break;
            case 1: done = SendFilesToSign(std::string(), context); break;
            case 2: {
                TPlayInfoForm form;
                form.Execute(context);
                done = true;
                break;
            }
            case 3: done = SendClockCommand(context); break;
            case 4: done = SendSignIdCommand(context); break;
            case 5: {
                TPlayImageForm form;
                form.Execute(context);
                done = true;
                break;
            }
            case 6: done = SendDebugModeCommand(context); break;
            case 7: {
                TQelSignInfoForm form;
                done = form.Execute(context);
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
