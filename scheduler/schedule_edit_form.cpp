#include "scheduler/schedule_edit_form.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "base/wait.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "schedule/token_list_text.h"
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
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/receive_file_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "schedlink/forms/upload_form.h"
#include "transfer/data_transfer.h"
#include "transfer/registry_values.h"
#include "transfer/send_files.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_settings.h"

namespace {

QString Qs(const std::string& s) { return QString::fromStdString(s); }

const char* const kSaveQuestion = QT_TRANSLATE_NOOP("TScheduleEditForm", " Do you want to save this file?");
const char* const kDeleteQuestion = QT_TRANSLATE_NOOP("TScheduleEditForm", "Do you want to delete this item?");
const char* const kOpenFilter = "File Schedule(*.seh, *.sfh) (*.seh *.sfh);;Schedule Archive(*.sar) (*.sar);;"
                                "All support files (*.sar *.seh *.sfh)";
const char* const kSaveFilter = "File Schedule(*.sfh) (*.sfh);;Schedule Archive(*.sar) (*.sar)";

// Columns of the file and archive kinds: the weekday columns run Sunday
// first.
constexpr int kFirstWeekdayColumn = 5;
constexpr int kFileColumns = 15;
// The design width of the file-name column, and the least it gives way to.
constexpr int kFileNameWidth = 220;
constexpr int kLeastNameWidth = 120;
// Pixels around a cell's text.
constexpr int kCellPadding = 10;
// Pixels between the grid and the preview button beside it.
constexpr int kPreviewGap = 2;
// Room left on the screen's work area for the window's frame.
constexpr int kFrameAllowance = 24;
constexpr int kDayColumns = 4;

// Weekday number (1 Monday .. 7 Sunday) of a weekday column.
int WeekdayOfColumn(int column) {
    const int offset = column - kFirstWeekdayColumn;  // 0 Sunday .. 6 Saturday
    return offset == 0 ? 7 : offset;
}

bool IsFileKind(ScheduleKind kind) { return kind == ScheduleKind::File || kind == ScheduleKind::Archive; }

QDate ToQDate(TDateTime d) {
    const DateParts p = DecodeDate(d);
    return QDate(p.year, p.month, p.day);
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

// While the preview program runs the scheduler waits for it, as it would
// in a modal wait: input meant for its own windows is dropped, not queued.
// Otherwise the Esc that closes the preview can reach the dialog behind it
// and cancel the entry being typed, or a click can start a second command
// in the middle of the first. Input that arrived while the preview ran is
// dropped too before the windows take keys again.
class TPreviewInputBlock : public QObject {
public:
    // running: true while the preview program runs (messages before it
    // starts, such as a missing file, take input as usual).
    explicit TPreviewInputBlock(std::function<bool()> running) : running_(std::move(running)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TPreviewInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    // After the preview: when a program ran, what arrived meanwhile is
    // dropped.
    void Finish(bool ran) {
        if (!ran) return;
        draining_ = true;
        QCoreApplication::processEvents();
        draining_ = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!draining_ && !running_()) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            case QEvent::Close:
                // The window system's close box; the program closes nothing
                // itself while it waits.
                return event->spontaneous();
            default:
                return false;
        }
    }

private:
    std::function<bool()> running_;
    bool draining_ = false;
};

}  // namespace

// ---------------------------------------------------------------- creation

TScheduleEditForm::TScheduleEditForm(const TOptions& options)
    : paths_(TSchedulerPaths::ForFolder(options.startFolder)), transferUi_(this) {
    setObjectName("ScheduleEditForm");
    messageBox_ = std::make_unique<TMyMessageBox>(this);
    // Numbers read and written by the core use '.' whatever the locale; the
    // window's own number texts follow the C locale too.
    QLocale::setDefault(QLocale::c());
    SetPumpHook([] { QApplication::processEvents(); });

    ForceDirectories(paths_.ArchiveFolder);
    doc_.ArchiveFolder = paths_.ArchiveFolder;
    // An archive also carries the fonts and media its message files need.
    doc_.CollectMessageFiles = [](const std::string& messagePath) {
        std::vector<std::string> files;
        CollectMessageFiles(messagePath, files);
        return files;
    };

    BuildControls();
    BuildMenus();

    // Settings, then the transfer object made from the same file.
    settings_.Read(paths_.SettingsFile, paths_.StartFolder);
    TTransferGlobals& globals = TransferGlobals();
    globals.ProgramFolder = paths_.StartFolder;
    globals.ClockSetting = settings_.ScheduleIndex;
    transfer_ = CreateTransferFromIni(paths_.SettingsFile);
    if (!transfer_) transfer_ = std::make_unique<TDataTransfer>();
    transfer_->ClockFlag = settings_.ScheduleIndex;
    transfer_->SetUi(&transferUi_);
    transfer_->AccessKey =
        ReadEncryptedRegValue("UserAccessKey", RegistryCipherKeyFromIni(paths_.SettingsFile), std::string());

    // The working folder for the file dialogs.
    if (!settings_.DefaultDir.empty() && DirectoryExists(settings_.DefaultDir)) {
        if (::chdir(settings_.DefaultDir.c_str()) != 0) {
            // The start folder stays the working folder.
        }
    }

    LoadHotkeys(paths_.HotkeyFile, hotkeys_);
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
    // The dialogs' preview buttons run the window's preview.
    SetPreviewHooks(
        [this](const std::string& path) {
            TPreviewInputBlock block([this] { return preview_->Running(); });
            block.Finish(preview_->PreviewFile(path));
        },
        [this](const std::vector<std::string>& list) {
            TPreviewInputBlock block([this] { return preview_->Running(); });
            const bool ran = preview_->RunPreview(list);
            block.Finish(ran);
            return ran;
        });
    SyncSettings();

    RetranslateUi();
    setWindowTitle(kSchedulerTitle);
    DayIndexTab->setCurrentIndex(0);
    SwitchKind(ScheduleKind::File);
    FitPreviewButton();
    PlaceOnScreen();
}

TScheduleEditForm::~TScheduleEditForm() {
    clipboard_.Clear();
    try {
        WriteSettingsAtExit();
    } catch (const std::exception&) {
        // A settings file that cannot be written keeps its old values.
    }
    SetPreviewHooks(nullptr, nullptr);
    SchedulerFormContext().Transfer = nullptr;
    if (brightnessForm_) brightnessForm_->Transfer = nullptr;
    sender_.reset();
    transfer_.reset();
    try {
        SaveHotkeys(paths_.HotkeyFile, hotkeys_);
    } catch (const std::exception&) {
    }
    doc_.Schedule.Clear();
    doc_.Shown.Clear();
    DeleteFilesInFolder(paths_.ArchiveFolder);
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
    connect(DayIndexTab, &QTabBar::currentChanged, this, [this](int index) { DayIndexTabChange(index); });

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
    connect(EditGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { EditCurrentRow(); });
    connect(EditGrid, &QTableWidget::cellClicked, this, [this](int row, int column) { ToggleWeekday(row, column); });

    Calendar = new QCalendarWidget(central);
    Calendar->setObjectName("Calendar");
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    middle->addWidget(Calendar, 0, Qt::AlignTop);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] {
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
    connect(NewBtn, &QPushButton::clicked, this, [this] { NewBtnClick(); });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(PreviewAllBtn, &QPushButton::clicked, this, [this] { PreviewAllBtnClick(); });

    HotkeyMenu = new QMenu(this);
    for (int i = 0; i < kHotkeyCount; ++i) {
        HotKeyBtn[i] = new QPushButton(central);
        HotKeyBtn[i]->setObjectName(QString("HotKeyBtn%1").arg(i + 1));
        HotKeyBtn[i]->setVisible(false);
        buttons->addWidget(HotKeyBtn[i]);
        connect(HotKeyBtn[i], &QPushButton::clicked, this, [this, i] { HotKeyBtnClick(i); });
    }
    outer->addLayout(buttons);

    // The small preview button follows the current row (Timer1).
    PreviewBtn = new QPushButton(central);
    PreviewBtn->setObjectName("PreviewBtn");
    // A small marker beside the row: a skin's padding and least width for
    // push buttons would hide its ">" or push it out of the window.
    PreviewBtn->setStyleSheet("QPushButton { min-width: 0px; min-height: 0px; padding: 0px; }");
    PreviewBtn->setFixedSize(24, 20);
    connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(); });

    StatusFileName = new QLabel(this);
    StatusConnection = new QLabel(this);
    statusBar()->addWidget(StatusFileName, 1);
    statusBar()->addPermanentWidget(StatusConnection);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void TScheduleEditForm::BuildMenus() {
    auto item = [this](QMenu* menu, const char* name, void (TScheduleEditForm::*slot)()) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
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
    connect(SaveScheduleAs1, &QAction::triggered, this, [this] { SaveScheduleAs1Click(); });
    ExportToDisk1 = item(FileMenu, "ExportToDisk1", &TScheduleEditForm::ExportToDisk1Click);
    FileMenu->addSeparator();
    Exit1 = FileMenu->addAction(QString());
    Exit1->setObjectName("Exit1");
    connect(Exit1, &QAction::triggered, this, [this] { close(); });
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
    connect(NewFileItem, &QAction::triggered, this, [this] { NewBtnClick(); });
    connect(NewTokenItem, &QAction::triggered, this, [this] { NewTokenEntry(false); });
    connect(NewGroupItem, &QAction::triggered, this, [this] { NewGroupEntry(false); });
    connect(InsertFileItem, &QAction::triggered, this, [this] { InsertBtnClick(); });
    connect(InsertTokenItem, &QAction::triggered, this, [this] { NewTokenEntry(true); });
    connect(InsertGroupItem, &QAction::triggered, this, [this] { NewGroupEntry(true); });
}

void TScheduleEditForm::RetranslateUi() {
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
    const std::string language = ini.ReadString("SETUP", "LANGUAGE", "ENGLISH");
    const int32_t index = ini.ReadInteger("Setup", "ScheduleIndex", 1);
    if (language == "FRENCH" && InstallSchedulerLanguage(language)) {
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

// ---------------------------------------------------------------- grid

Scheduledata* TScheduleEditForm::EntryAtRow(int row) {
    if (row < 0 || row >= doc_.Shown.Count()) return nullptr;
    return &doc_.Shown.Items(row);
}

void TScheduleEditForm::ApplyKindLayout() {
    const bool week = doc_.Kind == ScheduleKind::Week;
    const bool date = doc_.Kind == ScheduleKind::Date;
    DayIndexTab->setVisible(week);
    Calendar->setVisible(date);
}

void TScheduleEditForm::FillRow(int row, const Scheduledata& e) {
    QStringList texts;
    texts << QString::number(row + 1);
    if (IsFileKind(doc_.Kind)) {
        texts << Qs(e.FormatStartDate()) << Qs(e.FormatEndDate()) << Qs(e.FormatStartTime())
              << Qs(e.FormatEndTime());
        for (int day : {7, 1, 2, 3, 4, 5, 6}) texts << Qs(e.GetWeekdayMark(day));
        texts << (e.Continuous == 1 ? tr("Continue") : tr("Daily")) << Qs(e.FormatTrigger());
    } else {
        texts << Qs(e.FormatStartTime()) << Qs(e.FormatEndTime());
    }
    texts << Qs(e.GetDisplayName());
    const QString hint = Qs(e.GetDisplayName());
    for (int c = 0; c < texts.size(); ++c) {
        auto* cell = new QTableWidgetItem(texts[c]);
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setToolTip(hint);
        EditGrid->setItem(row, c, cell);
    }
}

void TScheduleEditForm::RedrawGrid() {
    const bool file = IsFileKind(doc_.Kind);
    const int columns = file ? kFileColumns : kDayColumns;
    QStringList headings;
    std::vector<int> widths;
    if (file) {
        headings << "" << tr("Start date") << tr("End date") << tr("Start time") << tr("End time") << tr("S")
                 << tr("M") << tr("T") << tr("W") << tr("T") << tr("F") << tr("S") << tr("Mode") << tr("Trigger")
                 << tr("File name");
        widths = {32, 85, 85, 85, 85, 12, 12, 12, 12, 12, 12, 12, 70, 65, kFileNameWidth};
    } else {
        headings << "" << tr("Start time") << tr("End time") << tr("File name");
        widths = {32, 80, 80, 277};
    }
    const int currentRow = EditGrid->currentRow();
    EditGrid->clear();
    EditGrid->setColumnCount(columns);
    EditGrid->setHorizontalHeaderLabels(headings);
    const int count = doc_.Shown.Count();
    EditGrid->setRowCount(std::max(count, 1));
    for (int r = 0; r < count; ++r) FillRow(r, doc_.Shown.Items(r));
    // The design's widths, wider where a heading or a text needs more (the
    // one-letter weekday columns, translated headings); the file names have
    // the rest of the grid.
    const QFontMetrics headerFont(EditGrid->horizontalHeader()->font());
    const QFontMetrics cellFont(EditGrid->font());
    const int headerPadding =
        2 * EditGrid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, EditGrid->horizontalHeader()) + 6;
    for (int c = 0; c + 1 < columns; ++c) {
        int w = std::max(widths[c], headerFont.horizontalAdvance(headings[c]) + headerPadding);
        for (int r = 0; r < count; ++r)
            if (QTableWidgetItem* cell = EditGrid->item(r, c))
                w = std::max(w, cellFont.horizontalAdvance(cell->text()) + kCellPadding);
        EditGrid->setColumnWidth(c, w);
    }
    // The file names stretch over the rest, and give way before the other
    // columns would be pushed out of sight.
    EditGrid->setColumnWidth(columns - 1, kLeastNameWidth);
    if (currentRow >= 0 && currentRow < EditGrid->rowCount())
        EditGrid->setCurrentCell(currentRow, 0, QItemSelectionModel::NoUpdate);
    ApplyKindLayout();
    StatusFileName->setText(Qs(doc_.FileName));
    UpdateBoldDays();
}

void TScheduleEditForm::UpdateBoldDays() {
    if (doc_.Kind != ScheduleKind::Date) return;
    calendarEventsOff_ = true;
    Calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    std::set<long> days;
    for (int i = 0; i < doc_.Schedule.Count(); ++i) days.insert(static_cast<long>(doc_.Schedule.Items(i).GetDate()));
    for (int i = 0; i < doc_.Shown.Count(); ++i) {
        Scheduledata& e = doc_.Shown.Items(i);
        if (!e.Name.empty()) days.insert(static_cast<long>(e.GetDate()));
    }
    for (long d : days) Calendar->setDateTextFormat(ToQDate(static_cast<TDateTime>(d)), bold);
    calendarEventsOff_ = false;
}

void TScheduleEditForm::UpdateConnectionStatus() {
    if (!StatusConnection || !transfer_) return;
    QString mode;
    if (settings_.Local)
        mode = "LOCAL";
    else if (transfer_->UseModem)
        mode = "MODEM";
    else if (transfer_->UseInternet)
        mode = "INTERNET";
    else
        mode = "Direct Connect";
    StatusConnection->setText(mode);
}

void TScheduleEditForm::FitPreviewButton() {
    previewSpace_->changeSize(PreviewBtn->width() + 2 * kPreviewGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (QLayout* layout = centralWidget()->layout()) layout->invalidate();
}

QSize TScheduleEditForm::DefaultSize() const {
    // The file kind's columns side by side, with the grid's frame and
    // scroll bar, the preview button's room and the window's margins.
    int columns = kFileNameWidth;
    for (int c = 0; c + 1 < EditGrid->columnCount(); ++c) columns += EditGrid->columnWidth(c);
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    const int width = columns + 2 * EditGrid->frameWidth() + EditGrid->verticalScrollBar()->sizeHint().width() +
                      previewSpace_->sizeHint().width() + margins.left() + margins.right();
    return QSize(width, 480);
}

void TScheduleEditForm::PlaceOnScreen() {
    // The skin's measures count once the controls are polished.
    ensurePolished();
    QSize size = DefaultSize();
    if (const QScreen* screen = this->screen()) {
        // The window and its frame lie on the screen's work area, centred,
        // so that its title bar can be reached.
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() - QSize(kFrameAllowance, 2 * kFrameAllowance));
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        resize(size);
    }
}

void TScheduleEditForm::Timer1Timer() {
    const int row = EditGrid->currentRow();
    // The grid's geometry holds its scroll bar.
    int x = EditGrid->geometry().right() + 1 + kPreviewGap;
    int y = EditGrid->geometry().top() + EditGrid->horizontalHeader()->height();
    if (row >= 0) y += EditGrid->rowViewportPosition(row);
    PreviewBtn->move(x, y);
    PreviewBtn->raise();
}

std::vector<int> TScheduleEditForm::SelectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& i : EditGrid->selectionModel()->selectedRows()) rows.insert(i.row());
    if (rows.empty() && EditGrid->currentRow() >= 0) rows.insert(EditGrid->currentRow());
    return std::vector<int>(rows.begin(), rows.end());
}

void TScheduleEditForm::MarkModified() {
    doc_.Modified = true;
    RedrawGrid();
}

void TScheduleEditForm::MergeAndRefill() {
    doc_.MergeShown();
    doc_.LoadShown();
    RedrawGrid();
}

void TScheduleEditForm::SwitchKind(ScheduleKind kind) {
    // The New commands of the file kinds start from an empty archive folder
    // themselves; a reset keeps what a reader unpacked.
    doc_.Reset(kind);
    DayIndexTab->blockSignals(true);
    DayIndexTab->setCurrentIndex(0);
    DayIndexTab->blockSignals(false);
    calendarEventsOff_ = true;
    Calendar->setSelectedDate(ToQDate(doc_.SelectedDate));
    calendarEventsOff_ = false;
    RedrawGrid();
}

void TScheduleEditForm::DayIndexTabChange(int index) {
    if (doc_.Kind != ScheduleKind::Week || index < 0) return;
    doc_.MergeShown();
    doc_.SelectedWeekday = index + 1;
    doc_.LoadShown();
    RedrawGrid();
}

void TScheduleEditForm::CalendarChange() {
    if (doc_.Kind != ScheduleKind::Date) return;
    doc_.MergeShown();
    doc_.SelectedDate = FromQDate(Calendar->selectedDate());
    doc_.LoadShown();
    RedrawGrid();
}

bool TScheduleEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (GridKey(key->key())) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TScheduleEditForm::GridKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditCurrentRow();
            return true;
        case Qt::Key_Down:
            if (EditGrid->currentRow() == EditGrid->rowCount() - 1) {
                const int count = doc_.Shown.Count();
                if (count > 0 && !doc_.Shown.Items(count - 1).Name.empty()) {
                    AppendEmptyEntry();
                    EditGrid->setCurrentCell(count, 0);
                }
                return true;
            }
            return false;
        case Qt::Key_Insert:
            InsertEmptyEntry();
            return true;
        case Qt::Key_Delete:
            DeleteBtnClick();
            return true;
        default:
            return false;
    }
}

void TScheduleEditForm::AppendEmptyEntry() {
    auto e = std::make_unique<Scheduledata>();
    if (doc_.Kind == ScheduleKind::Week) e->SetWeekday(doc_.SelectedWeekday);
    if (doc_.Kind == ScheduleKind::Date) e->SetDate(doc_.SelectedDate);
    e->Name.clear();
    doc_.Shown.Add(std::move(e));
    RedrawGrid();
}

void TScheduleEditForm::InsertEmptyEntry() {
    auto e = std::make_unique<Scheduledata>();
    if (doc_.Kind == ScheduleKind::Week) e->SetWeekday(doc_.SelectedWeekday);
    if (doc_.Kind == ScheduleKind::Date) e->SetDate(doc_.SelectedDate);
    const int row = EditGrid->currentRow();
    if (row >= 0 && row < doc_.Shown.Count())
        doc_.Shown.Insert(row, std::move(e));
    else
        doc_.Shown.Add(std::move(e));
    RedrawGrid();
}

void TScheduleEditForm::EditCurrentRow() {
    int row = EditGrid->currentRow();
    if (row < 0) row = 0;
    if (!EntryAtRow(row)) {
        AppendEmptyEntry();
        row = doc_.Shown.Count() - 1;
        EditGrid->setCurrentCell(row, 0);
    }
    if (EditEntry(*EntryAtRow(row))) MarkModified();
    RedrawGrid();
}

bool TScheduleEditForm::EditEntry(Scheduledata& entry) {
    SyncSettings();
    if (IsFileKind(doc_.Kind)) return dateTimeInputForm_->Execute(entry, settings_.SrcFileExt);
    std::string start = entry.FormatStartTime(), end = entry.FormatEndTime(), name = entry.Name;
    if (!timeInputForm_->Execute(start, end, name)) return false;
    entry.SetStartTimeText(start);
    entry.SetEndTimeText(end);
    entry.Name = name;
    return true;
}

void TScheduleEditForm::ToggleWeekday(int row, int column) {
    if (!IsFileKind(doc_.Kind)) return;
    if (column < kFirstWeekdayColumn || column >= kFirstWeekdayColumn + 7) return;
    Scheduledata* e = EntryAtRow(row);
    if (!e) return;
    e->Weekdays ^= static_cast<uint8_t>(1u << (WeekdayOfColumn(column) - 1));
    MarkModified();
}

void TScheduleEditForm::AddNewEntry(bool insert) {
    bool& busy = insert ? busyInsert_ : busyNew_;
    if (busy) return;
    busy = true;
    WaitMilliseconds(300);
    const int row = EditGrid->currentRow();
    Scheduledata edited;
    edited.Name.clear();
    if (EditEntry(edited)) {
        Scheduledata* target = nullptr;
        const int count = doc_.Shown.Count();
        if (!insert && count > 0 && doc_.Shown.Items(count - 1).Name.empty()) {
            target = &doc_.Shown.Items(count - 1);
        } else if (insert && row >= 0 && row < count) {
            doc_.Shown.Insert(row, std::make_unique<Scheduledata>());
            target = &doc_.Shown.Items(row);
        } else {
            doc_.Shown.Add(std::make_unique<Scheduledata>());
            target = &doc_.Shown.Items(doc_.Shown.Count() - 1);
        }
        target->Assign(edited);
        if (doc_.Kind == ScheduleKind::Week) target->SetWeekday(doc_.SelectedWeekday);
        if (doc_.Kind == ScheduleKind::Date) target->SetDate(doc_.SelectedDate);
        MarkModified();
    }
    busy = false;
}

void TScheduleEditForm::NewBtnClick() { AddNewEntry(false); }
void TScheduleEditForm::InsertBtnClick() { AddNewEntry(true); }

void TScheduleEditForm::AddTextEntry(const std::string& text, bool insert) {
    WaitMilliseconds(300);
    auto e = std::make_unique<Scheduledata>();
    e->Name = text;
    if (doc_.Kind == ScheduleKind::Week) e->SetWeekday(doc_.SelectedWeekday);
    if (doc_.Kind == ScheduleKind::Date) e->SetDate(doc_.SelectedDate);
    int row = EditGrid->currentRow();
    if (insert && row >= 0 && row < doc_.Shown.Count()) {
        doc_.Shown.Insert(row, std::move(e));
    } else {
        row = doc_.Shown.Add(std::move(e));
    }
    RedrawGrid();
    EditGrid->setCurrentCell(row, 0);
    if (EditEntry(doc_.Shown.Items(row))) MarkModified();
}

void TScheduleEditForm::NewTokenEntry(bool insert) {
    AddTextEntry(TTokenList(settings_.DisplayWidth, settings_.DisplayHeight).SaveToString(), insert);
}

void TScheduleEditForm::NewGroupEntry(bool insert) { AddTextEntry(TSequence().SaveToString(), insert); }

void TScheduleEditForm::DeleteBtnClick() {
    if (busyDelete_ || doc_.Shown.Count() == 0) return;
    busyDelete_ = true;
    if (AskQuestion(tr(kDeleteQuestion).toStdString(), "WARNING", TReportButtons::YesNo) != TReportAnswer::No)
        DeleteSelectedRows();
    busyDelete_ = false;
}

void TScheduleEditForm::DeleteSelectedRows() {
    std::vector<int> rows = SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < doc_.Shown.Count()) doc_.Shown.Delete(*it);
    EditGrid->clearSelection();
    MarkModified();
}

void TScheduleEditForm::PreviewAllBtnClick() {
    if (busyPreviewAll_ || preview_->Running()) return;
    busyPreviewAll_ = true;
    {
        TPreviewInputBlock block([this] { return preview_->Running(); });
        block.Finish(preview_->PreviewAll(doc_.Shown));
    }
    busyPreviewAll_ = false;
}

void TScheduleEditForm::PreviewBtnClick() {
    if (busyPreview_ || preview_->Running() || doc_.Shown.Count() == 0) return;
    const Scheduledata* e = EntryAtRow(std::max(0, EditGrid->currentRow()));
    if (!e) return;
    busyPreview_ = true;
    {
        TPreviewInputBlock block([this] { return preview_->Running(); });
        block.Finish(preview_->PreviewEntry(e->Name, doc_.Kind == ScheduleKind::Archive));
    }
    busyPreview_ = false;
}

// ---------------------------------------------------------------- File menu

bool TScheduleEditForm::AskToSave() {
    if (!doc_.Modified) return true;
    const TReportAnswer a = AskQuestion(tr(kSaveQuestion).toStdString(), "WARNING", TReportButtons::YesNoCancel);
    if (a == TReportAnswer::Cancel) return false;
    if (a == TReportAnswer::Yes) {
        SaveSchedule1Click();
        // A save that did not happen keeps the schedule open.
        if (doc_.Modified) return false;
    }
    return true;
}

void TScheduleEditForm::NewWeekSchedule1Click() {
    if (!AskToSave()) return;
    SwitchKind(ScheduleKind::Week);
}

void TScheduleEditForm::NewDateSchedule1Click() {
    if (!AskToSave()) return;
    SwitchKind(ScheduleKind::Date);
}

void TScheduleEditForm::NewFileSchedule1Click() {
    if (!AskToSave()) return;
    DeleteFilesInFolder(paths_.ArchiveFolder);
    SwitchKind(ScheduleKind::File);
}

void TScheduleEditForm::NewScheduleArchive1Click() {
    if (!AskToSave()) return;
    DeleteFilesInFolder(paths_.ArchiveFolder);
    SwitchKind(ScheduleKind::Archive);
}

void TScheduleEditForm::ShowFileError(const std::exception& e) { ReportMessage(e.what(), "ERROR", TReportIcon::Error); }

void TScheduleEditForm::OpenSchedule1Click() {
    if (!AskToSave()) return;
    const int filterIndex = doc_.Kind == ScheduleKind::Archive ? 2 : 1;
    const QString path =
        ChooseScheduleFile(this, TSchedulerFileDialog::Open, tr("Open file"), kOpenFilter, filterIndex, "seh",
                           Qs(paths_.StartFolder), Qs(settings_.LastOpenFile));
    if (path.isEmpty()) return;
    try {
        doc_.LoadScheduleFile(path.toStdString());
    } catch (const EFOpenError& e) {
        RedrawGrid();
        ShowFileError(e);
        return;
    } catch (const std::exception& e) {
        // The readers check no mark of their own: whatever they stumbled
        // on, the operator learns which file it was and why.
        RedrawGrid();
        ReportMessage(tr("Cannot open %1:\nit is not a schedule file, or no longer a whole one.\n(%2)")
                          .arg(path, Qs(e.what()))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    // Only a file that could be read is offered again next time.
    settings_.LastOpenFile = path.toStdString();
    DayIndexTab->blockSignals(true);
    DayIndexTab->setCurrentIndex(doc_.SelectedWeekday - 1);
    DayIndexTab->blockSignals(false);
    calendarEventsOff_ = true;
    Calendar->setSelectedDate(ToQDate(doc_.SelectedDate));
    calendarEventsOff_ = false;
    RedrawGrid();
}

void TScheduleEditForm::SaveSchedule1Click() {
    if (StartsText("Untitled", ExtractFileName(doc_.FileName))) {
        SaveScheduleAs1Click();
        return;
    }
    try {
        doc_.SaveScheduleFile(doc_.FileName);
    } catch (const std::exception& e) {
        ShowFileError(e);
    }
    RedrawGrid();
}

bool TScheduleEditForm::SaveScheduleAs1Click() {
    const int filterIndex = doc_.Kind == ScheduleKind::Archive ? 2 : 1;
    const QString path = ChooseScheduleFile(this, TSchedulerFileDialog::Save, tr("Save file"), kSaveFilter,
                                            filterIndex, "sfh", Qs(CurrentFolder()), Qs(doc_.FileName));
    if (path.isEmpty()) return false;
    bool saved = false;
    try {
        doc_.SaveScheduleFile(path.toStdString());
        saved = true;
    } catch (const std::exception& e) {
        ShowFileError(e);
    }
    RedrawGrid();
    return saved;
}

void TScheduleEditForm::ExportToDisk1Click() {
    SyncSettings();
    MergeAndRefill();
    sender_->ExportToDisk(doc_.Schedule);
}

void TScheduleEditForm::closeEvent(QCloseEvent* event) {
    if (!AskToSave()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------- Edit menu

void TScheduleEditForm::Copy1Click() {
    if (doc_.Shown.Count() == 0) return;
    clipboard_.Clear();
    for (int row : SelectedRows())
        if (Scheduledata* e = EntryAtRow(row)) clipboard_.Add(*e);
    Paste1->setEnabled(true);
}

void TScheduleEditForm::Cut1Click() {
    if (doc_.Shown.Count() == 0) return;
    Copy1Click();
    DeleteSelectedRows();
}

void TScheduleEditForm::Paste1Click() {
    int index = 0;
    if (doc_.Shown.Count() > 0) {
        const std::vector<int> rows = SelectedRows();
        index = rows.empty() ? doc_.Shown.Count() : rows.back() + 1;
        index = std::min(index, doc_.Shown.Count());
    }
    for (int i = 0; i < clipboard_.Count(); ++i) {
        auto copy = Scheduledata::CreateFrom(clipboard_.Items(i));
        if (doc_.Kind == ScheduleKind::Week) copy->SetWeekday(doc_.SelectedWeekday);
        if (doc_.Kind == ScheduleKind::Date) copy->SetDate(doc_.SelectedDate);
        doc_.Shown.Insert(index++, std::move(copy));
    }
    MarkModified();
}

void TScheduleEditForm::SelectAll1Click() { EditGrid->selectAll(); }

// ---------------------------------------------------------------- Command menu

void TScheduleEditForm::SendSchedule1Click() {
    SyncSettings();
    MergeAndRefill();
    sender_->SendSchedule(doc_.Schedule);
}
TSendFilesContext TScheduleEditForm::SignDialogContext() {
    TSendFilesContext context;
    context.Ui = &transferUi_;
    return context;
}

void TScheduleEditForm::TESt1Click() {
    TSendFilesContext context = SignDialogContext();
    TRemoteScheduleForm form(this);
    form.ListNumber = settings_.ScheduleIndex;
    form.Execute(context);
}

void TScheduleEditForm::FileExplorer1Click() {
    TSendFilesContext context = SignDialogContext();
    TRemoteFileForm form(this);
    form.Execute(context);
}

void TScheduleEditForm::UploadScheduleToFtp1Click() {
    MergeAndRefill();
    if (doc_.Schedule.Count() == 0) {
        ReportMessage(tr("Please load a schedule first!").toStdString(), "Ftp upload warning:",
                      TReportIcon::Warning);
        return;
    }
    uploadForm_->Execute(doc_.Schedule, settings_.Ftp, paths_.StartFolder);
}

void TScheduleEditForm::SendSelectedFiles1Click() {
    SyncSettings();
    if (!sender_->CheckMaySendFiles()) return;
    fileSelect_->Execute();
}

void TScheduleEditForm::SendSignSizeAndPosition1Click() {
    SyncSettings();
    sender_->SendSignSizeAndPosition();
}

void TScheduleEditForm::SetSignTimeAndDate1Click() {
    SyncSettings();
    sender_->SetSignTimeAndDate();
}

void TScheduleEditForm::SetBrightness1Click() {
    if (!RunBrightnessForm(false)) return;
    SyncSettings();
    sender_->SetBrightness(brightness_);
}

void TScheduleEditForm::SetSignAccessPasswords1Click() {
    SyncSettings();
    sender_->SetSignAccessPasswords();
}

void TScheduleEditForm::SetSignID1Click() {
    SyncSettings();
    sender_->SetSignId();
}

void TScheduleEditForm::PlayImageBuffer1Click() {
    // The recording it replayed lay at a fixed path on a development
    // machine; there is none to play.
}

void TScheduleEditForm::ReceiveLogFile1Click() {
    SyncSettings();
    if (!sender_->CheckMayReceive()) return;
    int month = DecodeDate(Today()).month;
    if (!AskLogMonth(month)) return;
    receiveFileForm_->Transfer = transfer_.get();
    receiveFileForm_->SetMessage("Receiving BOARDRUN.LOG ...");
    receiveFileForm_->show();
    bool received = false;
    {
        TSignRequests requests(*transfer_);
        requests.ProgramFolder = paths_.StartFolder;
        requests.RequestLogFile(month);
        received = transfer_->Done() && !transfer_->ErrorFlag();
    }
    if (received)
        ReportMessage("Receive LOG file success!!", "INFO", TReportIcon::Information);
    else
        ReportMessage("Receive LOG file ERROR...", "ERROR", TReportIcon::Error);
    receiveFileForm_->Transfer = nullptr;
    receiveFileForm_->hide();
}

bool TScheduleEditForm::AskLogMonth(int& month) { return inputMonthForm_->Execute(month); }

void TScheduleEditForm::ReceivePlayInformation1Click() {
    SyncSettings();
    if (!sender_->CheckMayReceive()) return;
    TSendFilesContext context = SignDialogContext();
    TPlayInfoForm form(this);
    form.Execute(context);
}

void TScheduleEditForm::GetSignInfo1Click() {
    SyncSettings();
    sender_->GetSignInfo();
    signInfoForm_->bsSignInfoText->clear();
    signInfoForm_->move(geometry().center() - signInfoForm_->rect().center());
    signInfoForm_->Execute(*transfer_);
}

void TScheduleEditForm::DeleteFilesNotInSchedule1Click() {
    SyncSettings();
    sender_->DeleteFilesNotInSchedule();
}

void TScheduleEditForm::UpgradeSignPlayer1Click() {
    SyncSettings();
    sender_->UpgradeSignPlayer();
}

void TScheduleEditForm::RebootSignController1Click() {
    SyncSettings();
    sender_->RebootSignController();
}

void TScheduleEditForm::TerminatePlayer1Click() {
    SyncSettings();
    sender_->TerminatePlayer();
}

// ---------------------------------------------------------------- Option menu

void TScheduleEditForm::ConnectionProperties1Click() {
    transmiteSetupForm_->OnConnectionChanged = [this] { UpdateConnectionStatus(); };
    transmiteSetupForm_->Execute(*transfer_, settings_.Local, paths_.SettingsFile);
    SyncSettings();
    UpdateConnectionStatus();
}

void TScheduleEditForm::ChangeDisplayPosition1Click() {
    SyncSettings();
    positionChangeForm_->Execute();
    // "&Set Position" makes its values the display of the scheduler.
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    settings_.DisplayWidth = d.Width;
    settings_.DisplayHeight = d.Height;
    settings_.DisplayLeft = d.Left;
    settings_.DisplayTop = d.Top;
}

void TScheduleEditForm::ChangeSignSize1Click() {
    TDisplayRect rect{settings_.DisplayLeft, settings_.DisplayTop, settings_.DisplayWidth, settings_.DisplayHeight};
    if (!changeSignSizeForm_->Execute(rect)) return;
    settings_.DisplayWidth = rect.Width;
    settings_.DisplayHeight = rect.Height;
    SyncSettings();
}

void TScheduleEditForm::ChangeSignPosition1Click() {
    TDisplayRect rect{settings_.DisplayLeft, settings_.DisplayTop, settings_.DisplayWidth, settings_.DisplayHeight};
    if (!changeSignPositionForm_->Execute(rect)) return;
    settings_.DisplayLeft = rect.Left;
    settings_.DisplayTop = rect.Top;
    SyncSettings();
}

bool TScheduleEditForm::RunBrightnessForm(bool scheduleMode) {
    brightness_.LoadFromFile(paths_.BrightnessFile);
    brightnessForm_->ScheduleMode = scheduleMode;
    brightnessForm_->SetSettings(&brightness_);
    brightnessForm_->chkSoftBrightness->setChecked(settings_.SoftwareBrightness);
    brightnessForm_->chkSensorInstalled->setChecked(settings_.SensorInstalled);
    if (scheduleMode) brightnessForm_->ShowPeriod(1);
    const bool ok = brightnessForm_->exec() == QDialog::Accepted;
    brightnessForm_->hide();
    if (!ok) return false;
    brightness_.SaveToFile(paths_.BrightnessFile);
    settings_.SoftwareBrightness = brightnessForm_->chkSoftBrightness->isChecked();
    settings_.SensorInstalled = brightnessForm_->chkSensorInstalled->isChecked();
    return true;
}

void TScheduleEditForm::BrightnessSchedule1Click() { RunBrightnessForm(true); }

void TScheduleEditForm::About1Click() { aboutBox_->Execute(); }

// ---------------------------------------------------------------- hotkeys

void TScheduleEditForm::LabelHotkeyButtons() {
    for (int i = 0; i < kHotkeyCount; ++i) {
        const std::string& name = hotkeys_[i].Name;
        QString caption;
        if (IsTokenListData(name))
            caption = Qs(GetTokenListName(name));
        else if (!name.empty())
            caption = Qs(ExtractFileName(name));
        else
            caption = QString::number(i + 1);
        HotKeyBtn[i]->setText(caption);
        HotKeyBtn[i]->setToolTip(caption);
    }
}

void TScheduleEditForm::HotKeyBtnClick(int slot) {
    hotkeyInUse_ = slot;
    HotkeyMenu->popup(HotKeyBtn[slot]->mapToGlobal(QPoint(0, HotKeyBtn[slot]->height())));
}

void TScheduleEditForm::HotkeySendClick() {
    SyncSettings();
    const HotkeyItem& slot = hotkeys_[hotkeyInUse_];
    sender_->SendHotkey(slot.Name, slot.PlayCount);
}
void TScheduleEditForm::HotkeySettingsClick() {
    SyncSettings();
    hotkeyEditForm_->Execute(hotkeys_[hotkeyInUse_]);
    LabelHotkeyButtons();
}

void TScheduleEditForm::HotkeyDeleteClick() {
    hotkeys_[hotkeyInUse_].Name.clear();
    hotkeys_[hotkeyInUse_].PlayCount = 1;
    LabelHotkeyButtons();
}
