#pragma once
// "Hotkey": edits one hotkey slot of the main window: a message file or a
// token list, and how many times it plays.
#include <QDialog>

#include "schedule/hotkey_file.h"
#include "schedule/token_list.h"
#include "scheduler/forms/form_texts.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class THotkeyEditForm : public QDialog {
    Q_OBJECT
public:
    explicit THotkeyEditForm(QWidget* parent = nullptr);
    // Loads the slot and shows the dialog modally. OK: the slot's name
    // becomes the file name ("File Name") or the token list's text
    // ("Token"), and the play count is stored; Cancel leaves it unchanged.
    bool Execute(HotkeyItem& slot);

    TTokenList& TokenList() { return tokens_; }

    QSpinBox* PlayCountEdit;
    QRadioButton* FileNameRadio;
    QLineEdit* FileNameEdit;
    QPushButton* BrowseButton;
    QPushButton* PreviewButton;
    QRadioButton* TokenRadio;
    QPushButton* SettingButton;
    QPushButton *OkButton, *CancelButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    TFormTexts texts_{"THotkeyEditForm"};
    void Browse();
    void OpenTokenEditor();
    void Preview();

    TTokenList tokens_;
};
