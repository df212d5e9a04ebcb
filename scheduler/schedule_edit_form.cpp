// TScheduleEditForm: creation, controls, menus, language and skin; the
// grid, the file commands and the sign commands are in schedule_edit_*.cpp.
#include "scheduler/schedule_edit_form.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QProgressBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/wait.h"
#include "scheduler/archive_folder.h"
#include "scheduler/core_texts.h"
#include "scheduler/forms/about_box.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/hotkey_edit_form.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/forms/position_change_form.h"
#include "scheduler/forms/time_input_form.h"
#include "scheduler/scheduler_hooks.h"
#include "scheduler/send/schedule_preview.h"
#include "scheduler/send/schedule_sender.h"
#include "schedlink/forms/brightness_form.h"
#include "schedlink/forms/change_sign_position_form.h"
#include "schedlink/forms/change_sign_size_form.h"
#include "schedlink/windows/receive_file_form.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "schedlink/forms/upload_form.h"
#include "transfer/data_transfer.h"
#include "transfer/message_roads.h"
#include "transfer/registry_values.h"
#include "transfer/transfer_settings.h"
#include "winkit/button_role.h"
#include "winkit/window_wait.h"
#include "winkit/close_signals.h"
#include "winkit/guarded_application.h"

#include "scheduler/schedule_edit_form_private.h"
#include "winkit/guarded_connect.h"

using namespace schedule_edit;

// ---------------------------------------------------------------- creation

TScheduleEditForm::TScheduleEditForm(const TOptions& options)
    : paths_(TSchedulerPaths::ForFolder(options.startFolder)), transferUi_(this) {
    setObjectName("ScheduleEditForm");
    messageBox_ = std::make_unique<TMyMessageBox>(this);
    // Numbers read and written by the core use '.' whatever the locale; the
    // window's own number texts follow the C locale too.
    QLocale::setDefault(QLocale::c());
    SetPumpHook(&winkit::PumpWaitEvents);

    // Archives are unpacked into a folder of this window's own: another
    // scheduler in the same start folder never empties it.
    archiveFolder_ = std::make_unique<TArchiveFolder>(paths_.ArchiveFolder);
    paths_.ArchiveFolder = archiveFolder_->Path();
    doc_.ArchiveFolder = paths_.ArchiveFolder;
    // An archive also carries the fonts and media its message files need;
    // one found nowhere is named by the save, never left out.
    doc_.ListFiles = [](const ScheduleList& schedule, const std::string& folder) {
        return kScheduleArchive.ScheduleFiles(schedule, folder);
    };

    BuildControls();
    BuildMenus();

    // Settings, then the transfer object made from the same file.
    settings_.Read(paths_.SettingsFile, paths_.StartFolder);
    TTransferGlobals& globals = TransferGlobals();
    globals.ProgramFolder = paths_.StartFolder;
    // The sign dialogs and sends make their own transfers: in the scheduler
    // they never set the sign's clock at the wake-up. Only the window's own
    // transfer follows ScheduleIndex.
    globals.ClockSetting = 0;
    transfer_ = CreateTransferFromIni(paths_.SettingsFile);
    if (!transfer_) transfer_ = std::make_unique<TDataTransfer>();
    transfer_->ClockFlag = settings_.ScheduleIndex;
    transfer_->SetUi(&transferUi_);
    // The window's own sends write comm.log and the sign's messages in the
    // send log, as every other send does.
    if (commLog_.Open(paths_.StartFolder)) AttachTransferLogs(*transfer_, commLog_);
    transfer_->AccessKey =
        ReadEncryptedRegValue("UserAccessKey", RegistryCipherKeyFromIni(paths_.SettingsFile), std::string());

    // The working folder for the file dialogs.
    if (!settings_.DefaultDir.empty() && DirectoryExists(settings_.DefaultDir)) {
        if (::chdir(settings_.DefaultDir.c_str()) != 0) {
            // The start folder stays the working folder.
        }
    }

    // A damaged hotkey file: what read whole is used, the rest is said, and
    // the file stays as it is until a hotkey is changed.
    const HotkeyFileRead hotkeysRead = LoadHotkeys(paths_.HotkeyFile, hotkeys_);
    hotkeysAsRead_ = hotkeys_;
    hotkeysFileDamaged_ = !hotkeysRead.Whole;
    hotkeysFileFound_ = !FindFileNoCase(paths_.HotkeyFile).empty();
    if (!hotkeysRead.Whole) {
        ReportMessage(QString("%1\n%2").arg(Qs(paths_.HotkeyFile), CoreMessageText(hotkeysRead.Error)).toStdString(),
                      "ERROR", TReportIcon::Error);
    }
    LabelHotkeyButtons();

    brightnessForm_ = std::make_unique<TBrightnessForm>(this);
    // "Get", "Set" and the LOCAL mailbox poll work on the shared engine.
    brightnessForm_->Transfer = transfer_.get();
    transmiteSetupForm_ = std::make_unique<TTransmiteSetupForm>(this);
    changeSignSizeForm_ = std::make_unique<TChangeSignSizeForm>(this);
    changeSignPositionForm_ = std::make_unique<TChangeSignPositionForm>(this);
    receiveFileForm_ = std::make_unique<TReceiveFileForm>(this);
    uploadForm_ = std::make_unique<TformUpload>(this);
    signInfoForm_ = std::make_unique<TSignInfoForm>(this);
    timeInputForm_ = std::make_unique<TTimeInputForm>(this);
    dateTimeInputForm_ = std::make_unique<TDateTimeInputForm>(this);
    inputMonthForm_ = std::make_unique<TInputMonthForm>(this);
    aboutBox_ = std::make_unique<TAboutBox>(this);
    hotkeyEditForm_ = std::make_unique<THotkeyEditForm>(this);
    positionChangeForm_ = std::make_unique<TPositionChangeForm>(this);
    fileSelect_ = std::make_unique<TFileSelect>(this);

    sender_ = std::make_unique<TScheduleSender>(*transfer_, this);
    sender_->OnCommandMenuEnabled = [this](bool enabled) { CommandMenu->setEnabled(enabled); };
    preview_ = std::make_unique<TSchedulePreview>();
    preview_->StartFolder = paths_.StartFolder;
    preview_->ProgramPath = paths_.PreviewProgram;
    preview_->ArchiveFolder = paths_.ArchiveFolder;
    preview_->Window = this;
    doc_.OnArchiveProgress = [this](int64_t done, int64_t total) { ShowArchiveProgress(done, total); };
    // The dialogs' preview buttons run the window's preview.
    SetPreviewHooks(
        [this](const std::string& path) {
            {
                const TPreviewInputBlock block([this] { return preview_->Running(); }, this);
                // A file that is missing or a program that cannot start is said.
                static_cast<void>(preview_->PreviewFile(path));
            }
            CloseAfterPreview();
        },
        [this](const std::vector<std::string>& list) {
            bool ran = false;
            {
                const TPreviewInputBlock block([this] { return preview_->Running(); }, this);
                ran = preview_->RunPreview(list);
            }
            CloseAfterPreview();
            return ran;
        });
    SyncSettings();

    RetranslateUi();
    setWindowTitle(kSchedulerTitle);
    DayIndexTab->setCurrentIndex(0);
    SwitchKind(ScheduleKind::File);
    FitPreviewButton();
    PlaceOnScreen();
    // Ctrl+C in the terminal and a kill close the window as its close
    // button does, through the save question, never with the schedule on
    // the spot.
    new winkit::TCloseSignals([this] { AskToClose(); }, this);
}

void TScheduleEditForm::CloseAfterPreview() {
    if (preview_->CloseAsked()) AskToClose();
}

void TScheduleEditForm::AskToClose() {
    // The question cannot come while a dialog or another question waits for
    // the operator: the close follows once it has ended (Timer1Timer).
    closeAsked_ = !winkit::CloseWhenFree(*this);
}

TScheduleEditForm::~TScheduleEditForm() {
    clipboard_.Clear();
    doc_.RemoveArchivedFiles();
    doc_.RemoveCarriedFiles();
    // A settings file that cannot be written keeps its old values: the
    // operator is told, and the program still ends.
    winkit::RunShowingException([this] { WriteSettingsAtExit(); });
    SetPreviewHooks(nullptr, nullptr);
    SchedulerFormContext().Transfer = nullptr;
    if (brightnessForm_) brightnessForm_->Transfer = nullptr;
    sender_.reset();
    transfer_.reset();
    // The hotkey file is written when a hotkey changed, or made when there
    // was none; a damaged one, or one whose hotkeys stayed, is left as it is.
    const bool changed = hotkeys_ != hotkeysAsRead_;
    if (changed || (!hotkeysFileDamaged_ && !hotkeysFileFound_))
        winkit::RunShowingException([this] { SaveHotkeys(paths_.HotkeyFile, hotkeys_); });
    doc_.Schedule.Clear();
    doc_.Shown.Clear();
    archiveFolder_.reset();
    SetPumpHook(nullptr);
}

void TScheduleEditForm::WriteSettingsAtExit() {
    settings_.WriteAtExit(paths_.SettingsFile, doc_.Kind, CurrentFolder());
}

void TScheduleEditForm::SyncSettings() {
    TSchedulerFormContext& c = SchedulerFormContext();
    c.Display.Width = settings_.DisplayWidth;
    c.Display.Height = settings_.DisplayHeight;
    c.Display.Left = settings_.DisplayLeft;
    c.Display.Top = settings_.DisplayTop;
    c.MessageExtension = settings_.SrcFileExt;
    c.SettingsIniPath = paths_.SettingsFile;
    c.CommandFilePath = paths_.CommandFile;
    c.Local = settings_.Local;
    c.Transfer = transfer_.get();
    if (!sender_) return;
    TSchedulerSendSettings& s = sender_->Settings;
    s.StartFolder = paths_.StartFolder;
    s.ArchiveFolder = paths_.ArchiveFolder;
    s.SettingsFile = paths_.SettingsFile;
    s.Local = settings_.Local;
    s.SignWidth = settings_.SignWidth;
    s.SignHeight = settings_.SignHeight;
    s.ScheduleIndex = settings_.ScheduleIndex;
    s.FileSizeLimit = settings_.SizeLimit;
}

void TScheduleEditForm::BuildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);

    DayIndexTab = new QTabBar(central);
    DayIndexTab->setObjectName("DayIndexTab");
    for (int i = 0; i < 7; ++i) DayIndexTab->addTab(QString());
    DayIndexTab->setExpanding(false);
    outer->addWidget(DayIndexTab);
    winkit::Connect(DayIndexTab, &QTabBar::currentChanged, this, [this](int index) { DayIndexTabChange(index); });

    auto* middle = new QHBoxLayout;
    EditGrid = new QTableWidget(central);
    EditGrid->setObjectName("EditGrid");
    EditGrid->verticalHeader()->hide();
    EditGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    EditGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    EditGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EditGrid->setMouseTracking(true);
    EditGrid->horizontalHeader()->setStretchLastSection(true);
    EditGrid->installEventFilter(this);
    middle->addWidget(EditGrid, 1);
    // Room for the preview button beside the grid (FitPreviewButton).
    previewSpace_ = new QSpacerItem(30, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    middle->addItem(previewSpace_);
    winkit::Connect(EditGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { EditCurrentRow(); });
    winkit::Connect(EditGrid, &QTableWidget::cellClicked, this, [this](int row, int column) { ToggleWeekday(row, column); });

    Calendar = new QCalendarWidget(central);
    Calendar->setObjectName("Calendar");
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    middle->addWidget(Calendar, 0, Qt::AlignTop);
    winkit::Connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (!calendarEventsOff_) CalendarChange();
    });
    outer->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    NewBtn = new QPushButton(central);
    InsertBtn = new QPushButton(central);
    DeleteBtn = new QPushButton(central);
    PreviewAllBtn = new QPushButton(central);
    NewBtn->setObjectName("NewBtn");
    InsertBtn->setObjectName("InsertBtn");
    DeleteBtn->setObjectName("DeleteBtn");
    PreviewAllBtn->setObjectName("PreviewAllBtn");
    for (QPushButton* b : {NewBtn, InsertBtn, DeleteBtn, PreviewAllBtn}) buttons->addWidget(b);
    buttons->addStretch(1);
    winkit::Connect(NewBtn, &QPushButton::clicked, this, [this] { NewBtnClick(); });
    winkit::Connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    winkit::Connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    winkit::Connect(PreviewAllBtn, &QPushButton::clicked, this, [this] { PreviewAllBtnClick(); });

    HotkeyMenu = new QMenu(this);
    for (int i = 0; i < kHotkeyCount; ++i) {
        HotKeyBtn[i] = new QPushButton(central);
        HotKeyBtn[i]->setObjectName(QString("HotKeyBtn%1").arg(i + 1));
        HotKeyBtn[i]->setVisible(false);
        buttons->addWidget(HotKeyBtn[i]);
        winkit::Connect(HotKeyBtn[i], &QPushButton::clicked, this, [this, i] { HotKeyBtnClick(i); });
    }
    outer->addLayout(buttons);

    // The small preview button follows the current row (Timer1).
    PreviewBtn = new QPushButton(central);
    PreviewBtn->setObjectName("PreviewBtn");
    // A small marker beside the row: a skin's padding and least width for
    // push buttons would hide its ">" or push it out of the window.
    PreviewBtn->setStyleSheet("QPushButton { min-width: 0px; min-height: 0px; padding: 0px; }");
    PreviewBtn->setFixedSize(24, 20);
    winkit::Connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(); });

    StatusFileName = new QLabel(this);
    StatusConnection = new QLabel(this);
    statusBar()->addWidget(StatusFileName, 1);
    statusBar()->addPermanentWidget(StatusConnection);
    ArchiveProgress = new QProgressBar(this);
    ArchiveProgress->setObjectName("ArchiveProgress");
    ArchiveProgress->setMaximumWidth(160);
    ArchiveProgress->hide();
    statusBar()->addPermanentWidget(ArchiveProgress);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void TScheduleEditForm::BuildMenus() {
    auto item = [this](QMenu* menu, const char* name, void (TScheduleEditForm::*slot)()) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(name);
        // A command given while the window waits (a second request from a
        // timer or another window) starts nothing: the wait goes on alone.
        winkit::Connect(a, &QAction::triggered, this, [this, slot] {
            if (!winkit::TWindowWait::Running(*this)) (this->*slot)();
        });
        return a;
    };
    FileMenu = menuBar()->addMenu(QString());
    NewWeekSchedule1 = item(FileMenu, "NewWeekSchedule1", &TScheduleEditForm::NewWeekSchedule1Click);
    NewDateSchedule1 = item(FileMenu, "NewDateSchedule1", &TScheduleEditForm::NewDateSchedule1Click);
    NewFileSchedule1 = item(FileMenu, "NewFileSchedule1", &TScheduleEditForm::NewFileSchedule1Click);
    NewScheduleArchive1 = item(FileMenu, "NewScheduleArchive1", &TScheduleEditForm::NewScheduleArchive1Click);
    OpenSchedule1 = item(FileMenu, "OpenSchedule1", &TScheduleEditForm::OpenSchedule1Click);
    SaveSchedule1 = item(FileMenu, "SaveSchedule1", &TScheduleEditForm::SaveSchedule1Click);
    SaveScheduleAs1 = FileMenu->addAction(QString());
    SaveScheduleAs1->setObjectName("SaveScheduleAs1");
    winkit::Connect(SaveScheduleAs1, &QAction::triggered, this, [this] {
        // A cancel or a failure (said by the save) leaves nothing more to do.
        static_cast<void>(SaveScheduleAs1Click());
    });
    ExportToDisk1 = item(FileMenu, "ExportToDisk1", &TScheduleEditForm::ExportToDisk1Click);
    for (QAction* writes : {SaveSchedule1, SaveScheduleAs1, ExportToDisk1}) winkit::MarkButtonRole(*writes, winkit::TButtonRole::WritesUserFile);
    FileMenu->addSeparator();
    Exit1 = FileMenu->addAction(QString());
    Exit1->setObjectName("Exit1");
    winkit::Connect(Exit1, &QAction::triggered, this, [this] { close(); });
    NewWeekSchedule1->setVisible(false);
    NewDateSchedule1->setVisible(false);
    OpenSchedule1->setShortcut(QKeySequence("Ctrl+O"));
    SaveSchedule1->setShortcut(QKeySequence("Ctrl+S"));
    // Ctrl+X cuts (a user who cuts must not close the window); Exit has the
    // desktop's keys for quitting.
    Exit1->setShortcuts({QKeySequence("Ctrl+Q"), QKeySequence("Alt+F4")});

    EditMenu = menuBar()->addMenu(QString());
    Copy1 = item(EditMenu, "Copy1", &TScheduleEditForm::Copy1Click);
    Cut1 = item(EditMenu, "Cut1", &TScheduleEditForm::Cut1Click);
    Paste1 = item(EditMenu, "Paste1", &TScheduleEditForm::Paste1Click);
    SelectAll1 = item(EditMenu, "SelectAll1", &TScheduleEditForm::SelectAll1Click);
    Copy1->setShortcut(QKeySequence("Ctrl+C"));
    Cut1->setShortcut(QKeySequence("Ctrl+X"));
    Paste1->setShortcut(QKeySequence("Ctrl+V"));
    SelectAll1->setShortcut(QKeySequence("Ctrl+A"));
    Paste1->setEnabled(false);

    CommandMenu = menuBar()->addMenu(QString());
    CommandMenu->setObjectName("CommandMenu");
    SendSchedule1 = item(CommandMenu, "SendSchedule1", &TScheduleEditForm::SendSchedule1Click);
    TESt1 = item(CommandMenu, "TESt1", &TScheduleEditForm::TESt1Click);
    FileExplorer1 = item(CommandMenu, "FileExplorer1", &TScheduleEditForm::FileExplorer1Click);
    UploadScheduleToFtp1 = item(CommandMenu, "UploadScheduleToFtp1", &TScheduleEditForm::UploadScheduleToFtp1Click);
    SendSelectedFiles1 = item(CommandMenu, "SendSelectedFiles1", &TScheduleEditForm::SendSelectedFiles1Click);
    SendSignSizeAndPosition1 =
        item(CommandMenu, "SendSignSizeAndPosition1", &TScheduleEditForm::SendSignSizeAndPosition1Click);
    SetSignTimeAndDate1 = item(CommandMenu, "SetSignTimeAndDate1", &TScheduleEditForm::SetSignTimeAndDate1Click);
    SetBrightness1 = item(CommandMenu, "SetBrightness1", &TScheduleEditForm::SetBrightness1Click);
    SetSignAccessPasswords1 =
        item(CommandMenu, "SetSignAccessPasswords1", &TScheduleEditForm::SetSignAccessPasswords1Click);
    SetSignID1 = item(CommandMenu, "SetSignID1", &TScheduleEditForm::SetSignID1Click);
    PlayImageBuffer1 = item(CommandMenu, "PlayImageBuffer1", &TScheduleEditForm::PlayImageBuffer1Click);
    ReceiveLogFile1 = item(CommandMenu, "ReceiveLogFile1", &TScheduleEditForm::ReceiveLogFile1Click);
    ReceivePlayInformation1 =
        item(CommandMenu, "ReceivePlayInformation1", &TScheduleEditForm::ReceivePlayInformation1Click);
    GetSignInfo1 = item(CommandMenu, "GetSignInfo1", &TScheduleEditForm::GetSignInfo1Click);
    DeleteFilesNotInSchedule1 =
        item(CommandMenu, "DeleteFilesNotInSchedule1", &TScheduleEditForm::DeleteFilesNotInSchedule1Click);
    UpgradeSignPlayer1 = item(CommandMenu, "UpgradeSignPlayer1", &TScheduleEditForm::UpgradeSignPlayer1Click);
    RebootSignController1 = item(CommandMenu, "RebootSignController1", &TScheduleEditForm::RebootSignController1Click);
    TerminatePlayer1 = item(CommandMenu, "TerminatePlayer1", &TScheduleEditForm::TerminatePlayer1Click);
    // Built and working, but not shown in the window as delivered.
    for (QAction* a : {TESt1, FileExplorer1, UploadScheduleToFtp1, SendSelectedFiles1, SendSignSizeAndPosition1,
                       SetSignTimeAndDate1, SetBrightness1, SetSignAccessPasswords1, SetSignID1, PlayImageBuffer1,
                       ReceiveLogFile1, ReceivePlayInformation1, GetSignInfo1, DeleteFilesNotInSchedule1,
                       UpgradeSignPlayer1, RebootSignController1, TerminatePlayer1})
        a->setVisible(false);

    OptionMenu = menuBar()->addMenu(QString());
    OptionMenu->setObjectName("OptionMenu");
    ConnectionProperties1 = item(OptionMenu, "ConnectionProperties1", &TScheduleEditForm::ConnectionProperties1Click);
    ChangeDisplayPosition1 =
        item(OptionMenu, "ChangeDisplayPosition1", &TScheduleEditForm::ChangeDisplayPosition1Click);
    ChangeSignSize1 = item(OptionMenu, "ChangeSignSize1", &TScheduleEditForm::ChangeSignSize1Click);
    ChangeSignPosition1 = item(OptionMenu, "ChangeSignPosition1", &TScheduleEditForm::ChangeSignPosition1Click);
    BrightnessSchedule1 = item(OptionMenu, "BrightnessSchedule1", &TScheduleEditForm::BrightnessSchedule1Click);
    ChangeDisplayPosition1->setVisible(false);
    ChangeSignSize1->setVisible(false);
    ChangeSignPosition1->setVisible(false);
    // The whole Option menu is hidden.
    OptionMenu->menuAction()->setVisible(false);

    HelpMenu = menuBar()->addMenu(QString());
    About1 = item(HelpMenu, "About1", &TScheduleEditForm::About1Click);

    HotkeySend1 = item(HotkeyMenu, "HotkeySend1", &TScheduleEditForm::HotkeySendClick);
    HotkeySettings1 = item(HotkeyMenu, "HotkeySettings1", &TScheduleEditForm::HotkeySettingsClick);
    HotkeyDelete1 = item(HotkeyMenu, "HotkeyDelete1", &TScheduleEditForm::HotkeyDeleteClick);

    // Attached to no control: the New and Insert buttons run their File items.
    MenuNewItem = new QMenu(this);
    MenuInsertItem = new QMenu(this);
    NewFileItem = MenuNewItem->addAction(QString());
    NewTokenItem = MenuNewItem->addAction(QString());
    NewGroupItem = MenuNewItem->addAction(QString());
    InsertFileItem = MenuInsertItem->addAction(QString());
    InsertTokenItem = MenuInsertItem->addAction(QString());
    InsertGroupItem = MenuInsertItem->addAction(QString());
    // Named as the other commands are, so that each is found by its name.
    NewFileItem->setObjectName("NewFileItem");
    NewTokenItem->setObjectName("NewTokenItem");
    NewGroupItem->setObjectName("NewGroupItem");
    InsertFileItem->setObjectName("InsertFileItem");
    InsertTokenItem->setObjectName("InsertTokenItem");
    InsertGroupItem->setObjectName("InsertGroupItem");
    winkit::Connect(NewFileItem, &QAction::triggered, this, [this] { NewBtnClick(); });
    winkit::Connect(NewTokenItem, &QAction::triggered, this, [this] { NewTokenEntry(false); });
    winkit::Connect(NewGroupItem, &QAction::triggered, this, [this] { NewGroupEntry(false); });
    winkit::Connect(InsertFileItem, &QAction::triggered, this, [this] { InsertBtnClick(); });
    winkit::Connect(InsertTokenItem, &QAction::triggered, this, [this] { NewTokenEntry(true); });
    winkit::Connect(InsertGroupItem, &QAction::triggered, this, [this] { NewGroupEntry(true); });
}

void TScheduleEditForm::RetranslateUi() {
    preview_->WaitText = tr("Waiting for the preview program to end...");
    FileMenu->setTitle(tr("&File"));
    NewWeekSchedule1->setText(tr("&New Week Schedule"));
    NewDateSchedule1->setText(tr("New Date Schedule"));
    NewFileSchedule1->setText(tr("New File Schedule"));
    NewScheduleArchive1->setText(tr("New Schedule Archive"));
    OpenSchedule1->setText(tr("&Open Schedule"));
    SaveSchedule1->setText(tr("&Save Schedule"));
    SaveScheduleAs1->setText(tr("Save Schedule &As..."));
    ExportToDisk1->setText(tr("&Export to disk..."));
    Exit1->setText(tr("&Exit"));
    EditMenu->setTitle(tr("&Edit"));
    Copy1->setText(tr("&Copy"));
    Cut1->setText(tr("Cut"));
    Paste1->setText(tr("&Paste"));
    SelectAll1->setText(tr("Select &All"));
    CommandMenu->setTitle(tr("Command"));
    SendSchedule1->setText(tr("&Send Schedule"));
    TESt1->setText(tr("TESt"));
    FileExplorer1->setText(tr("File Explorer"));
    UploadScheduleToFtp1->setText(tr("Upload Schedule to FTP"));
    SendSelectedFiles1->setText(tr("Send Selected &Files"));
    SendSignSizeAndPosition1->setText(tr("Send Sign Size and Position"));
    SetSignTimeAndDate1->setText(tr("SetSign Time and Date"));
    SetBrightness1->setText(tr("Set Brightness"));
    SetSignAccessPasswords1->setText(tr("Set Sign Access Passwords"));
    SetSignID1->setText(tr("Set Sign ID"));
    PlayImageBuffer1->setText(tr("Play Image Buffer"));
    ReceiveLogFile1->setText(tr("Receive LOG file"));
    ReceivePlayInformation1->setText(tr("Receive Play Information"));
    GetSignInfo1->setText(tr("Get Sign Info"));
    DeleteFilesNotInSchedule1->setText(tr("Delete Files not in Schedule"));
    UpgradeSignPlayer1->setText(tr("Upgrade Sign Player"));
    RebootSignController1->setText(tr("Reboot Sign Controller"));
    TerminatePlayer1->setText(tr("Terminate Player"));
    OptionMenu->setTitle(tr("&Option"));
    ConnectionProperties1->setText(tr("&Connection Properties"));
    ChangeDisplayPosition1->setText(tr("&Change Display Position"));
    ChangeSignSize1->setText(tr("Change Sign &Size"));
    ChangeSignPosition1->setText(tr("Change Sign Position"));
    BrightnessSchedule1->setText(tr("Brightness Schedule"));
    HelpMenu->setTitle(tr("&Help"));
    About1->setText(tr("&About"));
    HotkeySend1->setText(tr("&Send"));
    HotkeySettings1->setText(tr("S&ettings"));
    HotkeyDelete1->setText(tr("Delete"));
    for (QAction* a : {NewFileItem, InsertFileItem}) a->setText(tr("File"));
    for (QAction* a : {NewTokenItem, InsertTokenItem}) a->setText(tr("Token"));
    for (QAction* a : {NewGroupItem, InsertGroupItem}) a->setText(tr("Group"));

    const char* days[7] = {QT_TR_NOOP("Mon"), QT_TR_NOOP("Tue"), QT_TR_NOOP("Wed"), QT_TR_NOOP("Thu"),
                           QT_TR_NOOP("Fri"), QT_TR_NOOP("Sat"), QT_TR_NOOP("Sun")};
    for (int i = 0; i < 7; ++i) DayIndexTab->setTabText(i, tr(days[i]));
    // The calendar's month and day names in the language of the texts.
    Calendar->setLocale(QLocale(tr("en_US", "the calendar's language")));
    NewBtn->setText(tr("New"));
    InsertBtn->setText(tr("Insert"));
    DeleteBtn->setText(tr("Delete"));
    PreviewAllBtn->setText(tr("Preview All"));
    PreviewBtn->setText(">");
    PreviewBtn->setToolTip(tr("Preview"));
    RedrawGrid();
    UpdateConnectionStatus();
}

void TScheduleEditForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateConnectionStatus();
    QMainWindow::changeEvent(event);
}

bool TScheduleEditForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) UpdateConnectionStatus();
    return QMainWindow::event(event);
}

void TScheduleEditForm::ApplySchedulerLanguageAndSkin() {
    TIniFile ini(paths_.SettingsFile);
    const int32_t index = ini.ReadInteger("Setup", "ScheduleIndex", 1);
    if (InstallSchedulerLanguageOf(paths_.SettingsFile)) {
        // Every form takes its French texts now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    SwitchKind(ScheduleKind::File);
    setWindowTitle(Qs(SchedulerCaption(index)));

    TIniFile composer(paths_.ComposerIni);
    const std::string skin =
        ResolveSchedulerSkin(composer.ReadString("SETUP", "SkinFile", "iTunes.skn"), paths_.StartFolder);
    if (!skin.empty()) {
        TMemoryStream ms;
        try {
            ms.LoadFromFile(skin);
            const std::vector<uint8_t>& bytes = ms.Bytes();
            setStyleSheet(QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<int>(bytes.size())));
            FitPreviewButton();
        } catch (const std::exception&) {
            // An unreadable skin leaves the window as it is.
        }
    }
    // Texts and skin change what the window needs: it opens at the size
    // they make.
    PlaceOnScreen();
}
