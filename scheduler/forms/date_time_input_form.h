#pragma once
// "Edit Date Time": the entry dialog of period schedules. It edits the
// daily window, the dates, the weekdays, the mode, the temperature
// condition and what the entry plays.
#include <QDialog>
#include <string>

#include "schedule/schedule_data.h"
#include "scheduler/forms/form_texts.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class TPlayItemPanel;

class TDateTimeInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateTimeInputForm(QWidget* parent = nullptr);

    // Loads the entry, offers message files of the extension (".Z99") and
    // shows the dialog modally. Accepted: the controls are written into
    // the same entry and the result is true; otherwise the entry is
    // untouched.
    bool Execute(Scheduledata& entry, const std::string& messageExtension);

    // Loading and storing one entry without showing the dialog (the main
    // window toggles a weekday this way).
    void SetEntry(Scheduledata* entry) { entry_ = entry; }
    void EditSchDataToControls();
    void ControlsToEditSchData();

    // The checks of OK: an error text, or "" when the input may be stored.
    [[nodiscard]] std::string CheckInput() const;

    QTimeEdit *StartTimePicker, *EndTimePicker;
    QDateEdit *StartDatePicker, *EndDatePicker;
    QCheckBox* DayBoxes[7];  // "Mon" .. "Sun"
    QPushButton *SelectAllButton, *UnselectAllButton;
    QCheckBox* ContinueBox;
    QComboBox* TriggerBox;
    QSpinBox *Temperature1, *Temperature2;
    QLabel *Temperature1Label, *Temperature2Label;
    TPlayItemPanel* PlayItem;
    QPushButton *OkButton, *CancelButton;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TFormTexts texts_{"TDateTimeInputForm"};
    void TriggerChanged();
    void NameTriggers();
    void Ok();

    Scheduledata* entry_ = nullptr;
};
