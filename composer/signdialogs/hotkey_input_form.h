#pragma once
// "Hotkey": the message file and the hint of one hotkey or express key.
#include <QDialog>

#include "composer/settings/hotkeys.h"

class QLineEdit;
class QPushButton;

class THotkeyInputForm : public QDialog {
    Q_OBJECT
public:
    explicit THotkeyInputForm(QWidget* parent = nullptr);
    // The filter and default extension of the Browse dialog.
    void SetFileFilter(const QString& filter, const QString& suffix);
    // Fills the edits from the slot; on OK copies them back: true.
    [[nodiscard]] bool Execute(THotkeyItem& item);

    QLineEdit* FileNameEdit;
    QLineEdit* HintEdit;
    QPushButton* BrowseButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    QString filter_;
    QString suffix_;
};
