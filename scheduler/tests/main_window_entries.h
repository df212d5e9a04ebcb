#pragma once
// Schedules and grid cells for the main window's tests.
#include <QString>
#include <QTableWidget>
#include <string>
#include <vector>

#include "base/stream.h"
#include "schedule/schedule_files.h"

namespace scheduler_test {

inline Scheduledata Entry(const std::string& name, int weekdayMask = kAllWeekdays) {
    Scheduledata e(EncodeDate(2026, 3, 1));
    e.Name = name;
    e.Weekdays = static_cast<uint8_t>(weekdayMask);
    return e;
}

// A file schedule (".sfh") with the named entries.
inline void WriteFileSchedule(const std::string& path, const std::vector<std::string>& names) {
    ScheduleList list;
    for (const std::string& n : names) list.Add(Entry(n));
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(path);
}

inline ScheduleList ReadFileSchedule(const std::string& path) {
    TMemoryStream ms;
    ms.LoadFromFile(path);
    ScheduleList list;
    ReadPeriodSchedule(ms, list, true);
    return list;
}

inline QString CellText(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace scheduler_test
