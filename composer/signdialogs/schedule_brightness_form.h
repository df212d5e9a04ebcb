#pragma once
// "Schedule Brightness": the brightness of the twelve two-hour slots of
// the day (0..100, "AUTO" for automatic brightness).
#include <QDialog>
#include <functional>

#include "signlink/sign_schedules.h"

class QTableWidget;
class QPushButton;

class TScheduleBrightnessForm : public QDialog {
    Q_OBJECT
public:
    explicit TScheduleBrightnessForm(QWidget* parent = nullptr);
    // Edits the table: true when "Send Brightness" was pressed (the table
    // then holds the new levels).
    [[nodiscard]] bool Execute(TBrightnessTable& table);
    void BitBtn1Click();
    // Sends the levels when "Send Brightness" is pressed: false keeps the
    // dialog open with them and the table unchanged.
    std::function<bool(const TBrightnessTable& levels)> onSend;

    QTableWidget* Grid;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    TBrightnessTable* table_ = nullptr;
    bool saved_ = false;
};
