#pragma once
// TScheduleEditForm: the scheduler's main window. It edits one schedule at
// a time in a grid (a week, date, file or archive schedule), opens and
// saves the schedule files, sends the schedule and the sign commands,
// exports and previews, and holds five hotkeys.
//
// The schedule itself is a ScheduleDocument: the whole schedule and the
// shown entries of the selected weekday, day or period; grid row r (the
// heading row being 0) shows shown entry r - 1, which is table row r - 1 of
// EditGrid (whose heading is the table's header).
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/brightness_schedule.h"
#include "schedule/hotkey_file.h"
#include "schedule/schedule_files.h"
#include "scheduler/scheduler_settings.h"
#include "scheduler/transfer_windows.h"
#include "transfer/transfer_logs.h"
#include "winkit/window_wait.h"

class QAction;
class QCalendarWidget;
class QLabel;
class QProgressBar;
class QMenu;
class QPushButton;
class QSpacerItem;
class QTabBar;
class QTableWidget;
class QTimer;
class TDataTransfer;
class TBrightnessForm;
class TTransmiteSetupForm;
class TChangeSignSizeForm;
class TChangeSignPositionForm;
class TReceiveFileForm;
class TformUpload;
class TRemoteFileForm;
class TRemoteScheduleForm;
class TPlayInfoForm;
class TSignInfoForm;
class TMyMessageBox;
class TTimeInputForm;
class TDateTimeInputForm;
class TInputMonthForm;
class TAboutBox;
class THotkeyEditForm;
class TPositionChangeForm;
class TFileSelect;
class TScheduleSender;
class TSchedulePreview;
class TArchiveFolder;

class TScheduleEditForm : public QMainWindow {
    Q_OBJECT
public:
    struct TOptions {
        // The start folder; the process's working folder when empty.
        std::string startFolder;
    };
    explicit TScheduleEditForm(const TOptions& options = TOptions());
    // Writes the settings, saves the hotkeys and removes the window's own
    // archive folder.
    ~TScheduleEditForm() override;

    // Language and skin, after the other forms exist: the French texts when
    // [SETUP] LANGUAGE is "FRENCH", the caption for ScheduleIndex, the skin
    // of signcomposer.ini [SETUP] SkinFile; the window is left as a new file
    // schedule.
    void ApplySchedulerLanguageAndSkin();

    // ---- State ----
    ScheduleDocument& Document() { return doc_; }
    TSchedulerSettings& Settings() { return settings_; }
    const TSchedulerPaths& Paths() const { return paths_; }
    TDataTransfer& Transfer() { return *transfer_; }
    TSchedulerTransferUi& TransferUi() { return transferUi_; }
    BrightnessSettings& Brightness() { return brightness_; }
    HotkeySlots& Hotkeys() { return hotkeys_; }
    ScheduleList& ClipboardList() { return clipboard_; }
    int HotkeyInUse() const { return hotkeyInUse_; }
    // Shown entry of a table row (null for the empty row of an empty
    // schedule).
    Scheduledata* EntryAtRow(int row);

    // ---- Controls ----
    QTableWidget* EditGrid;
    QTabBar* DayIndexTab;
    QCalendarWidget* Calendar;
    QPushButton *NewBtn, *InsertBtn, *DeleteBtn, *PreviewAllBtn, *PreviewBtn;
    std::array<QPushButton*, kHotkeyCount> HotKeyBtn;
    QMenu *HotkeyMenu, *MenuNewItem, *MenuInsertItem;
    QLabel *StatusFileName, *StatusConnection;
    // How far an archive's files are written or unpacked (shown meanwhile).
    QProgressBar* ArchiveProgress;
    QTimer* Timer1;

    // ---- Menus and their items ----
    QMenu *FileMenu, *EditMenu, *CommandMenu, *OptionMenu, *HelpMenu;
    QAction *NewWeekSchedule1, *NewDateSchedule1, *NewFileSchedule1, *NewScheduleArchive1, *OpenSchedule1,
        *SaveSchedule1, *SaveScheduleAs1, *ExportToDisk1, *Exit1;
    QAction *Copy1, *Cut1, *Paste1, *SelectAll1;
    QAction *SendSchedule1, *TESt1, *FileExplorer1, *UploadScheduleToFtp1, *SendSelectedFiles1,
        *SendSignSizeAndPosition1, *SetSignTimeAndDate1, *SetBrightness1, *SetSignAccessPasswords1, *SetSignID1,
        *PlayImageBuffer1, *ReceiveLogFile1, *ReceivePlayInformation1, *GetSignInfo1, *DeleteFilesNotInSchedule1,
        *UpgradeSignPlayer1, *RebootSignController1, *TerminatePlayer1;
    QAction *ConnectionProperties1, *ChangeDisplayPosition1, *ChangeSignSize1, *ChangeSignPosition1,
        *BrightnessSchedule1;
    QAction* About1;
    QAction *HotkeySend1, *HotkeySettings1, *HotkeyDelete1;
    QAction *NewFileItem, *NewTokenItem, *NewGroupItem, *InsertFileItem, *InsertTokenItem, *InsertGroupItem;

    // ---- The dialogs of the sign dialogs' library this window uses ----
    TBrightnessForm& BrightnessForm() { return *brightnessForm_; }
    TTransmiteSetupForm& TransmiteSetupForm() { return *transmiteSetupForm_; }
    TChangeSignSizeForm& ChangeSignSizeForm() { return *changeSignSizeForm_; }
    TChangeSignPositionForm& ChangeSignPositionForm() { return *changeSignPositionForm_; }
    TReceiveFileForm& ReceiveFileForm() { return *receiveFileForm_; }
    TformUpload& UploadForm() { return *uploadForm_; }
    TSignInfoForm& SignInfoForm() { return *signInfoForm_; }
    // ---- The scheduler's own dialogs ----
    // The message box of every question and message (main.cpp installs it
    // for the core's messages).
    TMyMessageBox& MessageBox() { return *messageBox_; }
    TTimeInputForm& TimeInputForm() { return *timeInputForm_; }
    TDateTimeInputForm& DateTimeInputForm() { return *dateTimeInputForm_; }
    TInputMonthForm& InputMonthForm() { return *inputMonthForm_; }
    TAboutBox& AboutBox() { return *aboutBox_; }
    THotkeyEditForm& HotkeyEditForm() { return *hotkeyEditForm_; }
    TPositionChangeForm& PositionChangeForm() { return *positionChangeForm_; }
    TFileSelect& FileSelect() { return *fileSelect_; }
    // ---- Sending, export and preview ----
    TScheduleSender& Sender() { return *sender_; }
    TSchedulePreview& Preview() { return *preview_; }

    // ---- Commands: File ----
    void NewWeekSchedule1Click();
    void NewDateSchedule1Click();
    void NewFileSchedule1Click();
    void NewScheduleArchive1Click();
    void OpenSchedule1Click();
    void SaveSchedule1Click();
    // False when no file was written (cancelled or failed).
    [[nodiscard]] bool SaveScheduleAs1Click();
    void ExportToDisk1Click();
    // ---- Edit ----
    void Copy1Click();
    // The selected rows into the clipboard; false (said) when they cannot
    // be copied, the clipboard then keeping what it held.
    [[nodiscard]] bool CopySelectedRows();
    void Cut1Click();
    void Paste1Click();
    void PasteClipboard();
    // The archive's files the copied rows play, copied into a folder of
    // their own; false (said) when they cannot be.
    [[nodiscard]] bool CarryClipboardFiles();
    void SelectAll1Click();
    // ---- Command ----
    void SendSchedule1Click();
    void TESt1Click();
    void FileExplorer1Click();
    void UploadScheduleToFtp1Click();
    void SendSelectedFiles1Click();
    void SendSignSizeAndPosition1Click();
    void SetSignTimeAndDate1Click();
    void SetBrightness1Click();
    void SetSignAccessPasswords1Click();
    void SetSignID1Click();
    void PlayImageBuffer1Click();
    void ReceiveLogFile1Click();
    void ReceivePlayInformation1Click();
    void GetSignInfo1Click();
    void DeleteFilesNotInSchedule1Click();
    void UpgradeSignPlayer1Click();
    void RebootSignController1Click();
    void TerminatePlayer1Click();
    // ---- Option ----
    void ConnectionProperties1Click();
    void ChangeDisplayPosition1Click();
    void ChangeSignSize1Click();
    void ChangeSignPosition1Click();
    void BrightnessSchedule1Click();
    // ---- Help ----
    void About1Click();

    // ---- Grid and buttons ----
    void NewBtnClick();
    void InsertBtnClick();
    void DeleteBtnClick();
    void PreviewAllBtnClick();
    void PreviewBtnClick();
    // Token-list and sequence entries, appended or inserted.
    void NewTokenEntry(bool insert);
    void NewGroupEntry(bool insert);
    // Double click or Enter on the current row.
    void EditCurrentRow();
    // Edits an entry in the kind's entry dialog; true when accepted.
    [[nodiscard]] bool EditEntry(Scheduledata& entry);
    // Toggles weekday 1 (Monday) .. 7 (Sunday) of the entry in a table row.
    void ToggleWeekday(int row, int column);
    void DeleteSelectedRows();
    void DayIndexTabChange(int index);
    void CalendarChange();
    // ---- Hotkeys ----
    void HotKeyBtnClick(int slot);
    void HotkeySendClick();
    void HotkeySettingsClick();
    void HotkeyDeleteClick();
    void LabelHotkeyButtons();

    // Merges the shown entries back and shows them again.
    void MergeAndRefill();
    // After a command that may have left the entries as the grid shows
    // them (a save): the grid is rebuilt only when it shows something else
    // (another kind, other rows or names); the file name is shown either
    // way.
    void RefreshGrid();
    bool GridShowsSchedule() const;
    // Before a save under the target: when its kind cannot keep what the
    // schedule holds (triggers in a ".seh"), says so and offers the kind
    // that can (the target then becomes that file). False when nothing is
    // to be saved.
    [[nodiscard]] bool OfferKindThatKeepsAll(std::string& target);
    // Saves the document under the target with the settings' display window
    // (after KeepArchivedFilesFor).
    [[nodiscard]] bool SaveDocument(const std::string& target);
    // Before a save of an open archive's schedule as another kind: copies
    // the archive's files it plays beside the target (asking before
    // replacing) and names the copies. False, after a message, when one
    // could not be put there: nothing is to be saved.
    [[nodiscard]] bool KeepArchivedFilesFor(const std::string& target);
    // Runs a save or an open of the document on the wait road, the status
    // bar saying what for and showing the archive's progress.
    void RunFileWork(const QString& what, const std::function<void()>& work);
    // The document's archive progress, in the status bar.
    void ShowArchiveProgress(int64_t done, int64_t total);
    // A close asked for during the preview (a SIGTERM, the close box) is
    // asked again once it has ended.
    void CloseAfterPreview();
    // Shows the document in the grid, the tabs, the calendar and the status.
    void RedrawGrid();
    void UpdateConnectionStatus();
    // Asks " Do you want to save this file?" when modified: false for Cancel
    // (and when the save did not happen).
    [[nodiscard]] bool AskToSave();
    // Switches to a kind with an empty schedule.
    void SwitchKind(ScheduleKind kind);
    // Places the preview button beside the current row.
    void Timer1Timer();
    // The size the window opens with: the file kind's grid whole, the
    // preview button beside it.
    QSize DefaultSize() const;

    // The schedule's file name as the status bar and the save dialog show
    // it: a schedule never saved under its name in the window's language.
    QString ShownFileName() const;

    // The selected table rows, top to bottom.
    std::vector<int> SelectedRows() const;

    // True while a command of the window sends to the sign or copies the
    // schedule's files (its waits pump the window's events).
    bool Sending() const { return sending_; }
    // A terminal's Ctrl+C (SIGINT) or a kill (SIGTERM) comes here: the
    // window closes as its close button does, with its questions. While a
    // dialog, a question or a menu is open the close waits for it to end.
    void AskToClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildControls();
    // Keeps room beside the grid for the preview button as it is drawn.
    void FitPreviewButton();
    // The default size, within the screen's work area, centred on it.
    void PlaceOnScreen();
    void BuildMenus();
    void RetranslateUi();
    void ApplyKindLayout();
    // The texts of an entry's row, then the row's cells made of them (each
    // with the entry's name as its hint).
    void RowTexts(int row, const Scheduledata& entry, QStringList& texts) const;
    void FillRow(int row, const QStringList& texts);
    void UpdateBoldDays();
    void AddNewEntry(bool insert);
    // An entry whose name is a whole token-list or sequence text, edited.
    void AddTextEntry(const std::string& text, bool insert);
    // The brightness dialog on "Bright.brs"; true after OK (the file and the
    // two brightness flags then take the dialog's values).
    [[nodiscard]] bool RunBrightnessForm(bool scheduleMode);
    void AppendEmptyEntry();
    void InsertEmptyEntry();
    [[nodiscard]] bool GridKey(int key);
    void MarkModified();
    void ShowFileError(const std::exception& e);
    void WriteSettingsAtExit();
    // The sign dialogs that make their own connection show this window's
    // connection, progress and message windows.
    TSendFilesContext SignDialogContext();
    // The month whose log file to fetch; false for Cancel.
    [[nodiscard]] bool AskLogMonth(int& month);
    // Hands the window's settings to the dialogs and the sender.
    void SyncSettings();
    // Runs a command that sends or copies the schedule: meanwhile nothing
    // can change the schedule or its archive folder under it (the File menu
    // but Exit, the Edit menu, the other commands, the grid and its buttons
    // are disabled), and a close asked for meanwhile happens afterwards.
    void RunSending(const std::function<void()>& command);
    void SetEditingEnabled(bool enabled);
    // A close asked for during a send: on Yes the send stops and the window
    // closes once it has ended.
    void AskToStopSending();

    TSchedulerPaths paths_;
    // Where this window unpacks archives (paths_.ArchiveFolder names it).
    std::unique_ptr<TArchiveFolder> archiveFolder_;
    TSchedulerSettings settings_;
    ScheduleDocument doc_;
    ScheduleList clipboard_;
    BrightnessSettings brightness_;
    HotkeySlots hotkeys_;
    // The hotkeys as the file gave them: the file is written at exit only
    // when the operator changed them (or when there was no file and no
    // damage to keep).
    HotkeySlots hotkeysAsRead_{};
    bool hotkeysFileDamaged_ = false;
    // Something lay under the hotkey file's name at the start.
    bool hotkeysFileFound_ = false;
    TSchedulerTransferUi transferUi_;
    // comm.log of the start folder, for the window's engine and those of its
    // sign dialogs (it outlives them).
    TCommLog commLog_;
    std::unique_ptr<TDataTransfer> transfer_;
    int hotkeyInUse_ = 0;
    winkit::TBusyMark busyNew_, busyInsert_, busyDelete_, busyPreview_, busyPreviewAll_;
    bool calendarEventsOff_ = false;
    bool sending_ = false;
    // A double click is opening the entry dialog.
    bool editingRow_ = false;
    // The operator chose to stop the running send and close the window.
    bool closeAfterSending_ = false;
    // A close signal waits for the open dialog.
    bool closeAsked_ = false;
    // What RunSending disabled, with the state each had.
    std::vector<std::pair<QAction*, bool>> disabledActions_;
    QSpacerItem* previewSpace_ = nullptr;
    std::unique_ptr<TBrightnessForm> brightnessForm_;
    std::unique_ptr<TTransmiteSetupForm> transmiteSetupForm_;
    std::unique_ptr<TChangeSignSizeForm> changeSignSizeForm_;
    std::unique_ptr<TChangeSignPositionForm> changeSignPositionForm_;
    std::unique_ptr<TReceiveFileForm> receiveFileForm_;
    std::unique_ptr<TformUpload> uploadForm_;
    std::unique_ptr<TSignInfoForm> signInfoForm_;
    std::unique_ptr<TMyMessageBox> messageBox_;
    std::unique_ptr<TTimeInputForm> timeInputForm_;
    std::unique_ptr<TDateTimeInputForm> dateTimeInputForm_;
    std::unique_ptr<TInputMonthForm> inputMonthForm_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<THotkeyEditForm> hotkeyEditForm_;
    std::unique_ptr<TPositionChangeForm> positionChangeForm_;
    std::unique_ptr<TFileSelect> fileSelect_;
    std::unique_ptr<TScheduleSender> sender_;
    std::unique_ptr<TSchedulePreview> preview_;
};
