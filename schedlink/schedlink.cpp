// The exported functions of the transfer library and the preparation they
// share. Everything else (connecting, the packet protocol, sending files)
// is the transfer engine's.
#include "schedlink/schedlink.h"

#include <cstring>
#include <memory>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "base/wait.h"
#include "schedlink/forms/play_image_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/qel_sign_info_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "schedlink/library_ui_private.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "transfer/data_transfer.h"
#include "transfer/send_files.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

namespace {

// The box of a reading whose answer did not come whole.
constexpr const char* kNoAnswer = "The sign sent no information!!";

// 1 while an export (a send or a read-back) uses the link: the one flag
// every export checks before it starts.
uint8_t TransferBusy = 0;

// Takes the busy flag for one export; when another export holds it, says
// so and takes nothing.
class TTransferTurn {
public:
    TTransferTurn() : taken_(TransferBusy == 0) {
        if (taken_) {
            TransferBusy = 1;
            return;
        }
        try {
            ShowLibraryMessage("Transfer is busy, Please try again...", "Info", true);
        } catch (...) {
        }
    }
    ~TTransferTurn() {
        if (taken_) TransferBusy = 0;
    }
    TTransferTurn(const TTransferTurn&) = delete;
    TTransferTurn& operator=(const TTransferTurn&) = delete;
    bool Taken() const { return taken_; }

private:
    bool taken_;
};
// Folder of the calling program's executable (or the one its host set),
// with a closing '/'.
std::string LibraryFolder;
// The folder a host named with SetSchedlinkProgramFolder; empty for the
// executable's folder.
std::string HostProgramFolder;
// Last [SETUP] ScheduleIndex of signcomposer.ini; 0 until the first send.
int32_t LibraryScheduleIndex = 0;

// Preparation step 1: the folder, which every settings file and log uses.
void SetLibraryFolder() {
    LibraryFolder = IncludeTrailingPathDelimiter(HostProgramFolder.empty() ? ProgramFileFolder() : HostProgramFolder);
    TransferGlobals().ProgramFolder = LibraryFolder;
    // The library's own files (settings, logs, "Control.cmd") are written
    // in that folder only.
    AddOwnFolder(LibraryFolder);
    SetPumpHook(&PumpLibraryEvents);
    // The library keeps its own copy of the core's report functions: its
    // messages go to the library's boxes, never to standard error.
    InstallLibraryReports();
}

// The folder SetDllSkin reads from: the library folder, or before the
// first export the one that will become it.
std::string SkinFolder() {
    if (!LibraryFolder.empty()) return LibraryFolder;
    return IncludeTrailingPathDelimiter(HostProgramFolder.empty() ? ProgramFileFolder() : HostProgramFolder);
}

// Preparation step 2. Numbers are read and written with '.' whatever the
// locale, because the library's number helpers never consult it (the host's
// locale is left alone). The texts follow LANGUAGE of signscheduler.ini,
// and the step ends with the skin.
void ApplyLanguage() {
    ApplyLibraryLanguage(LibraryFolder);
    SetDllSkin(0);
}

void ReadScheduleIndex() {
    TIniFile ini(LibraryFolder + "signcomposer.ini");
    LibraryScheduleIndex = ini.ReadInteger("SETUP", "ScheduleIndex", 1);
    TransferGlobals().ClockSetting = LibraryScheduleIndex;
}

// Connects with the settings of signscheduler.ini; null without a connection.
std::unique_ptr<TDataTransfer> ConnectFromIni(TLibraryUi& ui, TCommLog& commLog) {
    std::unique_ptr<TDataTransfer> t = CreateTransferFromIni();
    if (!t) return nullptr;
    // The library tells the sign whether to acknowledge data on LAN.
    t->KeepLanAckSetting = true;
    // The communication log is a help only: the send goes on without it.
    static_cast<void>(commLog.Open(LibraryFolder));
    AttachTransferLogs(*t, commLog);
    t->SetUi(&ui);
    ui.ShowConnectInfo(" Waiting to connect... ", t.get());
    t->Connect();
    ui.CloseConnectInfo();
    if (!t->Connected()) return nullptr;
    return t;
}

// Sends one library request (control message) and waits for its reply:
// true when the reply came.
bool RequestReply(TDataTransfer& t, uint8_t code) {
    t.SetDone(false);
    t.SendControlMessage(&code, 1);
    return t.WaitForCompletion();
}

// Whether the bytes are a whole answer to the request: the limiter's 25
// bytes, or a count and exactly that many records.
bool ReplyFitsRequest(uint8_t code, const std::vector<uint8_t>& bytes) {
    if (code == kCtlRequestLimiter) return bytes.size() == 25;
    const size_t recordSize = code == kCtlRequestOnOff ? 7 : 4;
    if (bytes.size() < 4) return false;
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                           (static_cast<uint32_t>(bytes[2]) << 16) |
                                           (static_cast<uint32_t>(bytes[3]) << 24));
    return n >= 0 && static_cast<uint64_t>(n) * recordSize == bytes.size() - 4;
}

// A reading whose answer was lost or cut after the link was made: the
// operator sees the failure in a box (a link that could not be made has
// shown its own).
int32_t AnswerLost(TLibraryUi& ui) {
    ui.ShowMessage(SignDialogMessage(kNoAnswer), "ERROR");
    return -1;
}

// The three reply queries: the reply buffer into the caller's sink, only
// when the reply of the kind asked for came.
int32_t FetchReply(uint8_t code, const SchedlinkSink* sink) {
    if (!sink || !sink->write) return -1;
    TLibraryUi ui;
    TCommLog commLog;
    std::unique_ptr<TDataTransfer> t = ConnectFromIni(ui, commLog);
    if (!t) return -1;
    bool answered = RequestReply(*t, code);
    t->Disconnect();
    if (!answered) return AnswerLost(ui);
    const std::vector<uint8_t>& bytes = t->ReplyBuffer().Bytes();
    if (!ReplyFitsRequest(code, bytes)) return AnswerLost(ui);
    int32_t taken = sink->write(sink->context, bytes.data(), static_cast<int32_t>(bytes.size()));
    return taken == static_cast<int32_t>(bytes.size()) ? 0 : -1;
}

// Runs a query with the preparation steps; exceptions end it with -1.
template <class F>
int32_t RunQuery(bool withSendLog, F&& action) {
    const TTransferTurn turn;
    if (!turn.Taken()) return -1;
    const THostWait hostWait;
    int32_t result = -1;
    try {
        SetLibraryFolder();
        ApplyLanguage();
        if (withSendLog) OpenSendLog();
        result = action();
    } catch (...) {
        result = -1;
    }
    if (withSendLog) CloseSendLog();
    return result;
}

// The dialogs of kinds 3 and 4 collect a value for a command file of the
// send's own, which is then sent alone as "Control.cmd": two runs in one
// folder never send each other's command. The set ID is handed back to the
// host once it is on the sign, in the file the host named for its call (a
// file no other run writes), or, when it named none, in "Control.cmd" of
// the program folder.
bool SendTimeDateCommand(TSendFilesContext& context) {
    TSetTimeDate dialog;
    if (dialog.Execute() != 1) return false;
    TCommandFile cmd;
    cmd.SetClock(dialog.chkSetTime->isChecked(), dialog.UtcTime(), dialog.chkSetDate->isChecked(),
                 dialog.CalendarDate(), dialog.chkSetTimeZone->isChecked(), dialog.ChosenZone());
    return SendOwnCommandFile([&cmd](const std::string& path) { cmd.SaveToFile(path); }, context);
}

bool SendSignIdCommand(TSendFilesContext& context, TLibraryUi& ui, const std::string& resultFile) {
    TSetSignIDForm dialog;
    dialog.ShowMessage = [&ui](const std::string& text, const std::string& caption) { ui.ShowMessage(text, caption); };
    if (!dialog.Execute()) return false;
    TCommandFile cmd;
    cmd.SetSoftSignId(dialog.NewId());
    if (!SendOwnCommandFile([&cmd](const std::string& path) { cmd.SaveToFile(path); }, context)) return false;
    cmd.SaveToFile(resultFile.empty() ? GetControlFilePath() : resultFile);
    return true;
}

uint8_t RunDialogKind(TTransferAction kind, TSendFilesContext& context, TLibraryUi& ui, const std::string& path) {
    switch (kind) {
        case taPlayInfo: {
            TPlayInfoForm form;
            return form.Execute(context) ? 1 : 0;
        }
        case taSetTimeDate:
            return SendTimeDateCommand(context) ? 1 : 0;
        case taSetSoftSignId:
            return SendSignIdCommand(context, ui, path) ? 1 : 0;
        case taSignViewer: {
            TPlayImageForm form;
            form.ApplySignColour = true;
            return form.Execute(context) ? 1 : 0;
        }
        case taSignInfoReport: {
            TQelSignInfoForm form;
            return form.Execute(context) ? 1 : 0;
        }
        case taRemoteFiles: {
            TRemoteFileForm form;
            return form.Execute(context) ? 1 : 0;
        }
        case taRemoteSchedules: {
            TRemoteScheduleForm form;
            form.ListNumber = LibraryScheduleIndex;
            return form.Execute(context) ? 1 : 0;
        }
        default:
            return 1;
    }
}

// commandFile: the host's own command file of a kind 0 send (none: the
// program folder's "Control.cmd").
uint8_t RunKind(int32_t kind, const char* path, const char* commandFile) {
    TLibraryUi ui;
    TCommLog commLog;
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [&commLog](TDataTransfer& t) {
        t.KeepLanAckSetting = true;
        if (commLog.Open(LibraryFolder)) AttachTransferLogs(t, commLog);
    };
    switch (static_cast<TTransferAction>(kind)) {
        case taSendFile:
            if (commandFile && *commandFile) context.CommandFile = commandFile;
            return SendFilesToSign(path ? std::string(path) : std::string(), context) ? 1 : 0;
        case taSendCommandFile:
            // A host names the command file of its own call (a name no other
            // run uses); the sign receives it as "Control.cmd". Without a
            // name, "Control.cmd" of the program folder.
            if (path && *path) context.CommandFile = path;
            return SendFilesToSign(std::string(), context) ? 1 : 0;
        case taLedDebug:
            return SendDebugModeCommand(context) ? 1 : 0;
        case taPlayInfo:
        case taSetTimeDate:
        case taSetSoftSignId:
        case taSignViewer:
        case taSignInfoReport:
        case taRemoteFiles:
        case taRemoteSchedules:
            // The sign dialogs need windows.
            if (!EnsureLibraryApplication()) {
                ui.ShowMessage("The sign dialogs need a display...", "ERROR");
                return 0;
            }
            return RunDialogKind(static_cast<TTransferAction>(kind), context, ui, path ? std::string(path) : std::string());
    }
    return 1;  // any other kind does nothing
}

// The library's turn, folder, language, send log and schedule index around
// the kind.
uint8_t ServeKind(int32_t kind, const char* path, const char* commandFile) {
    uint8_t result = 1;
    {
        const TTransferTurn turn;
        if (!turn.Taken()) return 0;
        const THostWait hostWait;
        try {
            SetLibraryFolder();
            ApplyLanguage();
            OpenSendLog();
            ReadScheduleIndex();
            result = RunKind(kind, path, commandFile);
        } catch (...) {
            // A failed action is never a success.
            result = 0;
        }
    }
    try {
        CloseSendLog();
    } catch (...) {
    }
    return result;
}

}  // namespace

extern "C" {

uint8_t SendQelFileEx(int32_t kind, const char* path) { return ServeKind(kind, path, nullptr); }

uint8_t SendQelFileWithCommandEx(const char* path, const char* commandFile) {
    return ServeKind(taSendFile, path, commandFile);
}

int32_t GetQelSignInfoEx(uint8_t* buffer) {
    if (!buffer) return -1;
    return RunQuery(true, [buffer]() -> int32_t {
        TLibraryUi ui;
        TCommLog commLog;
        std::unique_ptr<TDataTransfer> t = ConnectFromIni(ui, commLog);
        if (!t) return -1;
        t->RequestSignInfo();
        bool answered = t->WaitForCompletion();
        t->Disconnect();
        if (!answered) return AnswerLost(ui);
        std::memcpy(buffer, t->SignInfo().data(), kSignInfoSize);
        return 0;
    });
}

int32_t GetScheduleOnOffEx(const SchedlinkSink* sink) {
    return RunQuery(true, [sink] { return FetchReply(kCtlRequestOnOff, sink); });
}

int32_t GetScheduleRebootEx(const SchedlinkSink* sink) {
    return RunQuery(false, [sink] { return FetchReply(kCtlRequestReboot, sink); });
}

int32_t GetBrightnessLimiterEx(const SchedlinkSink* sink) {
    return RunQuery(true, [sink] { return FetchReply(kCtlRequestLimiter, sink); });
}

void SetDllSkin(int32_t) {
    try {
        LoadLibrarySkin(SkinFolder());
    } catch (...) {
    }
}

void SetApplicationHandle(int32_t, int32_t) {}

void SetSchedlinkProgramFolder(const char* folder) { HostProgramFolder = folder ? folder : ""; }

void SetSchedlinkMessageHandler(SchedlinkMessageHandler handler, void* context) {
    SetLibraryMessageHandler(handler, context);
}

}  // extern "C"
