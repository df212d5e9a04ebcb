#pragma once
// "Edit Time": the entry dialog of week and date schedules, which edit only
// the daily window and what the entry plays.
#include <QDialog>
#include <string>

#include "scheduler/forms/form_texts.h"

class QPushButton;
class QTimeEdit;
class TPlayItemPanel;

class TTimeInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TTimeInputForm(QWidget* parent = nullptr);

    // startText and endText are "hh:mm:ss" ("" counts as 00:00:00), name is
    // what the entry plays. Accepted: the three get the dialog's values and
    // the result is true; otherwise they are untouched.
    bool Execute(std::string& startText, std::string& endText, std::string& name);

    // The check of OK: an error text, or "" when the input may be stored.
    [[nodiscard]] std::string CheckInput() const;

    QTimeEdit *StartTimePicker, *EndTimePicker;
    TPlayItemPanel* PlayItem;
    QPushButton *OkButton, *CancelButton;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TFormTexts texts_{"TTimeInputForm"};
    void Ok();
};
