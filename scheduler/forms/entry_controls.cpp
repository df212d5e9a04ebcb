#include "scheduler/forms/entry_controls.h"

#include <QDateEdit>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLocale>
#include <QSpinBox>
#include <QTimeEdit>
#include <cctype>
#include <string>

#include "scheduler/forms/my_message_box.h"

namespace {

// The formats of the pickers in the language of the texts: in English a
// 12-hour clock with the AM/PM mark ("hh:nn:ss AM/PM", or "am/pm" in lower
// case) and the month first, as on the sign's other PC programs; in French
// the French locale's own (a 24-hour clock, the day first).
const char* const kTimeFormatUpper = QT_TRANSLATE_NOOP("EntryControls", "hh:mm:ss AP");
const char* const kTimeFormatLower = QT_TRANSLATE_NOOP("EntryControls", "hh:mm:ss ap");
const char* const kDateFormat = QT_TRANSLATE_NOOP("EntryControls", "MM.dd.yyyy");
// The locale whose names (the AM/PM mark, the calendar's months) go with
// those formats.
const char* const kPickerLocale = QT_TRANSLATE_NOOP("EntryControls", "en_US");

// Gives a picker the formats of the language of the texts, now and at each
// change of language.
class TPickerFormat : public QObject {
public:
    TPickerFormat(QDateTimeEdit* picker, const char* format) : QObject(picker), picker_(picker), format_(format) {
        Apply();
        picker->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == picker_ && event->type() == QEvent::LanguageChange) Apply();
        return false;
    }

private:
    void Apply() {
        picker_->setLocale(QLocale(QCoreApplication::translate("EntryControls", kPickerLocale)));
        picker_->setDisplayFormat(QCoreApplication::translate("EntryControls", format_));
    }
    QDateTimeEdit* picker_;
    const char* format_;
};

}  // namespace

QTimeEdit* MakeTimePicker(QWidget* parent, const char* name, TTimeMark mark) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(name);
    new TPickerFormat(picker, mark == TTimeMark::Lower ? kTimeFormatLower : kTimeFormatUpper);
    return picker;
}

QDateEdit* MakeDatePicker(QWidget* parent, const char* name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    new TPickerFormat(picker, kDateFormat);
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
