#pragma once
// "Remote File Manager": the files stored on the sign beside a local
// folder; copies sign files to the PC and, when the sign-size switch is
// on, sends local files and deletes sign files after the service code.
#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "schedlink/forms/password_form.h"
#include "transfer/sign_dialogs/remote_manager_rules.h"
#include "transfer/send_files.h"

class TRemoteFileForm : public QDialog {
public:
    explicit TRemoteFileForm(QWidget* parent = nullptr);
    // Runs the window with its own connection (see the file comment).
    // False when it could not connect, the player is too old, or the link
    // was lost meanwhile.
    bool Execute(TSendFilesContext& context);
    // Shows the sign's listing as the tree.
    void ShowRemoteList(const std::vector<RemoteFileItem>& items);
    // The sign path of the selected file ("" when no file is selected).
    std::string SelectedSignPath() const;
    // Shows or hides "==>" and "Delete File" by the settings' switch.
    void ApplySendSwitch(const std::string& composerIni);
    // The local folder and its mask.
    void SetLocalFolder(const std::string& folder, const std::string& mask);
    std::string LocalFolder() const;
    // The selected local entries (files and folders) with their paths.
    std::vector<std::string> SelectedLocalPaths() const;

    void RefreshBtnClick();
    void RecvBtnClick();
    void SendBtnClick();
    void SpeedButton1Click();
    // Asks for the service code unless it was given in this opening.
    [[nodiscard]] bool CheckCode();
    // The Yes/No question before a local file, or a file on the sign, is
    // replaced: true for Yes. The program's question box (base/report.h),
    // with No as the default.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;

    QTreeWidget* RemoteFileView;
    QListView* FileExplorer;
    QFileSystemModel* LocalModel;
    QComboBox* DriveCombo;
    QPushButton *RecvBtn, *SendBtn, *SpeedButton1, *RefreshBtn, *BitBtn1;
    QTimer* Timer;
    TPasswordForm* PasswordForm;

private:
    // The timer's keep-alive; a link found lost stops it, and the caption
    // says "link lost".
    void KeepAlive();
    bool LinkHeld() const;
    // Puts the folder that the list shows into the folder box.
    void ShowListedFolder();
    TSendFilesContext* context_ = nullptr;
    TDataTransfer* transfer_ = nullptr;
    TSignRequests* requests_ = nullptr;
    std::string remembered_;
    // The sign's files as the last listing named them.
    std::vector<std::string> signFiles_;
    bool reloading_ = false, sending_ = false, receiving_ = false, deleting_ = false;
};
