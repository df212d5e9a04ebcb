#include "scheduler/forms/entry_controls.h"

#include <QDateEdit>
#include <QDialog>
#include <QSpinBox>
#include <QTimeEdit>
#include <cctype>
#include <string>

#include "scheduler/forms/my_message_box.h"

// The pickers show dates and times as the main window's grid shows them
// ("mm.dd.yyyy", 24-hour "hh:nn:ss"), so that an entry reads the same in
// both places.
QTimeEdit* MakeTimePicker(QWidget* parent, const char* name) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat("HH:mm:ss");
    return picker;
}

QDateEdit* MakeDatePicker(QWidget* parent, const char* name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat("MM.dd.yyyy");
    picker->setCalendarPopup(true);
    picker->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    return picker;
}

QTime TimeOfDay(int hour, int minute, int second) {
    QTime t(hour, minute, second);
    return t.isValid() ? t : QTime(23, 59, 59);
}

QTime TimeOfText(const std::string& text) {
    if (text.empty()) return QTime(0, 0, 0);
    auto pair = [&text](size_t at) {
        if (text.size() < at + 2 || !isdigit(static_cast<unsigned char>(text[at])) ||
            !isdigit(static_cast<unsigned char>(text[at + 1])))
            return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    const int h = pair(0), m = pair(3), s = pair(6);
    if (h < 0 || m < 0 || s < 0) return QTime(0, 0, 0);
    return TimeOfDay(h, m, s);
}

TDateTime DateTimeOf(const QTime& time) { return EncodeTime(time.hour(), time.minute(), time.second()); }

QDate QDateOf(TDateTime date) {
    const DateParts d = DecodeDate(date);
    return QDate(d.year, d.month, d.day);
}

TDateTime DateOfQDate(const QDate& date) { return EncodeDate(date.year(), date.month(), date.day()); }

void SetTemperatureRange(QSpinBox* field, bool between) {
    if (between)
        field->setRange(0, 65535);
    else
        field->setRange(-99999, 99999);
}

void AcceptUnlessError(QDialog& dialog, const std::string& error) {
    if (!error.empty()) {
        MyShowMessage(error, "ERROR");
        return;
    }
    dialog.accept();
}
