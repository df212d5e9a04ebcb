#pragma once
// "Select file to transmit": picks files from the disk into a send list and
// sends them to the sign, each as its own transfer. The send list stays for
// the next time the dialog opens.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <string>

#include "scheduler/forms/form_texts.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TFileSendProgressForm;

class TFileSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFileSelect(QWidget* parent = nullptr);
    ~TFileSelect() override;
    // Shows the dialog modally.
    void Execute();

    // The folder whose files the file list shows.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // The paths of the send list, in order.
    QStringList SendList() const;

    // The kinds of file the list offers: those the sign's player keeps
    // (messages of the sign's extension, sequences, the command file, the
    // upgrade package, fonts, animations and videos); it refuses any other.
    static QStringList FileMasks();

    QComboBox* DriveBox;
    QLabel* FolderLabel;
    QListWidget* FolderList;
    QListWidget* FileList;
    QListWidget* SendListBox;
    QPushButton *AddButton, *DelButton, *TransmitButton, *CancelButton;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormTexts texts_{"TFileSelect"};
    void AddSelected();
    void DeleteSelected();
    void Transmit();

    QString folder_;
    TFileSendProgressForm* progress_ = nullptr;
    int64_t total_ = 0, finished_ = 0, fileSize_ = 0;
};
