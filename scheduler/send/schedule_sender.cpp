/*
 * Carries commands and schedules to a sign through the transfer engine held in t_. Each command
 * writes a command file through WriteCommand and a writer callback, then SendCommandFile connects,
 * checks access, streams the file under kCommandFileName with a progress window, and disconnects.
 * SendSchedule also checks the schedule's files, asks the sign for its size and player version,
 * sends the media the sign lacks, and only then sends the command file. The progress counters
 * (total_, finished_, last_), the lazily built forms in owned_ and ownCommandFile_ are shared by
 * all commands. Each public command first takes a BusyGuard over busy_, and returns false when it
 * cannot enter.
 */
#include "scheduler/send/schedule_sender.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "base/date_time.h"
#include "base/file_util.h"
#include "base/regular_file.h"
#include "base/report.h"
#include "base/text.h"
#include "base/wait.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/transfer_texts.h"
#include "schedlink/forms/change_sign_size_form.h"
#include "schedlink/forms/passwords_setup_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "schedule/token_list_text.h"
#include "schedule/schedule_files.h"
#include "transfer/file_stamp.h"
#include "transfer/registry_values.h"
#include "transfer/message_roads.h"
#include "transfer/send_files.h"
#include "transfer/sent_files.h"
#include "transfer/sign_info_block.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_logs.h"

// The package is looked up under this name in the start folder, and the sign receives it under the
// same name.
const char* const kUpgradePackageName = "UpdateSign.tar";

namespace {

// A text of the sender shown to the operator, in the program's language.
std::string Shown(const char* english) { return QCoreApplication::translate("TScheduleSender", english).toStdString(); }

// These are only marked for the translation tools; Shown translates them when they are displayed.
const char* const kNoAccess = QT_TRANSLATE_NOOP("TScheduleSender", "You do not have access right for this sign...");
const char* const kStopSending = QT_TRANSLATE_NOOP("TScheduleSender", "Stop sending...");
const char* const kExportStopped = QT_TRANSLATE_NOOP("TScheduleSender", "Export stopped...");
// The lowest player version that takes event triggers (thousandths).
constexpr int32_t kTriggerPlayerVersion = 1932;

// Every error box of the sender goes through here, with the caption "ERROR".
void ShowError(const std::string& text) { ReportMessage(text, "ERROR", TReportIcon::Error); }

// The current time, put in front of the end-of-send reports.
std::string TimeText() { return FormatDateTime("hh:nn:ss", Now()); }

// A negative FileSize result counts as 0, so byte totals and progress never go down.
int64_t SizeOrZero(const std::string& path) { return std::max<int64_t>(FileSize(path), 0); }

}  // namespace

// Each Set flag decides whether the command carries that part; the values are copied even when
// their box is unchecked.
ClockCommand ClockCommandFromDialog(const TSetTimeDate& dialog) {
    ClockCommand clock;
    clock.SetTime = dialog.chkSetTime->isChecked();
    clock.Time = dialog.UtcTime();
    clock.SetDate = dialog.chkSetDate->isChecked();
    clock.Date = dialog.CalendarDate();
    clock.SetZone = dialog.chkSetTimeZone->isChecked();
    clock.Zone = dialog.ChosenZone();
    return clock;
}

// The engine is held by reference and touched again in the destructor, so it must outlive the
// sender.
TScheduleSender::TScheduleSender(TDataTransfer& transfer, QWidget* window) : t_(transfer), window_(window) {}

// The progress handler captures this, so it is cleared before the sender goes; otherwise a later
// engine callback would reach a destroyed object.
TScheduleSender::~TScheduleSender() {
    if (t_.OnDisplayProgress) DetachProgress();
    // The sender's own command file: one that stays is only clutter.
    if (!ownCommandFile_.empty()) static_cast<void>(DeleteFile(ownCommandFile_));
    // The QPointers are null for a form already deleted elsewhere, for example with its parent,
    // and deleting null does nothing.
    for (QPointer<QWidget>& w : owned_) delete w.data();
}

namespace {
// Builds the form on first use with the window as its parent and records it in owned; later calls
// return the same form.
template <class Form>
Form& MakeForm(Form*& form, QWidget* window, std::vector<QPointer<QWidget>>& owned) {
    if (!form) {
        form = new Form(window);
        owned.emplace_back(form);
    }
    return *form;
}
}  // namespace

// Each accessor builds its form once and reuses it for the sender's life.
TFileSendProgressForm& TScheduleSender::ProgressForm() { return MakeForm(progress_, window_.data(), owned_); }
TSelectDiskForm& TScheduleSender::SelectDiskForm() { return MakeForm(selectDisk_, window_.data(), owned_); }
TSetTimeDate& TScheduleSender::SetTimeDateForm() { return MakeForm(setTimeDate_, window_.data(), owned_); }
TPasswordsSetupForm& TScheduleSender::PasswordsForm() { return MakeForm(passwords_, window_.data(), owned_); }
// The message handler is installed only once; a caption of "ERROR" shows the error icon, and any
// other caption shows the information icon.
TSetSignIDForm& TScheduleSender::SignIdForm() {
    TSetSignIDForm& form = MakeForm(signId_, window_.data(), owned_);
    if (!form.ShowMessage)
        form.ShowMessage = [](const std::string& text, const std::string& caption) {
            ReportMessage(text, caption, caption == "ERROR" ? TReportIcon::Error : TReportIcon::Information);
        };
    return form;
}

namespace {
// The start folder's "Control.cmd", as the sign and the local controller
// name the command file.
std::string StartFolderCommandFile(const TSchedulerSendSettings& settings) {
    // An empty start folder becomes ".", so the path is then "./" followed by the command file
    // name.
    return IncludeTrailingPathDelimiter(settings.StartFolder.empty() ? std::string(".") : settings.StartFolder) +
           kCommandFileName;
}
}  // namespace

// In local mode the command goes straight into the start folder's file. Otherwise a temporary file
// is made once in that same folder, reused for every later command, and deleted by the destructor.
std::string TScheduleSender::CommandFilePath() const {
    if (Settings.Local) return StartFolderCommandFile(Settings);
    const std::string folder = ExtractFilePath(StartFolderCommandFile(Settings));
    if (ownCommandFile_.empty()) ownCommandFile_ = MakeTempFileIn(folder, "~cmd");
    return ownCommandFile_;
}

// ---- Progress ---------------------------------------------------------------

void TScheduleSender::ResetCounters() { finished_ = last_ = 0; }

// The engine reports the bytes done in the current file, and a report of 0 starts a new file. For
// example, file A reports 0, 400 and 1000, then file B reports 0: finished_ becomes 1000 and last_
// becomes 0.
void TScheduleSender::DisplayProgress(int64_t done, int64_t fileSize) {
    if (done == 0) finished_ += last_;
    last_ = done;
    // Without a form the counters are still kept, so a form made later shows the right totals.
    if (!progress_) return;
    progress_->SetCompletedBytes(finished_);
    progress_->SetTotalBytes(total_);
    progress_->DisplayProgress(done, fileSize);
}

// Every engine progress report from now on goes to DisplayProgress until DetachProgress clears it.
void TScheduleSender::AttachProgress() {
    t_.OnDisplayProgress = [this](TDataTransfer*, int64_t done, int64_t size) { DisplayProgress(done, size); };
}

void TScheduleSender::DetachProgress() { t_.OnDisplayProgress = nullptr; }

// Prepares the shared form for one file and shows it; false means a cancel is already set and
// nothing should be streamed.
bool TScheduleSender::ShowProgressFile(const std::string& path, int64_t size) {
    TFileSendProgressForm& form = ProgressForm();
    form.Bind(&t_);
    form.SetDirection("sent");
    form.StartFile(path);
    form.SetFileSize(size);
    form.SetTotalBytes(total_);
    form.SetCompletedBytes(finished_);
    // The window that waits for the send is disabled with the windows it
    // owns; the progress window shows the send, and its Cancel, Escape and
    // close box stop it.
    form.setEnabled(true);
    form.show();
    form.raise();
    // Pumping here paints the form before the blocking send begins.
    PumpMessages();
    // A Cancel taken as the window showed: the engine's next send would
    // start afresh without it.
    return !t_.CommandCancel;
}

// The engine is unbound so the hidden form stops reading from it; the form itself is kept for the
// next send.
void TScheduleSender::CloseProgress() {
    if (!progress_) return;
    progress_->Timer1->stop();
    progress_->Bind(nullptr);
    progress_->hide();
}

// A pause setting of zero skips the engine's delay.
void TScheduleSender::Pause(uint32_t ms) {
    if (ms > 0) t_.Delay(ms);
}

// Without a handler the menu state is left alone.
void TScheduleSender::SetCommandMenu(bool enabled) {
    if (OnCommandMenuEnabled) OnCommandMenuEnabled(enabled);
}

// Runs before each connect, so the cancel or error of an earlier send cannot make this one look
// aborted.
void TScheduleSender::ClearAbort() {
    t_.ClearError();
    t_.CommandCancel = false;
}

// A cancel by the operator and an engine error both count as an abort.
bool TScheduleSender::Aborted() const { return t_.CommandCancel || t_.ErrorFlag(); }

// ---- The command procedure ------------------------------------------------------

bool TScheduleSender::WriteCommand(const std::function<void(TStream&)>& writer) {
    // The path starts as the start folder's file, so the message still names a path when
    // CommandFilePath itself throws.
    std::string path = StartFolderCommandFile(Settings);
    try {
        path = CommandFilePath();
        WriteCommandFile(path, writer);
        return true;
    } catch (const std::exception& e) {
        ShowError(path + " " + e.what());
        return false;
    }
}

// An access level of 2 or more is taken as full access; a lower level shows the no-access message.
bool TScheduleSender::CheckFullAccess() {
    if (t_.AccessLevel() >= 2) return true;
    ShowError(Shown(kNoAccess));
    return false;
}

// total_ is zeroed before the form shows, so the form starts from an empty total.
bool TScheduleSender::TransmitCommandFile(const std::string& progressText, bool logEntry) {
    t_.BeginTransfer();
    AttachProgress();
    total_ = 0;
    // The file is named as the sign gets it.
    if (!ShowProgressFile(progressText.empty() ? StartFolderCommandFile(Settings) : progressText,
                          SizeOrZero(CommandFilePath())))
        return false;
    // AddFileToStream returns the byte count, which becomes the total; the local temporary name
    // never reaches the sign.
    total_ = t_.AddFileToStream(CommandFilePath(), kCommandFileName);
    ResetCounters();
    ProgressForm().SetTotalBytes(total_);
    ProgressForm().StartTimer();
    // With logEntry the file gets a send-log line before the send and its result after it.
    if (logEntry) WriteSendLogEntry(kCommandFileName, SizeOrZero(CommandFilePath()));
    // The send counts only when some bytes were streamed and SendPackets did not return a negative
    // value.
    const bool sent = total_ > 0 && t_.SendPackets(0, true) >= 0;
    if (logEntry) LogFileResult(sent);
    Pause(Pauses.AfterSendMs);
    return sent;
}

// An abort or an engine error text wins over the sent flag; a cancel with no error text is logged
// as "User Cancel!".
void TScheduleSender::LogFileResult(bool sent) {
    if (Aborted() || !t_.ErrorText().empty())
        WriteSendLog(t_.ErrorText().empty() ? std::string("User Cancel!") : t_.ErrorText());
    else
        WriteSendLog(sent ? "File send success!" : "File send failure!");
}

// In local mode the command file already written to the start folder is the whole action, so
// nothing connects.
bool TScheduleSender::SendCommandFile(bool needsFullAccess, const std::string& progressText, uint32_t pauseAfterCheckMs,
                                      bool keepLinkWhenLocal) {
    if (Settings.Local) return true;
    ClearAbort();
    bool sent = false;
    t_.Connect();
    if (t_.Connected() && (!needsFullAccess || CheckFullAccess())) {
        Pause(pauseAfterCheckMs);
        sent = TransmitCommandFile(progressText, false) && t_.ErrorText().empty() && !Aborted();
    }
    // Only with keepLinkWhenLocal and an engine in its own local state do the link and the
    // progress form stay up after the send.
    if (!(keepLinkWhenLocal && t_.Local)) {
        t_.Disconnect();
        CloseProgress();
        DetachProgress();
    }
    return sent;
}

// Reads the display geometry from the settings file and sends it as a command that needs full
// access.
bool TScheduleSender::SendSignSizeAndPosition() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    const TDisplayRect d = ReadDisplayRect(Settings.SettingsFile);
    if (!WriteCommand([&](TStream& s) { WriteDisplayGeometryCommand(s, d.Width, d.Height, d.Left, d.Top); }))
        return false;
    return SendCommandFile(true);
}

// The dialog must return 1; any other result sends nothing.
bool TScheduleSender::SetSignTimeAndDate() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    TSetTimeDate& form = SetTimeDateForm();
    if (form.Execute() != 1) return false;
    const ClockCommand clock = ClockCommandFromDialog(form);
    if (!WriteCommand([&](TStream& s) { WriteClockCommand(s, clock); })) return false;
    return SendCommandFile(true);
}

bool TScheduleSender::SetBrightness(const BrightnessSettings& settings) {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    if (!WriteCommand([&](TStream& s) { WriteBrightnessCommand(s, settings); })) return false;
    return SendCommandFile(true);
}

// The command carries the old full password and the new full and limited ones, enciphered with the
// key read from the settings file.
bool TScheduleSender::SetSignAccessPasswords() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    TPasswordsSetupForm& form = PasswordsForm();
    if (!form.Execute()) return false;
    const std::string cipherKey = RegistryCipherKeyFromIni(Settings.SettingsFile);
    const auto cipher = [&cipherKey](const std::string& text) { return EncipherText(text, cipherKey); };
    if (!WriteCommand([&](TStream& s) {
            WritePasswordsCommand(s, form.OldFull(), form.NewFull(), form.NewLimited(), cipher);
        }))
        return false;
    if (Settings.Local) return true;
    // The connect uses the old full password, the one the sign knows now, so the access check can
    // pass.
    const std::string previousKey = t_.AccessKey;
    t_.AccessKey = form.OldFull();
    // The new key is kept only when the sign took the command with full
    // access; otherwise the sign still knows the old one.
    const bool sent = SendCommandFile(true);
    if (sent && t_.AccessLevel() >= 2) {
        t_.AccessKey = form.NewFull();
        // The new key is also stored, enciphered, in the registry file, so the next start sends
        // it.
        if (!WriteEncryptedRegValue("UserAccessKey", form.NewFull(), cipherKey, Settings.RegistryFile))
            ShowError("The sign took the new access key, but it could not be stored on this PC: the next start sends "
                      "the old one.");
    } else {
        t_.AccessKey = previousKey;
    }
    return sent;
}

bool TScheduleSender::SetSignId() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    TSetSignIDForm& form = SignIdForm();
    if (!form.Execute()) return false;
    // The new ID is copied out of the form before the command is written.
    const uint16_t id = form.NewId();
    if (!WriteCommand([id](TStream& s) { WriteSignIdCommand(s, id); })) return false;
    // Every sign answers ID 0: the sign keeps being reached under its new ID.
    t_.TargetSignID = 0;
    return SendCommandFile(true);
}

// Asks the sign to report its status; this command does not need full access.
bool TScheduleSender::GetSignInfo() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    if (!WriteCommand([](TStream& s) { WriteCodeOnlyCommand(s, kCmdReportStatus); })) return false;
    return SendCommandFile(false);
}

// Any answer but Yes leaves the command file unwritten.
bool TScheduleSender::DeleteFilesNotInSchedule() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    if (AskQuestion(
            Shown(QT_TRANSLATE_NOOP("TScheduleSender", "This will delete movie files in Boardrun, Proceed anyway?")),
            Shown(QT_TRANSLATE_NOOP("TScheduleSender", "warning")), TReportButtons::YesNo) != TReportAnswer::Yes)
        return false;
    if (!WriteCommand([](TStream& s) { WriteCodeOnlyCommand(s, kCmdDeleteUnusedFiles); })) return false;
    return SendCommandFile(true);
}

// The reboot pause applies after the access check and before the transmit, and the link may stay
// open when the engine is local.
bool TScheduleSender::RebootSignController() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    if (!WriteCommand([](TStream& s) { WriteCodeOnlyCommand(s, kCmdReboot); })) return false;
    return SendCommandFile(true, "Requesting Reboot...", Pauses.BeforeRebootMs, true);
}

bool TScheduleSender::TerminatePlayer() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    if (!WriteCommand([](TStream& s) { WriteCodeOnlyCommand(s, kCmdTerminatePlayer); })) return false;
    return SendCommandFile(true);
}

// Two transfers follow: first the package, then the run-program command file written here. The
// second starts only when the first went whole with no error. In local mode the command file is
// written but the call returns false.
bool TScheduleSender::UpgradeSignPlayer() {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    if (!WriteCommand([](TStream& s) { WriteRunProgramCommand(s, kUpgradeProgramName); })) return false;
    if (Settings.Local) return false;
    // The player takes its upgrade as one package, which its start script
    // hands to the controller's upgrade program when the player ends for
    // the upgrade; it keeps no program file of any other kind.
    const std::string package = IncludeTrailingPathDelimiter(Settings.StartFolder) + kUpgradePackageName;
    if (!FileExists(package)) {
        ShowError(package + " does not exist: nothing was sent to the sign.");
        return false;
    }
    // The package gets a fresh total, so progress counts only its bytes.
    total_ = 0;
    ClearAbort();
    bool success = false, sentWhole = false, restarted = false;
    t_.Connect();
    if (t_.Connected() && CheckFullAccess()) {
        t_.BeginTransfer();
        AttachProgress();
        if (ShowProgressFile(package, SizeOrZero(package))) {
            total_ = t_.AddFileToStream(package, kUpgradePackageName);
            ResetCounters();
            ProgressForm().SetTotalBytes(total_);
            ProgressForm().StartTimer();
            sentWhole = total_ > 0 && t_.SendPackets(0, true) >= 0;
            Pause(Pauses.AfterSendMs);
        }
        success = sentWhole && !Aborted() && t_.ErrorText().empty();
        if (success) {
            // Record 9: the player ends for the upgrade, and the start
            // script reboots the controller once it is done.
            Pause(Pauses.BeforeRestartMs);
            // A new stream for the command file; the progress handler attached for the package
            // still serves it.
            t_.BeginTransfer();
            if (ShowProgressFile("Restarting Boardrun...", SizeOrZero(CommandFilePath()))) {
                total_ = t_.AddFileToStream(CommandFilePath(), kCommandFileName);
                ResetCounters();
                restarted = total_ > 0 && t_.SendPackets(0, true) >= 0;
                Pause(Pauses.AfterRestartMs);
            }
            success = restarted && !Aborted() && t_.ErrorText().empty();
        }
    }
    // The link and the progress window stay up only when the engine is local.
    if (!t_.Local) {
        t_.Disconnect();
        CloseProgress();
        DetachProgress();
    }
    return success;
}

// The slot is sent like a one-entry schedule: its files are checked, the missing ones sent, and
// then the hotkey command.
bool TScheduleSender::SendHotkey(const std::string& name, int32_t playCount) {
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    // The slot's message goes with what it needs, as a schedule's do: a
    // send refused for a file it lacks writes no command.
    ScheduleList slot;
    Scheduledata entry;
    entry.Name = name;
    slot.Add(entry);
    if (!Settings.Local && !CheckScheduleFiles(slot, kHotkeySend)) return false;
    if (!WriteCommand([&](TStream& s) { WriteHotkeyCommand(s, name, playCount); })) return false;
    if (Settings.Local) return true;
    ClearAbort();
    bool sent = false;
    t_.Connect();
    if (t_.Connected()) {
        // total_ is zeroed so that SendMedia's size sum starts empty.
        total_ = 0;
        if (SendScheduleMedia(slot, kHotkeySend)) {
            sent = TransmitCommandFile("", false) && t_.ErrorText().empty() && !Aborted();
        } else {
            // When the media failed, the engine's error is shown here; with no error text nothing
            // is shown.
            TellTransferEnd("");
        }
    }
    // Unlike the reboot, the link is always closed here.
    t_.Disconnect();
    CloseProgress();
    DetachProgress();
    return sent;
}

// In local mode nothing can go over a link, so file sends are refused with a message.
bool TScheduleSender::CheckMaySendFiles() {
    if (!Settings.Local) return true;
    ShowError(Shown(QT_TRANSLATE_NOOP("TScheduleSender", "Cannot send files in LOCAL mode...")));
    return false;
}

bool TScheduleSender::CheckMayReceive() {
    if (!Settings.Local) return true;
    ShowError(Shown(QT_TRANSLATE_NOOP("TScheduleSender", "Can not receive files in LOCAL mode...")));
    return false;
}

// ---- Sending a schedule -------------------------------------------------------

std::string TScheduleSender::ScheduleProblems(const ScheduleList& schedule, const TMessageRoad& road) const {
    // Collects every problem into one text with one line each; an empty result means the schedule
    // can go. Entries are numbered from 1, so the entry at index 0 is reported as "entry 1".
    std::string problems;
    auto add = [&problems](const QString& line) { problems += line.toStdString() + "\n"; };
    // Every file that a road would carry, the messages' own files included.
    const TScheduleFiles files = road.ScheduleFiles(schedule, Settings.ArchiveFolder);
    // A message the sign could not play (cut short, damaged, or another
    // kind of file under its name) stops the whole command.
    for (const TScheduleFiles::TBadFile& bad : files.Bad)
        add(QCoreApplication::translate("TScheduleSender", "%1 Not a valid QEL file...").arg(QString::fromStdString(bad.Path)));
    for (const std::string& name : files.Missing)
        add(QCoreApplication::translate("TScheduleSender", "%1 does not exist...").arg(QString::fromStdString(name)));
    // Wherever the schedule goes, its files are kept by their bare names.
    if (files.Clashes())
        add(QCoreApplication::translate("TScheduleSender",
                                        "%1 and %2 have the same name, and the sign, the player's Movie folder and "
                                        "an export folder can hold only one of them: rename one of the files.")
                .arg(QString::fromStdString(files.Clash), QString::fromStdString(files.ClashWith)));
    // The sign refuses the whole command file for one token list that does
    // not read to its end, alone or in a sequence.
    auto damagedTokens = [](const std::string& text) { return IsTokenListData(text) && !TokenListReadsWhole(text); };
    // Token lists are checked at the top level and inside sequences, because one that does not
    // read whole makes the sign refuse the whole command file.
    for (int i = 0; i < schedule.Count(); ++i) {
        const std::string& name = schedule.Items(i).Name;
        if (damagedTokens(name))
            add(QCoreApplication::translate("TScheduleSender", "The token list %1 of entry %2 is damaged...")
                    .arg(QString::fromStdString(GetTokenListName(name)))
                    .arg(i + 1));
        if (!IsSequenceData(name)) continue;
        TSequence sequence;
        try {
            sequence.LoadFromString(name);
        } catch (const std::exception&) {
            add(QCoreApplication::translate("TScheduleSender", "The sequence %1 of entry %2 is damaged...")
                    .arg(QString::fromStdString(GetSequenceName(name)))
                    .arg(i + 1));
        }
        // Token lists inside a sequence are named with both the sequence and the entry.
        for (int k = 0; k < sequence.Count(); ++k)
            if (damagedTokens(sequence.GetItem(k)))
                add(QCoreApplication::translate("TScheduleSender",
                                                "The token list %1 in the sequence %2 of entry %3 is damaged...")
                        .arg(QString::fromStdString(GetTokenListName(sequence.GetItem(k))),
                             QString::fromStdString(GetSequenceName(name)))
                        .arg(i + 1));
    }
    return problems;
}

// exporting picks the closing text and skips the send log. A log that cannot be written is passed
// over, and CloseSendLog runs either way.
bool TScheduleSender::CheckScheduleFiles(const ScheduleList& schedule, const TMessageRoad& road, bool exporting) {
    const std::string problems = ScheduleProblems(schedule, road);
    if (problems.empty()) return true;
    // A send stopped here is in the day's send log too, as one that failed
    // on the link would be.
    if (!exporting) {
        try {
            OpenSendLog();
            WriteSendLog(problems + Shown(kStopSending));
        } catch (const std::exception&) {
            // A log that cannot be written leaves the box as the word.
        }
        CloseSendLog();
    }
    ShowError(problems + Shown(exporting ? kExportStopped : kStopSending));
    return false;
}

// The same list of files the road would carry, the messages' own files included.
std::vector<std::string> TScheduleSender::MediaFileList(const ScheduleList& schedule, const TMessageRoad& road) const {
    return road.ScheduleFiles(schedule, Settings.ArchiveFolder).Files;
}

// Only the first missing file is reported, and it comes before any bad file. The text goes into
// the engine's error, so Aborted and TellTransferEnd see it.
bool TScheduleSender::SendScheduleMedia(const ScheduleList& schedule, const TMessageRoad& road) {
    const TScheduleFiles files = road.ScheduleFiles(schedule, Settings.ArchiveFolder);
    std::string text;
    if (!files.Missing.empty())
        text = MissingFileText(files.Missing.front());
    else if (!files.Bad.empty())
        text = NamedMessage(kNotValidMessage, files.Bad.front().Path);
    if (text.empty()) return SendMedia(files.Files, false);
    WriteSendLog(text);
    t_.SetError(text);
    return false;
}

// Callers zero total_ first; with sizesCounted false every file's size is added, including files
// the sign turns out to hold already.
bool TScheduleSender::SendMedia(const std::vector<std::string>& files, bool sizesCounted) {
    if (!sizesCounted)
        for (const std::string& f : files) total_ += SizeOrZero(f);
    // What the sign holds already (the content this PC sent it) stays.
    std::vector<std::string> send;
    std::string gone;
    // The requests below may replace the engine's receive handler, so the earlier one is put back
    // after the block ends.
    const auto previousHandler = t_.OnTransferReceived;
    {
        TSignRequests requests(t_);
        for (const std::string& file : files) {
            if (!FileExists(file)) {
                gone = file;
                break;
            }
            // Without a link the sign cannot be asked, so every file is queued for sending.
            if (!t_.Connected()) {
                send.push_back(file);
                continue;
            }
            int32_t remoteStamp = 0, remoteSize = 0;
            const bool answered = requests.QueryRemoteFile(file, remoteStamp, remoteSize);
            // A file is skipped only when the sign answered and SignHoldsFile matches its stamp
            // and size.
            if (answered && SignHoldsFile(t_, file, remoteStamp, remoteSize)) continue;
            send.push_back(file);
        }
    }
    t_.OnTransferReceived = previousHandler;
    // A file the checks found, gone since: the send fails with its name, and
    // nothing after it (the command file least of all) goes.
    if (!gone.empty()) {
        const std::string text = MissingFileText(gone);
        WriteSendLog(text);
        t_.SetError(text);
        return false;
    }
    // Each queued file gets its own progress and send-log line; the first failure, cancel or error
    // text ends the loop.
    t_.BeginTransfer();
    AttachProgress();
    ResetCounters();
    ProgressForm().StartTimer();
    bool failed = false;
    for (const std::string& file : send) {
        const int64_t size = SizeOrZero(file);
        if (!ShowProgressFile(file, size)) break;
        // The send stream is reset before each file.
        t_.ResetSendStream();
        WriteSendLogEntry(file, size);
        // A file that did not go is the send's failure, named with the file,
        // whether or not the engine said why.
        failed = t_.SendFile(file, ExtractFileName(file)) != 0;
        if (failed && t_.ErrorText().empty()) t_.SetError(Format("%s send failure!", file.c_str()));
        LogFileResult(!failed);
        if (failed || Aborted() || !t_.ErrorText().empty()) break;
    }
    CloseProgress();
    DetachProgress();
    // Any failure, abort or error text makes the media send fail, and the caller then sends no
    // command file.
    return !failed && !Aborted() && t_.ErrorText().empty();
}

// With no error text nothing is shown. A cancel by the operator shows as information, and anything
// else as an error with before in front, for example a time stamp.
void TScheduleSender::TellTransferEnd(const std::string& before) {
    if (t_.ErrorText().empty()) return;
    const std::string text = before + TransferStatusText(t_.ErrorText()).toStdString();
    if (t_.UserCancelled())
        ReportMessage(text, "INFO", TReportIcon::Information);
    else
        ShowError(text);
}

// The local mode has its own path. The remote path checks sizes and files, writes the command,
// connects, checks the sign's size and version, sends the media, and sends the command file last.
bool TScheduleSender::SendSchedule(const ScheduleList& schedule) {
    if (Settings.Local) return SendLocalSchedule(schedule);
    BusyGuard guard(busy_, &ownCommandFile_);
    if (!guard.Entered()) return false;
    total_ = 0;
    // An empty command is written first, so a command file that cannot be created stops the send
    // before any check.
    if (!WriteCommand([](TStream&) {})) return false;

    // Files larger than the limit stop the send before any connection.
    std::string tooLarge;
    for (int i = 0; i < schedule.Count(); ++i) {
        const std::string& name = schedule.Items(i).Name;
        if (IsTokenListData(name) || IsSequenceData(name)) continue;
        const std::string file = ResolveArchivedFile(Settings.ArchiveFolder, name);
        // Only plain entries are measured, and an entry with no resolvable file is passed over.
        // With a limit of 1048576 the message reads "File Size > 1024K".
        if (!file.empty() && FileSize(file) > Settings.FileSizeLimit) tooLarge += name + "\n";
    }
    if (!tooLarge.empty()) {
        ShowError(tooLarge + "\nFile Size > " + IntToStr(Settings.FileSizeLimit / 1024) + "K , Stop sending...");
        return false;
    }
    // A schedule whose file is missing, or whose sequence is damaged, would
    // have the sign play what it never got.
    if (!CheckScheduleFiles(schedule, kScheduleSend)) return false;

    const int index = Settings.ScheduleIndex;
    try {
        OpenSendLog();
    } catch (const std::exception&) {
        // The log is opened again at its first line; sending goes on.
    }
    // The schedule command is written with triggers kept; an old player gets it rewritten below.
    if (!WriteCommand([&](TStream& s) { WriteScheduleCommand(s, schedule, index, false); })) {
        CloseSendLog();
        return false;
    }

    // The command menu stays disabled for the whole link, and every path after this enables it
    // again.
    SetCommandMenu(false);
    ClearAbort();
    t_.Connect();
    if (!t_.Connected()) {
        // The engine showed why; the day's log keeps it too.
        WriteSendLog(t_.ErrorText().empty() ? std::string("Can not connect to Sign...") : t_.ErrorText());
        t_.Disconnect();
        CloseProgress();
        DetachProgress();
        SetCommandMenu(true);
        CloseSendLog();
        return false;
    }

    // checked turns true only when the sign answered, its size matches and its player version is
    // high enough.
    bool checked = false;
    t_.RequestSignInfo();
    if (!t_.WaitForCompletion() || !t_.Done()) {
        // No record says nothing about the sign's size or version.
        const std::string text = "The sign sent no information!!";
        t_.SetError(text);
        WriteSendLog(text);
    } else {
        const TSignInfoBlock info = DecodeSignInfoBlock(t_.SignInfo().data(), t_.SignInfo().size());
        const int32_t version = info.PlayerVersionThousandths();
        // Up to five characters after the first: "V1.925" gives "1.925". The min keeps an empty
        // version string from throwing.
        const std::string versionText = info.PlayerVersion.substr(std::min<size_t>(1, info.PlayerVersion.size()), 5);
        // The message gives the sign's own size, the one the schedule would need.
        if (info.Width != Settings.SignWidth || info.Height != Settings.SignHeight) {
            const std::string text = Format("Wrong size!!  need %dX%d...", info.Width, info.Height);
            t_.SetError(text);
            WriteSendLog(text);
        } else if (version < kMinPlayerVersion) {
            const std::string text = "Wrong version!!  need signplayer V1.918 and above...";
            WriteSendLog(text);
            t_.SetError(text);
        } else {
            checked = true;
            // For a player below the trigger version the command is written again with the last
            // argument true; if that write fails, nothing is sent.
            if (version < kTriggerPlayerVersion) {
                WriteSendLog("V" + versionText + " do not support Event trigger, disable event trigger");
                checked = WriteCommand([&](TStream& s) { WriteScheduleCommand(s, schedule, index, true); });
            }
            // The warning does not stop the send. For example, 300000 KB free of 1000000 gives
            // "about 30%"; the product is taken in 64 bits so multiplying by 100 cannot overflow.
            if (checked && info.StorageTotalKb > 0 && info.StorageFreeKb < info.StorageTotalKb / 2) {
                const std::string text =
                    Format("Free storage size is about %d%% ...",
                           static_cast<int>(uint64_t{info.StorageFreeKb} * 100 / info.StorageTotalKb));
                ReportMessage(text, "WARNING", TReportIcon::Warning);
                WriteSendLog(text);
            }
        }
    }

    bool commandSent = false;
    if (checked) {
        total_ = 0;
        // The media go first, so the command file goes only after every file it names reached the
        // sign.
        if (SendScheduleMedia(schedule, kScheduleSend) && !Aborted())
            commandSent = TransmitCommandFile("", true);
    }

    t_.Disconnect();
    CloseProgress();
    DetachProgress();
    SetCommandMenu(true);

    // An error text always takes precedence, so the success message appears only on a send with no
    // error.
    const bool success = checked && commandSent && t_.ErrorText().empty() && !Aborted();
    if (!t_.ErrorText().empty())
        TellTransferEnd(TimeText() + "  ");
    else if (success)
        ReportMessage(TimeText() + "  " +
                          QCoreApplication::translate("TScheduleSender", "schedule files send success.").toStdString(),
                      "INFO", TReportIcon::Information);
    CloseSendLog();
    return success;
}
