#include "scheduler/forms/entry_controls.h"

#include <QDateEdit>
#include <QDialog>
#include <QLocale>
#include <QSpinBox>
#include <QTimeEdit>
#include <cctype>
#include <string>

#include "scheduler/forms/my_message_box.h"

// Times of day on a 12-hour clock with the AM/PM mark ("hh:nn:ss AM/PM",
// or "am/pm" in lower case), in English whatever the language of the texts:
// the mark is part of the format, as on the sign's other PC programs.
QTimeEdit* MakeTimePicker(QWidget* parent, const char* name, TTimeMark mark) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(name);
    picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    picker->setDisplayFormat(mark == TTimeMark::Lower ? "hh:mm:ss ap" : "hh:mm:ss AP");
    return picker;
}

// Dates as the main window's grid shows them ("mm.dd.yyyy").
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
