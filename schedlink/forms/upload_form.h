#pragma once
// "UpIoad schedule to FTP": uploads the schedule's message files,
// "control.cmd" and "filelist.dat" to the FTP server and shows progress.
// While the upload runs, Escape and the title bar's close button do what
// its Cancel does.
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "transfer/ftp_upload.h"
#include "winkit/work_dialog.h"

class TformUpload : public winkit::TWorkDialog {
public:
    explicit TformUpload(QWidget* parent = nullptr);
    // Runs the window for the schedule; the settings are shown in the edits
    // and take what was typed when the window closes.
    void Execute(const ScheduleList& schedule, TFtpSettings& settings, const std::string& programFolder,
                 const std::string& archiveFolder = std::string());
    void btnControlClick();
    // An error box with caption "Ftp Transfer Error:" (the last FTP error
    // text when the text is empty).
    void ShowError(const std::string& text);

    // The message boxes (replaced by tests): an OK box and a Yes/No question.
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;

    QLineEdit *txtServer, *txtUserName, *txtPassword, *txtTargetDir, *txtCurrentFile;
    QProgressBar *progressFile, *progressTotal;
    QPushButton* btnControl;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool WorkRunning() const override { return upload_ != nullptr; }
    // Asks "Are you sure you want to cancel?"; on Yes the upload is
    // cancelled and the window closes when the run returns.
    void CancelWork() override;

private:
    void TakeSettings();

    const ScheduleList* schedule_ = nullptr;
    TFtpSettings* settings_ = nullptr;
    std::string folder_, archive_;
    std::unique_ptr<TFtpTransfer> ftp_;
    std::unique_ptr<TScheduleFtpUpload> upload_;
};
