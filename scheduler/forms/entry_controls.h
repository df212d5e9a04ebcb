#pragma once
// Controls and conversions shared by the entry dialogs.
#include <QDate>
#include <QTime>
#include <cstdint>
#include <string>

#include "base/date_time.h"

class QDateEdit;
class QDialog;
class QSpinBox;
class QTimeEdit;
class QWidget;

// The AM/PM mark of a time picker: "AM"/"PM" or "am"/"pm".
enum class TTimeMark { Upper, Lower };
// A time picker showing "hh:nn:ss AM/PM" (12-hour), and a date picker
// showing "mm.dd.yyyy" as the main window's grid does; in French, the
// French locale's formats ("hh:nn:ss" on a 24-hour clock, "dd/mm/yyyy").
QTimeEdit* MakeTimePicker(QWidget* parent, const char* name, TTimeMark mark = TTimeMark::Upper);
QDateEdit* MakeDatePicker(QWidget* parent, const char* name);
// A stored time of day as a picker shows it; a time outside the day (a
// start hour of 24 read from a text) shows as 23:59:59.
QTime TimeOfDay(int hour, int minute, int second);
// "hh:mm:ss" as a picker shows it: 00:00:00 for an empty text, 23:59:59
// for a time outside the day, 00:00:00 for anything unreadable.
QTime TimeOfText(const std::string& text);
TDateTime DateTimeOf(const QTime& time);
QDate QDateOf(TDateTime date);
TDateTime DateOfQDate(const QDate& date);
// Temperature fields: -99999..99999 °F, or 0..65535 for the bounds of
// "between", which are kept as unsigned 16-bit numbers.
void SetTemperatureRange(QSpinBox* field, bool between);
// OK of an entry dialog: an error text is shown ("ERROR") and the dialog
// stays open; no error accepts it.
void AcceptUnlessError(QDialog& dialog, const std::string& error);
