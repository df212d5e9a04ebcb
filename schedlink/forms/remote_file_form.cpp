#include "schedlink/forms/remote_file_form.h"

#include <QDir>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <sys/stat.h>

#include <algorithm>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"
#include "winkit/button_role.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
constexpr const char* kFileListError = QT_TRANSLATE_NOOP("SignDialogs", "Read file list error...");
constexpr const char* kConfirm = QT_TRANSLATE_NOOP("SignDialogs", "Confirm");
constexpr const char* kTitle = QT_TRANSLATE_NOOP("SignDialogs", "Remote File Manager");
constexpr const char* kListNotRead = QT_TRANSLATE_NOOP("SignDialogs", "Remote File Manager - list not read");
constexpr const char* kLinkLost = QT_TRANSLATE_NOOP("SignDialogs", "Remote File Manager - link lost");
}  // namespace

TRemoteFileForm::TRemoteFileForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
    RemoteFileView = new QTreeWidget(this);
    RemoteFileView->setHeaderLabel("Sign");
    DriveCombo = new QComboBox(this);
    for (const QFileInfo& drive : QDir::drives()) DriveCombo->addItem(drive.absoluteFilePath().toUpper());
    LocalModel = new QFileSystemModel(this);
    LocalModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDot);
    LocalModel->setNameFilterDisables(false);
    FileExplorer = new QListView(this);
    FileExplorer->setModel(LocalModel);
    FileExplorer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RecvBtn = new QPushButton("<==", this);
    winkit::MarkButtonRole(*RecvBtn, winkit::TButtonRole::WritesUserFile);
    SendBtn = new QPushButton("==>", this);
    SpeedButton1 = new QPushButton("Delete File", this);
    RefreshBtn = new QPushButton("Refresh", this);
    RefreshBtn->setToolTip("Refresh");
    BitBtn1 = new QPushButton("Close", this);
    PasswordForm = new TPasswordForm(this);

    auto* local = new QVBoxLayout;
    local->addWidget(new QLabel("PC", this));
    local->addWidget(DriveCombo);
    local->addWidget(FileExplorer);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(RecvBtn);
    middle->addWidget(SendBtn);
    middle->addStretch();
    auto* panes = new QHBoxLayout;
    panes->addLayout(local, 1);
    panes->addLayout(middle);
    panes->addWidget(RemoteFileView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(RefreshBtn);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);
    resize(720, 460);

    Timer = new QTimer(this);
    Timer->setInterval(1000);
    winkit::Connect(Timer, &QTimer::timeout, this, [this] { KeepAlive(); });
    winkit::Connect(DriveCombo, &QComboBox::currentTextChanged, this,
            [this](const QString& drive) { SetLocalFolder(drive.toStdString(), ""); });
    winkit::Connect(FileExplorer, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        // ".." opens the folder above, by its own path.
        if (LocalModel->isDir(index)) SetLocalFolder(QDir::cleanPath(LocalModel->filePath(index)).toStdString(), "");
    });
    winkit::Connect(RefreshBtn, &QPushButton::clicked, this, [this] { RefreshBtnClick(); });
    winkit::Connect(RecvBtn, &QPushButton::clicked, this, [this] { RecvBtnClick(); });
    winkit::Connect(SendBtn, &QPushButton::clicked, this, [this] { SendBtnClick(); });
    winkit::Connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    AskYesNo = [](const std::string& text, const std::string& caption) {
        // The program's question box, No the default: Yes replaces a file.
        return AskQuestion(text, caption, TReportButtons::YesNoDefaultNo) == TReportAnswer::Yes;
    };
    FollowLanguage(this);
}

bool TRemoteFileForm::LinkHeld() const { return DialogLinkHeld(transfer_); }

void TRemoteFileForm::KeepAlive() {
    if (!transfer_) return;
    // The empty end-of-transfer packet, and the wait for its answer, which
    // keep the link open; none while a command's work runs, and no command
    // starts until its answer came.
    // Not asked while a box is open over the window: a later tick asks.
    if (LinkHeld() && transfer_->Idle())
        static_cast<void>(RunDialogTimerWork(*this, [this] {
            // Clear of what the last command left (its error, its Cancel),
            // which would end the wait at once: the answer would then come
            // into the next command's wait.
            BeginDialogCommand(transfer_);
            transfer_->SendPacket(kPacketEnd);
        }));
    if (transfer_ && !LinkHeld()) {
        // The list stays, and the caption says it is no longer the sign's
        // as it is now, as Play Information and the live viewer say.
        Timer->stop();
        setWindowTitle(SignDialogText(kLinkLost));
    }
}

void TRemoteFileForm::ShowRemoteList(const std::vector<RemoteFileItem>& items) {
    signFiles_.clear();
    for (const RemoteFileItem& item : items) signFiles_.push_back(item.Name);
    RemoteFileView->clear();
    for (const TRemoteFolderNode& node : BuildRemoteFileTree(items)) {
        auto* root = new QTreeWidgetItem(RemoteFileView, QStringList(Q(node.Folder)));
        for (const std::string& child : node.Children) new QTreeWidgetItem(root, QStringList(Q(child)));
    }
    RemoteFileView->expandAll();
}

std::string TRemoteFileForm::SelectedSignPath() const {
    QTreeWidgetItem* item = RemoteFileView->currentItem();
    if (!item || !item->parent()) return "";
    std::string name = RemoteChildFileName(item->text(0).toLocal8Bit().toStdString());
    if (name.empty()) return "";
    return item->parent()->text(0).toLocal8Bit().toStdString() + name;
}

void TRemoteFileForm::ApplySendSwitch(const std::string& composerIni) {
    bool on = TIniFile(composerIni).ReadInteger("SIGN", "SetSignSize", 0) == 1;
    SendBtn->setVisible(on);
    SpeedButton1->setVisible(on);
}

void TRemoteFileForm::SetLocalFolder(const std::string& folder, const std::string& mask) {
    if (!mask.empty()) LocalModel->setNameFilters(QString::fromStdString(mask).split(';'));
    const QString path = QDir::cleanPath(Q(folder));
    LocalModel->setRootPath(path);
    FileExplorer->setRootIndex(LocalModel->index(path));
    ShowListedFolder();
}

void TRemoteFileForm::ShowListedFolder() {
    // The drives, and the folder listed when it is not one of them; the box
    // shows the folder listed.
    const QString listed = QDir::cleanPath(LocalModel->filePath(FileExplorer->rootIndex()));
    QSignalBlocker quiet(DriveCombo);
    DriveCombo->clear();
    for (const QFileInfo& drive : QDir::drives()) DriveCombo->addItem(drive.absoluteFilePath().toUpper());
    if (!listed.isEmpty() && DriveCombo->findText(listed) < 0) DriveCombo->addItem(listed);
    DriveCombo->setCurrentIndex(DriveCombo->findText(listed));
}

std::string TRemoteFileForm::LocalFolder() const {
    std::string folder = LocalModel->filePath(FileExplorer->rootIndex()).toLocal8Bit().toStdString();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::vector<std::string> TRemoteFileForm::SelectedLocalPaths() const {
    std::vector<std::string> paths;
    for (const QModelIndex& index : FileExplorer->selectionModel()->selectedIndexes())
        paths.push_back(LocalModel->filePath(index).toLocal8Bit().toStdString());
    return paths;
}

bool TRemoteFileForm::CheckCode() {
    const std::string ini = TransferIniPath();
    // A damaged setting lets no code in: asking for one would only fail.
    const std::string fault = ServiceCodeSettingFault(ini);
    if (!fault.empty()) {
        if (context_) ShowDialogMessage(*context_, fault, "ERROR");
        raise();
        return false;
    }
    if (!ServiceCodeMatches(remembered_, ini)) {
        PasswordForm->Text = remembered_;
        if (!PasswordForm->AskPassword()) return false;
        remembered_ = PasswordForm->Text;
    }
    if (!ServiceCodeMatches(remembered_, ini)) {
        if (context_) ShowDialogMessage(*context_, "Wrong Password", "ERROR");
        raise();
        return false;
    }
    return true;
}

void TRemoteFileForm::RefreshBtnClick() {
    if (reloading_) return;
    reloading_ = true;
    std::vector<RemoteFileItem> items;
    bool read = true, connectFailed = false;
    if (requests_) {
        // A link the sign closed is opened again, so that Refresh reads the
        // sign as it is now; the keep-alive that stopped at the loss goes on.
        if (!ReopenLostLink(*this, transfer_, context_)) {
            reloading_ = false;
            return;
        }
        connectFailed = !LinkHeld();
        if (!connectFailed && !Timer->isActive()) Timer->start();
    }
    if (requests_ && !connectFailed) {
        const bool stays = RunDialogWork(*this, transfer_, [this, &items, &read] {
            if (context_ && context_->Ui) context_->Ui->ShowConnectInfo("Retriving file informations...", transfer_);
            read = requests_->ReadRemoteFileList(items) == 0;
            if (context_ && context_->Ui) context_->Ui->CloseConnectInfo();
        });
        if (!stays) {
            reloading_ = false;
            return;
        }
    }
    if (connectFailed) {
        // The connection said why it failed; the list stays as it was read.
        setWindowTitle(SignDialogText(kLinkLost));
        raise();
        reloading_ = false;
        return;
    }
    ShowRemoteList(items);
    // A sign that did not answer (a lost link) is not shown as an empty
    // sign: a box says so, and the caption keeps saying it once the box is
    // gone, until a list is read again. The operator's Cancel of the
    // reading is no error: the caption alone says that no list was read.
    setWindowTitle(SignDialogText(read ? kTitle : kListNotRead));
    if (!read && context_ && !(transfer_ && transfer_->UserCancelled()))
        ShowDialogMessage(*context_, kFileListError, "ERROR");
    raise();
    reloading_ = false;
}

void TRemoteFileForm::RecvBtnClick() {
    if (receiving_) return;
    receiving_ = true;
    std::string path = SelectedSignPath();
    // A local file of that name is replaced only when the operator says so;
    // the fetch replaces it only once the whole file has come.
    // A local file of that name in another case is the one the fetch
    // replaces, and the one the question names.
    const std::string local = LocalFolder() + ExtractFileName(path);
    const bool replace = path.empty() || !FileExists(local) ||
                         AskYesNo(SignDialogMessage(ExtractFileName(FindFileNoCase(local)) +
                                                    " already exists. Do you want to replace it?"),
                                  SignDialogText(kConfirm).toStdString());
    if (!path.empty() && replace && requests_ && context_ &&
        // The transfer tells its own failure; the folders are shown as they are after it.
        !RunDialogWork(*this, transfer_, [this, &path] {
            static_cast<void>(ReceiveFileList(*requests_, {path}, LocalFolder(), *context_));
        })) {
        receiving_ = false;
        return;
    }
    SetLocalFolder(LocalFolder(), "");
    raise();
    receiving_ = false;
}

void TRemoteFileForm::SendBtnClick() {
    if (sending_) return;
    if (!CheckCode()) return;
    sending_ = true;
    std::vector<std::string> files, signNames;
    for (const std::string& path : SelectedLocalPaths()) {
        struct stat st {};
        // An entry whose attributes cannot be read is dropped, as are folders.
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        // A file the sign already holds, in any case, is replaced only when
        // the operator says so, as a local file is on receiving; it is sent
        // under the sign's spelling, so that it replaces that file.
        const auto held = std::find_if(signFiles_.begin(), signFiles_.end(), [&path](const std::string& name) {
            return SameText(ExtractFileName(name), ExtractFileName(path));
        });
        if (held != signFiles_.end() &&
            !AskYesNo(SignDialogMessage(*held + " already exists. Do you want to replace it?"),
                      SignDialogText(kConfirm).toStdString()))
            continue;
        files.push_back(path);
        signNames.push_back(held != signFiles_.end() ? ExtractFileName(*held) : std::string());
    }
    // The transfer tells its own failure; the sign's files are shown as they are after it.
    const bool stays = files.empty() || !transfer_ || !context_ || RunDialogWork(*this, transfer_, [&] {
                           static_cast<void>(SendFileList(*transfer_, files, *context_, signNames));
                       });
    sending_ = false;
    if (!stays) return;
    RefreshBtnClick();
    raise();
}

void TRemoteFileForm::SpeedButton1Click() {
    if (deleting_) return;
    if (!CheckCode()) return;
    deleting_ = true;
    std::string path = SelectedSignPath();
    // The result, told once the list is read again: a box that does not
    // wait for its OK would else be covered by the reading's windows (they
    // stay on top) and by the manager, which comes to the front after it.
    std::function<void()> tellResult;
    if (!path.empty() && requests_ && context_) {
        int32_t result = -1;
        const bool stays = RunDialogWork(*this, transfer_, [&] { result = requests_->DeleteRemoteFile(path); });
        TSendFilesContext* context = context_;
        tellResult = [context, path, result] {
            if (result != 0)
                ShowDialogMessage(*context, path + " delete Error...", "ERROR");
            else
                ShowDialogMessage(*context, path + " is deleted...", "INFO");
        };
        // Told also when the manager closed at the end of the work (a close
        // asked for while a frozen link held it): the operator learns
        // whether the sign's file is gone.
        if (!stays) {
            tellResult();
            deleting_ = false;
            return;
        }
    }
    deleting_ = false;
    RefreshBtnClick();
    raise();
    if (tellResult) tellResult();
}

bool TRemoteFileForm::Execute(TSendFilesContext& context) {
    CentreOnScreen(*this, QSize(720, 460));
    const std::string folder = DialogProgramFolder();
    ApplySendSwitch(folder + "signcomposer.ini");
    remembered_.clear();
    context_ = &context;
    bool held = false;
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (t) {
        if (CheckPlayerVersion(*t, kRemoteFilesMinVersion, context)) {
            TSignRequests requests(*t);
            transfer_ = t.get();
            requests_ = &requests;
            Timer->start();
            RefreshBtnClick();
            SetLocalFolder(folder.empty() ? QDir::currentPath().toStdString() : folder,
                           RemoteLocalFileMask(TransferGlobals().SrcFileExt));
            winkit::ExecModal(*this);
            Timer->stop();
            requests_ = nullptr;
            transfer_ = nullptr;
            held = t->Connected();
        }
        t->Disconnect();
    }
    context_ = nullptr;
    return held;
}
