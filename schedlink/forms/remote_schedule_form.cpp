#include "schedlink/forms/remote_schedule_form.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProcess>
#include <QStyle>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/text.h"
#include "base/user_file.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/file_stamp.h"
#include "transfer/sign_dialogs/remote_manager_rules.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"
#include "winkit/button_role.h"
#include "winkit/file_dialog.h"
#include "winkit/guarded_connect.h"
#include "winkit/message_boxes.h"
#include "winkit/modal_run.h"
#include "winkit/window_wait.h"

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
const int kWidths[14] = {32, 60, 60, 60, 60, 12, 12, 12, 12, 12, 12, 12, 60, 200};
// Column of an entry's mode ("Daily" or "Continue").
const int kModeColumn = 12;
constexpr const char* kScheduleReadError = QT_TRANSLATE_NOOP("SignDialogs", "Read schedule list error...");
constexpr const char* kTitle = QT_TRANSLATE_NOOP("SignDialogs", "Remote Schedule Manager");
constexpr const char* kScheduleNotRead = QT_TRANSLATE_NOOP("SignDialogs", "Remote Schedule Manager - schedule not read");
// Save As with nothing to save says why.
constexpr const char* kNothingReadToSave =
    QT_TRANSLATE_NOOP("SignDialogs", "No schedule was read from the sign: there is nothing to save.");
constexpr const char* kEmptyScheduleToSave =
    QT_TRANSLATE_NOOP("SignDialogs", "The sign's schedule is empty: there is nothing to save.");
}  // namespace

TRemoteScheduleForm::TRemoteScheduleForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
    EditGrid = new QTableWidget(this);
    EditGrid->setColumnCount(14);
    EditGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    EditGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    EditGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EditGrid->horizontalHeader()->hide();
    EditGrid->verticalHeader()->hide();
    EditGrid->verticalHeader()->setDefaultSectionSize(20);
    PreviewBtn = new QPushButton(EditGrid->viewport());
    PreviewBtn->setObjectName("PreviewBtn");
    PreviewBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    PreviewBtn->setToolTip("Preview");
    PreviewBtn->setFixedSize(22, 20);
    RefreshBtn = new QPushButton("Reload", this);
    SaveBtn = new QPushButton("Save &As", this);
    winkit::MarkButtonRole(*SaveBtn, winkit::TButtonRole::WritesUserFile);
    Button1 = new QPushButton("Preview All", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RefreshBtn);
    buttons->addWidget(SaveBtn);
    buttons->addWidget(Button1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditGrid);
    layout->addLayout(buttons);
    resize(780, 420);
    Timer = new QTimer(this);
    Timer->setInterval(300);
    winkit::Connect(Timer, &QTimer::timeout, this, [this] {
        if (isVisible()) PlacePreviewButton();
    });
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] {
        // The keep-alive goes out between the commands only: never between
        // a command's request and its answer.
        if (isVisible() && transfer_ && transfer_->Idle() && transfer_->Connected() &&
            !winkit::TWindowWait::Running(*this))
            transfer_->SendEndPacket();
    });
    winkit::Connect(RefreshBtn, &QPushButton::clicked, this, [this] { RefreshBtnClick(); });
    winkit::Connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    winkit::Connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(); });
    winkit::Connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    AskSaveName = [this] {
        // The extension is added before the question whether to replace a
        // file, so the question is asked after it, on the file written.
        winkit::TFileRequest request(SignDialogText("Save As"), QString(), "Pelk Schedule Files (*.seh)", QString());
        request.save = true;
        request.confirmOverwrite = false;
        return winkit::RunFileDialog(winkit::TopmostWindowOr(this), request).toLocal8Bit().toStdString();
    };
    StartPreview = [this](const std::string& program, const std::vector<std::string>& files) {
        // An argument list, never a command line: a name from the sign
        // stays one argument whatever it holds.
        QStringList arguments;
        for (const std::string& file : files) arguments << Q(file);
        QProcess p;
        p.setWorkingDirectory(Q(DialogProgramFolder()));
        p.setProgram(Q(program));
        p.setArguments(arguments);
        bool started = false, closeAsked = false;
        {
            // The manager takes no command while the preview runs; a close
            // asked for meanwhile follows once it has ended.
            const winkit::TWindowWait wait(*this, windowTitle());
            p.start();
            started = p.waitForStarted(5000);
            while (started && p.state() != QProcess::NotRunning && !p.waitForFinished(200)) {
                // The manager redraws what other windows uncover while it
                // waits; clicks wait until the preview has ended.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                if (transfer_ && transfer_->Idle() && transfer_->Connected()) transfer_->SendEndPacket();
            }
            closeAsked = wait.CloseAsked();
        }
        // The box shows once the window takes input again.
        if (!started)
            ReportMessage(SignDialogMessage(program + " cannot be started."), SignDialogMessage("ERROR"),
                          TReportIcon::Error);
        if (closeAsked) close();
    };
    ShowSchedule(ScheduleList());
    FollowLanguage(this);
}

void TRemoteScheduleForm::ShowSchedule(const ScheduleList& fromSign) {
    JoinSplitEntries(fromSign, list_);
    EditGrid->clearContents();
    EditGrid->setRowCount(list_.Count() == 0 ? 2 : list_.Count() + 1);
    auto put = [this](int row, int col, const std::string& text) {
        auto* item = new QTableWidgetItem(Q(text));
        item->setTextAlignment(Qt::AlignCenter);
        EditGrid->setItem(row, col, item);
    };
    // The caption row follows the language; two day letters read alike in
    // English and apart in other languages.
    std::vector<std::string> captions = ScheduleTableCaptions();
    for (int c = 0; c < 14; ++c) {
        const char* comment = c == 9 ? "Thursday" : c == 11 ? "Saturday" : nullptr;
        put(0, c, std::string());
        SetCaptionCell(EditGrid->item(0, c), captions[c].c_str(), comment);
        EditGrid->item(0, c)->setBackground(palette().button());
    }
    for (int i = 0; i < list_.Count(); ++i) {
        std::vector<std::string> cells = ScheduleTableRow(list_.Items(i), i + 1);
        for (int c = 0; c < 14; ++c) put(i + 1, c, cells[c]);
        // The dates as the language writes them.
        SetDateCell(EditGrid->item(i + 1, 1), list_.Items(i).StartDate);
        SetDateCell(EditGrid->item(i + 1, 2), list_.Items(i).EndDate);
        // The mode follows the language like the captions.
        SetCaptionCell(EditGrid->item(i + 1, kModeColumn), list_.Items(i).Continuous ? "Continue" : "Daily");
    }
    // The design widths, wider where the texts need it; the first column
    // leaves room for the preview button beside the row number.
    const QFontMetrics metrics(EditGrid->font());
    for (int c = 0; c < 14; ++c) {
        int needed = 0;
        for (int r = 0; r < EditGrid->rowCount(); ++r)
            if (QTableWidgetItem* item = EditGrid->item(r, c))
                needed = std::max(needed, metrics.horizontalAdvance(item->text()) + 12);
        EditGrid->setColumnWidth(c, std::max(kWidths[c], needed) + (c == 0 ? 24 : 0));
    }
    if (list_.Count() > 0) EditGrid->selectRow(1);
    PlacePreviewButton();
}

void TRemoteScheduleForm::PlacePreviewButton() {
    int row = std::max(EditGrid->currentRow(), 1);
    QRect r = EditGrid->visualRect(EditGrid->model()->index(row, 0));
    PreviewBtn->move(r.right() - PreviewBtn->width(), r.top());
}

bool TRemoteScheduleForm::SaveTo(const std::string& path) {
    if (list_.Count() == 0 || path.empty()) return false;
    TIniFile ini(TransferIniPath());
    TMemoryStream out;
    WritePeriodScheduleFile(out, list_, ini.ReadInteger("Setup", "SignWidth", 128),
                            ini.ReadInteger("Setup", "SignHeight", 32));
    // An existing file is replaced only when the operator agrees; a file
    // that cannot be written is said, never passed over.
    TUserFile file(path);
    file.failureText = SignDialogMessage(path + "  write error...");
    return WriteUserFile(file, out.Bytes()) == TUserWrite::Written;
}

void TRemoteScheduleForm::SaveBtnClick() {
    if (list_.Count() == 0) {
        ReportMessage(SignDialogMessage(scheduleRead_ ? kEmptyScheduleToSave : kNothingReadToSave),
                      SignDialogMessage("INFO"), TReportIcon::Information);
        return;
    }
    const std::string name = WithExtension(AskSaveName ? AskSaveName() : std::string(), ".seh");
    // A file that could not be written was said by the write road.
    if (!name.empty()) static_cast<void>(SaveTo(name));
}

void TRemoteScheduleForm::RefreshBtnClick() {
    if (reloading_) return;
    reloading_ = true;
    ScheduleList fromSign;
    bool read = true;
    // A link the sign closed is opened again, so that Reload reads the
    // sign as it is now; a connection that fails said why itself.
    if (requests_ && !ReopenLostLink(*this, transfer_, context_)) {
        reloading_ = false;
        return;
    }
    if (requests_ && !DialogLinkHeld(transfer_)) {
        setWindowTitle(SignDialogText(kScheduleNotRead));
        reloading_ = false;
        return;
    }
    // The manager waits for the reading as it does for its other work: a
    // close asked for meanwhile comes after it.
    if (requests_ && !RunDialogWork(*this, transfer_, [this, &fromSign, &read] {
            read = requests_->ReadRemoteSchedule(fromSign, ListNumber == 1 ? 1 : 2) == 0;
        })) {
        reloading_ = false;
        return;
    }
    if (!read) fromSign.Clear();
    scheduleRead_ = read;
    ShowSchedule(fromSign);
    // A sign that did not answer (a lost link) is not shown as an empty
    // schedule: a box says so, and the caption keeps saying it once the box
    // is gone, until the schedule is read again.
    setWindowTitle(SignDialogText(read ? kTitle : kScheduleNotRead));
    if (!read && context_) ShowDialogMessage(*context_, kScheduleReadError, "ERROR");
    reloading_ = false;
}

std::string TRemoteScheduleForm::PreviewFolder() const { return DialogProgramFolder() + "RemotePreview/"; }

namespace {

// The fetch's windows with one change: a message of the fetch waits until
// its progress window has closed, so that the error is not hidden behind a
// progress window left standing at its last figure.
class TProgressBeforeMessagesUi : public ISendFilesUi {
public:
    explicit TProgressBeforeMessagesUi(ISendFilesUi* inner) : inner_(inner) {}
    ~TProgressBeforeMessagesUi() override { Flush(); }
    void ShowConnectInfo(const std::string& text, TDataTransfer* transfer) override {
        if (inner_) inner_->ShowConnectInfo(text, transfer);
    }
    void CloseConnectInfo() override {
        if (inner_) inner_->CloseConnectInfo();
    }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        if (progress_)
            held_.push_back({text, caption});
        else if (inner_)
            inner_->ShowMessage(text, caption);
    }
    int Execute(const std::string& text, const std::string& caption, int kind) override {
        return inner_ ? inner_->Execute(text, caption, kind) : 1;
    }
    void ShowStatus(const std::string& text) override {
        if (inner_) inner_->ShowStatus(text);
    }
    void CloseStatus() override {
        if (inner_) inner_->CloseStatus();
    }
    void BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) override {
        progress_ = true;
        if (inner_) inner_->BeginProgress(transfer, receiving, totalBytes);
    }
    void ShowProgressFile(const std::string& name) override {
        if (inner_) inner_->ShowProgressFile(name);
    }
    void Progress(int64_t doneBytes, int64_t totalBytes) override {
        if (inner_) inner_->Progress(doneBytes, totalBytes);
    }
    void ProgressFileSize(int64_t size) override {
        if (inner_) inner_->ProgressFileSize(size);
    }
    void EndProgress() override {
        if (inner_) inner_->EndProgress();
        progress_ = false;
        Flush();
    }

private:
    void Flush() {
        std::vector<std::pair<std::string, std::string>> held;
        held.swap(held_);
        for (const auto& [text, caption] : held)
            if (inner_) inner_->ShowMessage(text, caption);
    }
    ISendFilesUi* inner_;
    bool progress_ = false;
    std::vector<std::pair<std::string, std::string>> held_;
};

}  // namespace

void TRemoteScheduleForm::ReadSignFileNames() {
    signNames_.clear();
    std::vector<RemoteFileItem> files;
    if (!requests_ || requests_->ReadRemoteFileList(files) != 0) return;
    for (const RemoteFileItem& f : files) {
        const std::string bare = ExtractFileName(f.Name);
        if (!bare.empty()) signNames_.emplace(LowerCase(bare), bare);
    }
}

std::string TRemoteScheduleForm::SignFileName(const std::string& name) const {
    // The sign keeps its files under names of its own case (lower case):
    // a schedule's name is matched without regard to case.
    const auto found = signNames_.find(LowerCase(name));
    return found == signNames_.end() ? name : found->second;
}

std::string TRemoteScheduleForm::PreviewCopy(const std::string& name) const {
    const std::string path = PreviewFolder() + SignFileName(name);
    if (FileExists(path)) return path;
    const std::string other = FindFileNoCase(PreviewFolder() + name);
    return other.empty() ? path : other;
}

int TRemoteScheduleForm::FetchPreviewFiles(const std::vector<std::string>& names) {
    if (!requests_ || !context_) return -1;
    ReadSignFileNames();
    int count = 0;
    std::vector<std::string> fetch;
    for (const std::string& name : names) {
        const std::string stored = SignFileName(name);
        std::string local = PreviewCopy(name);
        int32_t stamp = 0, size = 0;
        if (!requests_->QueryRemoteFile(stored, stamp, size)) {
            // No answer (a frozen or lost link): the fetch failed, and the
            // operator is told so rather than shown nothing.
            ShowDialogMessage(*context_, name + " Receive Error...", "ERROR");
            return -1;
        }
        if (FileExists(local) && FileSize(local) == size && GetFileStamp(local) == stamp) {
            ++count;
        } else if (size != 0) {
            fetch.push_back("Movie/" + stored);
            ++count;
        } else {
            ShowDialogMessage(*context_, name + " does not exist...", "ERROR");
        }
    }
    if (fetch.empty()) return count;
    TProgressBeforeMessagesUi ui(context_->Ui);
    TSendFilesContext fetchContext = *context_;
    fetchContext.Ui = &ui;
    return ReceiveFileList(*requests_, fetch, PreviewFolder(), fetchContext) ? count : -1;
}

void TRemoteScheduleForm::RunPreview(const std::vector<std::string>& names) {
    if (running_) return;
    running_ = true;
    // The manager waits for the fetch as it does for its other work: it
    // takes no command meanwhile, the fetch's windows end it with their
    // Cancel, and a close asked for comes once it has ended.
    int ready = -1;
    if (!RunDialogWork(*this, transfer_, [this, &names, &ready] { ready = FetchPreviewFiles(names); })) {
        running_ = false;
        return;
    }
    if (ready > 0) {
        std::vector<std::string> args;
        for (const std::string& name : names) {
            const std::string local = PreviewCopy(name);
            if (FileExists(local)) args.push_back(local);
        }
        // A program found nowhere is said by the start itself.
        if (!args.empty()) static_cast<void>(StartPreviewProgram(args));
    }
    running_ = false;
}

bool TRemoteScheduleForm::StartPreviewProgram(const std::vector<std::string>& files) {
    const std::string program = FindSiblingProgram("signviewer", DialogProgramFolder());
    if (program.empty()) {
        ReportMessage(SignDialogMessage(SiblingProgramMissingText("signviewer")), SignDialogMessage("ERROR"),
                      TReportIcon::Error);
        return false;
    }
    if (StartPreview) StartPreview(program, files);
    return true;
}

void TRemoteScheduleForm::PreviewBtnClick() {
    if (list_.Count() == 0 || previewing_) return;
    int row = EditGrid->currentRow();
    if (row < 1 || row > list_.Count()) return;
    previewing_ = true;
    RunPreview({EntryFileName(list_.Items(row - 1))});
    previewing_ = false;
}

void TRemoteScheduleForm::Button1Click() {
    if (all_) return;
    all_ = true;
    TDateTime now = Now();
    std::vector<std::string> names;
    for (int i = 0; i < list_.Count(); ++i)
        if (EntryPlaysAt(list_.Items(i), now)) names.push_back(EntryFileName(list_.Items(i)));
    if (!names.empty()) RunPreview(names);
    all_ = false;
}

bool TRemoteScheduleForm::Execute(TSendFilesContext& context) {
    ::mkdir(PreviewFolder().c_str(), 0755);
    CentreOnScreen(*this, QSize(780, 420));
    context_ = &context;
    bool held = false;
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (t) {
        if (CheckPlayerVersion(*t, kRemoteScheduleMinVersion, context)) {
            TSignRequests requests(*t);
            transfer_ = t.get();
            requests_ = &requests;
            Timer->start();
            Timer1->start();
            RefreshBtnClick();
            winkit::ExecModal(*this);
            Timer->stop();
            Timer1->stop();
            requests_ = nullptr;
            transfer_ = nullptr;
            held = t->Connected();
        }
        t->Disconnect();
    }
    context_ = nullptr;
    return held;
}
