/*
 * Shows the FTP settings and runs a schedule upload from them, with a Start button that turns into
 * Cancel while the upload runs. Execute fills the edits from the caller's settings, makes the FTP
 * transfer and runs the window modally, then drops the transfer and the pointers. btnControlClick
 * copies the edits back, builds a view whose callbacks feed the current file, the two progress
 * bars and the error box, and runs UploadAll to its end while the view's Pump keeps events
 * flowing. A non-null upload_ marks running work, so CancelWork either cancels the upload or
 * rejects the window.
 */
#include "schedlink/forms/upload_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

#include "base/report.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"
#include "winkit/window_wait.h"

namespace {
// Local 8-bit in both directions, so settings shown and taken back keep the same bytes.
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string S(const QLineEdit* e) { return e->text().toLocal8Bit().toStdString(); }
}  // namespace

TformUpload::TformUpload(QWidget* parent) : winkit::TWorkDialog(parent) {
    setWindowTitle("UpIoad schedule to FTP");
    txtServer = new QLineEdit(this);
    txtUserName = new QLineEdit(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtTargetDir = new QLineEdit(this);
    txtCurrentFile = new QLineEdit(this);
    txtCurrentFile->setReadOnly(true);
    progressFile = new QProgressBar(this);
    progressTotal = new QProgressBar(this);
    for (QProgressBar* bar : {progressFile, progressTotal}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    btnControl = new QPushButton("Start", this);
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (auto [caption, widget] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"FTP Server :", txtServer},
             {"Login Name :", txtUserName},
             {"Login Password :", txtPassword},
             {"Data Directory :", txtTargetDir},
             {"Current File :", txtCurrentFile},
             {"Total Uploaded:", progressTotal},
             {"File Uploaded:", progressFile}}) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(widget, row++, 1);
    }
    grid->addWidget(btnControl, row, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(420);
    // The program's boxes, in front of its topmost window (this one while
    // it shows).
    ShowMessage = [](const std::string& text, const std::string& caption) {
        ReportMessage(text, caption, TReportIcon::Warning);
    };
    AskYesNo = [](const std::string& text, const std::string& caption) {
        return AskQuestion(text, caption, TReportButtons::YesNo) == TReportAnswer::Yes;
    };
    winkit::Connect(btnControl, &QPushButton::clicked, this, [this] { btnControlClick(); });
    FollowLanguage(this);
}

void TformUpload::TakeSettings() {
    if (!settings_) return;
    settings_->Server = S(txtServer);
    settings_->UserName = S(txtUserName);
    settings_->Password = S(txtPassword);
    settings_->TargetDir = S(txtTargetDir);
}

void TformUpload::ShowError(const std::string& text) {
    // An empty text falls back to the transfer's last error only while ftp_ exists; otherwise the
    // box shows empty.
    std::string shown = text.empty() && ftp_ ? ftp_->GetLastErrorText() : text;
    if (ShowMessage) ShowMessage(SignDialogMessage(shown), SignDialogMessage("Ftp Transfer Error:"));
}

void TformUpload::btnControlClick() {
    TakeSettings();
    // The caption is compared in the window's language, so the button must be labelled through
    // SetSignDialogText for Start to be recognised.
    if (btnControl->text() == SignDialogText("Start")) {
        SetSignDialogText(btnControl, "Cancel");
        // Each run shows its own progress from 0, never an earlier run's.
        txtCurrentFile->clear();
        progressFile->setValue(0);
        progressTotal->setValue(0);
        TFtpUploadView view;
        view.CurrentFile = [this](const std::string& name) { txtCurrentFile->setText(Q(name)); };
        view.Progress = [this](int file, int total) {
            progressFile->setValue(file);
            progressTotal->setValue(total);
        };
        view.Error = [this](const std::string& text) { ShowError(text); };
        {
            // The window behind takes no command while the upload runs, nor
            // do the settings shown here: only Cancel (and the close that is
            // Cancel) stays. A window with none behind it waits itself, and
            // its close is its Cancel.
            const std::vector<QLineEdit*> fields{txtServer, txtUserName, txtPassword, txtTargetDir};
            for (QLineEdit* field : fields) field->setEnabled(false);
            // With no parent, the wait is kept on this window itself; only then does a close
            // during the wait ask to cancel.
            QWidget& behind = parentWidget() ? *parentWidget()->window() : *this;
            const winkit::TWindowWait wait(behind, windowTitle(), {this}, [this, &behind] {
                if (&behind == this) CancelWork();
            });
            // Pumping events inside UploadAll lets a Cancel click re-enter btnControlClick, which
            // reaches CancelWork while upload_ is set.
            view.Pump = [] { QApplication::processEvents(); };
            upload_ = std::make_unique<TScheduleFtpUpload>(*ftp_, view);
            // The upload tells its failures through the view's Error; the form only takes its fields back.
            if (schedule_ && settings_) static_cast<void>(upload_->UploadAll(*schedule_, *settings_, folder_, archive_));
            // Cleared before the close below so WorkRunning is false and that close is not taken
            // as a Cancel.
            upload_.reset();
            for (QLineEdit* field : fields) field->setEnabled(true);
        }
        close();
    } else {
        CancelWork();
    }
}

void TformUpload::CancelWork() {
    // Without AskYesNo, or on No, nothing is cancelled and the upload or window goes on.
    if (!AskYesNo ||
        !AskYesNo(SignDialogMessage("Are you sure you want to cancel?"), SignDialogMessage("Ftp Transfer Error:")))
        return;
    // A running upload closes the window when it returns.
    if (upload_)
        upload_->Cancel();
    else
        QDialog::reject();
}

void TformUpload::closeEvent(QCloseEvent* event) {
    TakeSettings();
    // While an upload runs, closing is its Cancel and the window stays
    // until the run returns.
    winkit::TWorkDialog::closeEvent(event);
}

void TformUpload::Execute(const ScheduleList& schedule, TFtpSettings& settings, const std::string& programFolder,
                          const std::string& archiveFolder) {
    archive_ = archiveFolder;
    schedule_ = &schedule;
    settings_ = &settings;
    folder_ = programFolder;
    SetSignDialogText(btnControl, "Start");
    txtCurrentFile->clear();
    txtServer->setText(Q(settings.Server));
    txtUserName->setText(Q(settings.UserName));
    txtPassword->setText(Q(settings.Password));
    txtTargetDir->setText(Q(settings.TargetDir));
    // Made per run; btnControlClick dereferences it, so Start only works inside Execute.
    ftp_ = std::make_unique<TFtpTransfer>();
    CentreOnScreen(*this);
    winkit::ExecModal(*this);
    // Cleared after the modal run so nothing keeps pointing at the caller's schedule or settings.
    ftp_.reset();
    schedule_ = nullptr;
    settings_ = nullptr;
}
