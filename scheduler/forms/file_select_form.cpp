/*
 * Lets the operator browse folders, collect files matching FileMasks into a send list, and send
 * them to the sign one after another. SetFolder refills the folder and file lists, while
 * AddSelected and DeleteSelected edit the send list, which holds absolute paths without
 * duplicates. Transmit connects the transfer object from the form context and sends each file
 * through a freshly reset send stream while a progress form shows the bytes done. progress_,
 * finished_ and fileSize_ are shared with the progress callback during a run.
 */
#include "scheduler/forms/file_select_form.h"

#include <QEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "base/file_util.h"
#include "base/report.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "transfer/data_transfer.h"
#include "winkit/guarded_connect.h"

QStringList TFileSelect::FileMasks() {
    QStringList masks{"*.seq", "control.cmd", "updatesign.tar", "*.ptn", "*.ani", "*.zan",
                      "*.avi", "*.mpg", "*.mpeg", "*.krm"};
    const QString message = QString::fromStdString(SchedulerFormContext().MessageExtension);
    // The message mask goes first, and is left out when the context has no extension.
    if (!message.isEmpty()) masks.prepend("*" + message);
    return masks;
}

TFileSelect::TFileSelect(QWidget* parent) : QDialog(parent) {
    setObjectName("FileSelect");
    texts_.Title(this, QT_TRANSLATE_NOOP("TFileSelect", "Select file to transmit"));
    DriveBox = new QComboBox(this);
    DriveBox->setObjectName("DriveBox");
    // The drive list starts with the file-system root and the home folder, then adds each valid,
    // ready mounted volume that is not already listed.
    QStringList roots{QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
    DriveBox->addItems(roots);
    FolderLabel = new QLabel(this);
    FolderList = new QListWidget(this);
    FolderList->setObjectName("FolderList");
    FileList = new QListWidget(this);
    FileList->setObjectName("FileList");
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SendListBox = new QListWidget(this);
    SendListBox->setObjectName("SendList");
    SendListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SendListBox->installEventFilter(this);
    SendListBox->setMinimumSize(300, 240);
    FileList->setMinimumWidth(160);
    AddButton = texts_.Own(MakeButton(this, "AddButton", ""), QT_TRANSLATE_NOOP("TFileSelect", "-->"));
    DelButton = texts_.Own(MakeButton(this, "DelButton", ""), QT_TRANSLATE_NOOP("TFileSelect", "Del"));
    TransmitButton = texts_.Own(MakeButton(this, "TransmitButton", ""), QT_TRANSLATE_NOOP("TFileSelect", "Transmit"));
    CancelButton = texts_.Own(MakeButton(this, "CancelButton", ""), QT_TRANSLATE_NOOP("TFileSelect", "Cancel"));

    auto* disk = new QVBoxLayout;
    disk->addWidget(DriveBox);
    disk->addWidget(FolderLabel);
    disk->addWidget(FolderList, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(AddButton);
    middle->addWidget(DelButton);
    middle->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addLayout(disk, 2);
    lists->addWidget(FileList, 2);
    lists->addLayout(middle);
    lists->addWidget(SendListBox, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(ButtonRow({TransmitButton, CancelButton}));
    resize(760, 380);

    // Connected after the roots were added, so filling the box does not change folder; the
    // constructor opens the current folder at its end.
    winkit::Connect(DriveBox, &QComboBox::currentTextChanged, this, [this](const QString& root) { SetFolder(root); });
    winkit::Connect(FolderList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SetFolder(QDir(folder_).absoluteFilePath(item->text())); });
    winkit::Connect(FileList, &QListWidget::itemDoubleClicked, this, &TFileSelect::AddSelected);
    winkit::Connect(AddButton, &QPushButton::clicked, this, &TFileSelect::AddSelected);
    winkit::Connect(DelButton, &QPushButton::clicked, this, &TFileSelect::DeleteSelected);
    winkit::Connect(TransmitButton, &QPushButton::clicked, this, &TFileSelect::Transmit);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetFolder(QDir::currentPath());
}

TFileSelect::~TFileSelect() = default;

void TFileSelect::Execute() {
    CentreOnScreen(*this);
    ExecModalDialog(*this);
}

void TFileSelect::SetFolder(const QString& folder) {
    QDir dir(folder);
    // A folder that does not exist leaves the lists as they were.
    if (!dir.exists()) return;
    folder_ = dir.absolutePath();
    FolderLabel->setText(folder_);
    FolderList->clear();
    if (!dir.isRoot()) FolderList->addItem("..");
    FolderList->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    FileList->clear();
    // The masks match without regard to case, as on the disks the files come from.
    FileList->addItems(dir.entryList(FileMasks(), QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QStringList TFileSelect::SendList() const {
    QStringList out;
    for (int i = 0; i < SendListBox->count(); ++i) out << SendListBox->item(i)->text();
    return out;
}

void TFileSelect::AddSelected() {
    for (QListWidgetItem* item : FileList->selectedItems()) {
        const QString path = QDir(folder_).absoluteFilePath(item->text());
        // A path already in the send list is skipped, so adding the same file twice keeps one row.
        if (SendListBox->findItems(path, Qt::MatchExactly).isEmpty()) SendListBox->addItem(path);
    }
}

// Deleting the items also removes them from the list widget.
void TFileSelect::DeleteSelected() { qDeleteAll(SendListBox->selectedItems()); }

bool TFileSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SendListBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        // The Delete key is consumed here, so the list does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFileSelect::Transmit() {
    const QStringList paths = SendList();
    // An empty send list or a missing transfer object leaves everything untouched.
    if (paths.isEmpty()) return;
    TDataTransfer* transfer = SchedulerFormContext().Transfer;
    if (!transfer) return;
    // Disabled for the run so a second transmission cannot start during this one; it is enabled
    // again at the end of both branches.
    TransmitButton->setEnabled(false);
    total_ = 0;
    // Only files whose reported size is above zero add to the total.
    for (const QString& path : paths) {
        const int64_t size = FileSize(path.toLocal8Bit().toStdString());
        if (size > 0) total_ += static_cast<uint32_t>(size);
    }
    finished_ = 0;
    transfer->Connect();
    if (transfer->Connected()) {
        TFileSendProgressForm progress(this);
        // progress_ points at this stack form only inside this block and is cleared before the
        // block ends, so the callback stops using it afterwards.
        progress_ = &progress;
        progress.Bind(transfer);
        progress.SetDirection("sent");
        progress.SetTotalBytes(total_);
        transfer->BeginTransfer();
        // The progress shows bytes of earlier files plus the current file's progress: after a
        // 1000-byte file, half of a 500-byte file shows 1000 completed and 250 of 500.
        transfer->OnDisplayProgress = [this](TDataTransfer*, int64_t done, int64_t) {
            if (!progress_) return;
            progress_->SetCompletedBytes(finished_);
            progress_->DisplayProgress(done, fileSize_);
        };
        std::string notSent;
        for (const QString& path : paths) {
            const std::string file = path.toLocal8Bit().toStdString();
            // A file missing at send time is skipped without an error report.
            if (!FileExists(file)) continue;
            const int64_t size = FileSize(file);
            progress.StartFile(file);
            progress.SetFileSize(size);
            fileSize_ = size;
            progress.show();
            // Cleared before each file so no data of the previous file is sent again.
            transfer->ResetSendStream();
            // A file that cannot be read whole, or a send that fails, ends
            // the run: the files after it are not sent either.
            if (transfer->AddFileToStream(file, file) <= 0 || transfer->SendPackets(0, true) < 0) {
                // A failure caused by the operator's Cancel is not reported as an error.
                if (!transfer->CommandCancel) notSent = file;
                break;
            }
            finished_ += size;
            // The operator's Cancel ends the run, not only the current file.
            if (transfer->CommandCancel) break;
        }
        transfer->Disconnect();
        progress.Bind(nullptr);
        progress.hide();
        progress_ = nullptr;
        // A single report names the failing file together with the transfer's error text.
        if (!notSent.empty())
            ReportMessage(notSent + " was not sent to the sign. " + transfer->ErrorText(), "ERROR", TReportIcon::Error);
    } else {
        transfer->Disconnect();
    }
    // The callback captures this, so it is removed before Transmit returns in either branch.
    transfer->OnDisplayProgress = nullptr;
    TransmitButton->setEnabled(true);
}

void TFileSelect::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QDialog::changeEvent(event);
}
