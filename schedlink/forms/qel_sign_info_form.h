#pragma once
// "Sign Infomation": the report of the sign's information record.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include "transfer/send_files.h"
#include "transfer/sign_info_block.h"

class TQelSignInfoForm : public QDialog {
public:
    explicit TQelSignInfoForm(QWidget* parent = nullptr);
    // Asks the sign for its record and shows the report modally: true when
    // it was shown, false without a connection or a record.
    bool Execute(TSendFilesContext& context);
    void ShowReport(const TSignInfoBlock& block);

    QPlainTextEdit* Memo;
    QPushButton* Button1;

protected:
    // The report follows the language.
    void changeEvent(QEvent* event) override;

private:
    TSignInfoBlock block_;
    bool hasReport_ = false;
};
