#pragma once
// Schedules and grid cells for the main window's tests.
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QString>
#include <gtest/gtest.h>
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

// A file schedule whose cells show both modes and a trigger.
inline void WriteModesSchedule(const std::string& path) {
    ScheduleList list;
    Scheduledata daily = Entry("/msg/DAILY.S99");
    Scheduledata continuous = Entry("/msg/CONTINUOUS.S99");
    continuous.Continuous = 1;
    continuous.TriggerKind = kTriggerBetween;
    continuous.TriggerValue = (60 << 16) | 85;
    list.Add(daily);
    list.Add(continuous);
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SaveToFile(path);
}

inline QString CellText(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Every column but the stretched file names is wide enough for its heading
// as the header draws it (in bold over a selected cell's column) and for
// its cells' texts.
inline void ExpectColumnsFit(QTableWidget* grid) {
    QHeaderView* header = grid->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    for (int c = 0; c + 1 < grid->columnCount(); ++c) {
        const QString heading = grid->horizontalHeaderItem(c)->text();
        EXPECT_GE(grid->columnWidth(c), boldMetrics.horizontalAdvance(heading) + 6) << heading.toStdString();
        EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c)) << heading.toStdString();
        for (int r = 0; r < grid->rowCount(); ++r)
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(CellText(grid, r, c)) + 4)
                << CellText(grid, r, c).toStdString();
    }
}

}  // namespace scheduler_test
