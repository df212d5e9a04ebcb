#pragma once
// What the scheduler's main window does around its transfer engine: sending
// the open schedule with the message files and media it needs, the one-off
// sign commands of "Control.cmd", the player upgrade and the password
// change, with the progress window, the send log and the operator's
// messages; in local mode the copies into "Movie/" and the command file
// for a sign player on the same PC; and the export to a volume.
//
// The window keeps one sender beside its engine and calls one operation
// per menu command. Every operation runs on the GUI thread; its waits pump
// the window's events, so the progress window's Cancel acts during a send.
// Messages go through the message-box hook (base/report.h).
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"
#include "schedule/brightness_schedule.h"
#include "schedule/rename_list.h"
#include "schedule/schedule_commands.h"
#include "schedule/schedule_data.h"
#include "transfer/data_transfer.h"

class TFileSendProgressForm;
class TSelectDiskForm;
class TSetTimeDate;
class TPasswordsSetupForm;
class TSetSignIDForm;
class TMessageRoad;

// The window's settings that the sending uses.
struct TSchedulerSendSettings {
    // The start folder, with a closing '/': "Control.cmd", "Movie/" and the
    // upgrade's package "UpdateSign.tar" lie here.
    std::string StartFolder;
    // Where schedule archives are unpacked; its copies are sent first.
    std::string ArchiveFolder;
    // The settings file: the display keys of "Send Sign Size and Position"
    // and the key the registry values are enciphered with.
    std::string SettingsFile;
    // The registry store file of the access key ("" for the user's).
    std::string RegistryFile;
    // LOCAL: nothing is transmitted; files are prepared for a player on
    // this PC.
    bool Local = true;
    // The size the sign must report before a schedule is sent.
    int32_t SignWidth = 128;
    int32_t SignHeight = 32;
    // 1: play list 1; any other value: play list 2.
    int32_t ScheduleIndex = 1;
    // Largest file of a schedule, in bytes (the FS key times 1024).
    int64_t FileSizeLimit = 1024 * 1024;
};

// The pauses of the sending, in milliseconds (tests shorten them).
struct TSchedulerSendPauses {
    uint32_t AfterSendMs = 1000;        // after the command file went out
    uint32_t BeforeRebootMs = 3000;     // after the access check of a reboot
    uint32_t BeforeRestartMs = 3000;    // between the upgrade's package and its command
    uint32_t AfterRestartMs = 3000;     // after the upgrade's command
};

// The code-8 record of what the clock dialog holds after its OK: the ticked
// parts with the UTC time, the calendar's date and the chosen time zone.
ClockCommand ClockCommandFromDialog(const TSetTimeDate& dialog);

// The package "Upgrade Sign Player" sends from the start folder: the only
// upgrade the player takes.
extern const char* const kUpgradePackageName;

class TScheduleSender {
public:
    // The window is the parent of the dialogs the sender makes itself.
    TScheduleSender(TDataTransfer& transfer, QWidget* window = nullptr);
    ~TScheduleSender();
    TScheduleSender(const TScheduleSender&) = delete;
    TScheduleSender& operator=(const TScheduleSender&) = delete;

    TSchedulerSendSettings Settings;
    TSchedulerSendPauses Pauses;
    // Enables or disables the window's "Command" menu around a schedule send.
    std::function<void(bool enabled)> OnCommandMenuEnabled;

    // The dialogs used, each made on first use, parented to the window.
    TFileSendProgressForm& ProgressForm();
    TSelectDiskForm& SelectDiskForm();
    TSetTimeDate& SetTimeDateForm();
    TPasswordsSetupForm& PasswordsForm();
    TSetSignIDForm& SignIdForm();

    TDataTransfer& Transfer() { return t_; }
    // The command file an operation writes: in local mode "Control.cmd" of
    // the start folder, which the local controller reads; otherwise a file
    // of this operation's own in the start folder, sent as "Control.cmd"
    // and removed when the operation ends, so that two schedulers (or a
    // scheduler and the composer) in one folder never send each other's.
    std::string CommandFilePath() const;
    // True while an operation runs; a second call meanwhile does nothing.
    bool Busy() const { return busy_; }

    // ---- "&Send Schedule" ----
    // The schedule after the window merged its shown entries back. In
    // local mode the copies and the command file of SendLocalSchedule; else
    // the checks, the media the sign lacks and the command file. True when
    // everything went out.
    [[nodiscard]] bool SendSchedule(const ScheduleList& schedule);
    // Local mode: the schedule's files copied into "Movie/" and
    // "Control.cmd" with the file pairs and the schedule block. A schedule
    // with ScheduleProblems is refused with its message, before anything
    // is written (as are a send and an export).
    [[nodiscard]] bool SendLocalSchedule(const ScheduleList& schedule);

    // ---- One-off commands (each writes "Control.cmd" anew, then sends it
    // unless in local mode). True when the command went out (local mode:
    // when the file was written). ----
    [[nodiscard]] bool SendSignSizeAndPosition();   // code 3 and 4, full access
    [[nodiscard]] bool SetSignTimeAndDate();        // clock dialog, code 8, full access
    [[nodiscard]] bool SetBrightness(const BrightnessSettings& settings);  // code 11 (after the brightness dialog)
    [[nodiscard]] bool SetSignAccessPasswords();    // passwords dialog, code 14
    [[nodiscard]] bool SetSignId();                 // sign-ID dialog, code 254
    [[nodiscard]] bool GetSignInfo();               // code 13, any access level
    [[nodiscard]] bool DeleteFilesNotInSchedule();  // question, then code 7
    [[nodiscard]] bool RebootSignController();      // code 12
    [[nodiscard]] bool TerminatePlayer();           // code 255
    [[nodiscard]] bool UpgradeSignPlayer();         // "UpdateSign.tar", then code 9: the player ends for the upgrade
    // Hotkey "&Send": code 5 with the slot's name and play count, sent with
    // the slot's file when the sign lacks it.
    [[nodiscard]] bool SendHotkey(const std::string& name, int32_t playCount);

    // The refusals of local mode: false after the message when local.
    [[nodiscard]] bool CheckMaySendFiles();    // "Send Selected &Files"
    [[nodiscard]] bool CheckMayReceive();      // "Receive LOG file", "Receive Play Information"

    // ---- Export ----
    // "&Export to disk...": the volume dialog, listing the volumes mounted
    // now, then ExportToFolder of that volume's "LumaboardExport/". False on
    // Cancel. After a whole export, folder (when given) is the folder
    // written.
    [[nodiscard]] bool ExportToDisk(const ScheduleList& schedule, std::string* folder = nullptr);
    // Fills volume + "LumaboardExport/" with the schedule's files and its
    // "Control.cmd", then removes what the last export wrote there and
    // this one did not, unless this schedule plays it from there; nothing
    // else is removed. When a copy fails or is cancelled, no command file
    // and no list are written, nothing of the last export is removed, and
    // the result is false.
    [[nodiscard]] bool ExportToVolume(const std::string& volume, const ScheduleList& schedule);
    static std::string ExportFolderOf(const std::string& volume);
    // Copies the files of MediaFileList, each once: into the export folder
    // (asking before replacing a file no export wrote), or (folder empty)
    // under temporary names into "Movie/", skipping those already there and
    // naming again the last send's copies still in place. A file that could
    // not be copied is named. True when every file is in place; on a
    // failure or a Cancel the copies made go (a file that was there before
    // keeps the copy) and RenameList is the last run's again.
    [[nodiscard]] bool ExportFiles(const std::string& exportFolder, const ScheduleList& schedule);
    // The copies of the last ExportFiles that succeeded.
    const TRenameList& RenameList() const { return renames_; }

    // ---- Lists ----
    // The files every road takes (the send to the sign, local mode's
    // copies, the export, the hotkey's send): of each message its external
    // fonts and media, then the message, each found in an open archive for
    // the names it brought; the file names of sequences; token lists none.
    // Each file once, where it first comes, as the road lists them.
    std::vector<std::string> MediaFileList(const ScheduleList& schedule, const TMessageRoad& road) const;
    // What keeps the schedule from being sent, copied or exported, one line
    // each: a file that a road would carry (an entry's, a sequence's, or
    // one a message needs) that cannot be found, a sequence that does not
    // read. "" when there is nothing.
    std::string ScheduleProblems(const ScheduleList& schedule, const TMessageRoad& road) const;

    // ---- Progress ----
    // The handler of the engine's progress (bytes done of the current file
    // and its size).
    void DisplayProgress(int64_t done, int64_t fileSize);
    int64_t TotalBytes() const { return total_; }
    int64_t FinishedBytes() const { return finished_; }

private:
    // Marks the sender busy for one operation; Entered() is false when it
    // was busy already.
    // Marks an operation running; at its end the command file of its own
    // that it wrote for the sign (when given) is removed.
    struct BusyGuard {
        explicit BusyGuard(bool& flag, std::string* ownFile = nullptr)
            : flag_(flag), entered_(!flag), ownFile_(ownFile) {
            flag_ = true;
        }
        ~BusyGuard() {
            if (!entered_) return;
            flag_ = false;
            if (ownFile_ && !ownFile_->empty()) {
                // Only the run's own command file: one left behind (its
                // folder not writable) holds nothing of the user's.
                static_cast<void>(DeleteFile(*ownFile_));
                ownFile_->clear();
            }
        }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;
        bool Entered() const { return entered_; }
        bool& flag_;
        bool entered_;
        std::string* ownFile_;
    };
    // The command procedure: connect, access check, send "Control.cmd",
    // disconnect. The file must have been written.
    [[nodiscard]] bool SendCommandFile(bool needsFullAccess, const std::string& progressText = "", uint32_t pauseAfterCheckMs = 0,
                         bool keepLinkWhenLocal = false);
    // Writes the command file anew; false (after the message) when that failed.
    [[nodiscard]] bool WriteCommand(const std::function<void(TStream&)>& writer);
    [[nodiscard]] bool CheckFullAccess();
    // False after the message naming ScheduleProblems, when there are any;
    // the message ends saying that the send, or the export, stopped.
    [[nodiscard]] bool CheckScheduleFiles(const ScheduleList& schedule, const TMessageRoad& road, bool exporting = false);
    void AttachProgress();
    void DetachProgress();
    // False when the operator cancelled as the window showed.
    [[nodiscard]] bool ShowProgressFile(const std::string& path, int64_t size);
    void CloseProgress();
    void ResetCounters();
    // Sends "Control.cmd" as its own transfer (step 5 of the command
    // procedure); with logEntry its lines in the send log.
    // False when the command file did not go to the sign whole.
    [[nodiscard]] bool TransmitCommandFile(const std::string& progressText, bool logEntry);
    // The send log's line after a file: the engine's error, the operator's
    // Cancel, else whether the file went.
    void LogFileResult(bool sent);
    // The media steps: choose (connected only) and send. False when aborted;
    // the caller tells why (TellTransferEnd).
    [[nodiscard]] bool SendMedia(const std::vector<std::string>& files, bool sizesCounted);
    // The schedule's files as they are now (MediaFileList), by SendMedia; a
    // file the checks found, gone or spoilt since, fails the send with its
    // name before any goes.
    [[nodiscard]] bool SendScheduleMedia(const ScheduleList& schedule, const TMessageRoad& road);
    // The one box of a transfer that ended with the engine's error text
    // (nothing without one): a cancel as a cancel, else as an error; the
    // text after `before`.
    void TellTransferEnd(const std::string& before);
    bool Aborted() const;
    // Clears the engine's error and the operator's Cancel of an earlier run.
    void ClearAbort();
    void Pause(uint32_t ms);
    void SetCommandMenu(bool enabled);
    // Copies a file for a send or an export, with progress: into the
    // program's own Movie folder through the own-file road, into the
    // operator's export folder (userFolder) through the user-file road.
    [[nodiscard]] bool CopyFile(const std::string& source, const std::string& target, int64_t size, bool userFolder);

    TDataTransfer& t_;
    QPointer<QWidget> window_;
    TFileSendProgressForm* progress_ = nullptr;
    TSelectDiskForm* selectDisk_ = nullptr;
    TSetTimeDate* setTimeDate_ = nullptr;
    TPasswordsSetupForm* passwords_ = nullptr;
    TSetSignIDForm* signId_ = nullptr;
    std::vector<QPointer<QWidget>> owned_;
    bool busy_ = false;
    // The running operation's own command file ("" before it is made).
    mutable std::string ownCommandFile_;
    int64_t total_ = 0, finished_ = 0, last_ = 0;
    TRenameList renames_;
    // The bare names the last export wrote into its folder, or found there
    // as an earlier export's and played in place.
    std::vector<std::string> exported_;
    // The bare names of the operator's files in the export folder that the
    // operator let the running export replace.
    std::vector<std::string> mayReplace_;
};
