#pragma once
// "Set Sign Time and Date": the UTC time, a date and a time zone for the
// sign's clock command.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <vector>

#include "transfer/sign_dialogs/sign_clock_rules.h"

class TSetTimeDate : public QDialog {
public:
    explicit TSetTimeDate(QWidget* parent = nullptr);
    // Runs the window; 1 when "Send" was pressed, 2 for "Cancel".
    int Execute();
    // Reloads the zones and fills the list with their names.
    void FillZoneList();
    // One tick of the clock: local, UTC and sign time.
    void Timer1Timer();
    void SelectZone(int index);

    const TimeZoneInformation& ChosenZone() const { return chosen_; }
    TDateTime UtcTime() const { return utc_; }
    TDateTime CalendarDate() const;
    int ResultFlag() const { return result_; }
    const std::vector<TZoneEntry>& Zones() const { return zones_; }

    QTabWidget* Pages;
    QLabel *txtLocalTime, *txtGMTtime, *txtSignTime, *LabelZoneName;
    QCalendarWidget* Calendar;
    QListWidget* lstTimeZone;
    QCheckBox *chkSetTime, *chkSetDate, *chkSetTimeZone;
    QPushButton *SendBtn, *CancelBtn;
    QTimer* Timer1;

private:
    std::vector<TZoneEntry> zones_;
    TimeZoneInformation chosen_;
    bool zoneChosen_ = false;
    TDateTime utc_ = 0;
    int result_ = 0;
};
