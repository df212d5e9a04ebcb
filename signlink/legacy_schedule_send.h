#pragma once
// The schedule send to signs of the older kind: one of the composer's
// schedules (a header with its link settings and 19 time slots) becomes the
// sign's time table of up to 19 entries, the slots' message files go into
// sign slots 10 x (slot + 1) + file, and the run lists, the table and the
// enabled mask follow. Also the rules of the schedule's slots that the send
// and the schedule editor share: whether a slot is current, and how a
// continual slot splits into time-table entries.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "signlink/legacy_link.h"

constexpr int kScheduleSlots = 19;
constexpr int kSlotFiles = 5;

// Slot types.
constexpr uint8_t kSlotDaily = 0;
constexpr uint8_t kSlotContinual = 1;
constexpr uint8_t kSlotWeekly = 2;
constexpr uint8_t kSlotEmpty = 255;

// Link kinds of the send.
constexpr int kScheduleLinkDirect = 0;
constexpr int kScheduleLinkModem = 1;
constexpr int kScheduleLinkInternet = 2;

struct TLegacyScheduleSlot {
    std::array<std::string, kSlotFiles> files;
    std::array<bool, kSlotFiles> changed{};
    // Four characters each: MMDD, HHMM, YYYY; blanks when not set (a blank
    // year counts as 2004).
    std::string startDate = "    ";
    std::string endDate = "    ";
    std::string startTime = "    ";
    std::string endTime = "    ";
    std::string startYear = "    ";
    std::string endYear = "    ";
    uint8_t type = kSlotEmpty;
    // Bit 0 Sunday .. bit 6 Saturday.
    uint8_t weekdays = 0;
    // Entries the slot takes in the sign's time table.
    uint8_t entryCount = 1;

    // MMDDMMDD and hhmmhhmm.
    std::string DateText() const { return startDate + endDate; }
    std::string TimeText() const { return startTime + endTime; }
};

struct TLegacySchedule {
    std::string name;
    // The telephone number of a modem link.
    std::string telephone;
    // Two decimal digits.
    std::string signId = "01";
    uint16_t baudRate = 9600;
    uint16_t comPort = 1;
    std::string ipAddress = "192.168.0.100";
    int32_t tcpPort = 4000;
    std::array<TLegacyScheduleSlot, kScheduleSlots> slots;
};

// Whether the slot's dates are current on the given day: not when its start
// year is more than a year before today's, its start a year or more ahead,
// or its end before today.
bool IsScheduleSlotCurrent(const TLegacyScheduleSlot& slot, TDateTime today);
// The time-table entries (16 characters MMDDMMDDhhmmhhmm each, one to
// three) of a continual slot as seen on the given day.
std::vector<std::string> BuildContinualEntries(const TLegacyScheduleSlot& slot, TDateTime today);

// The run lists of the first 19 time-table entries.
using TRunLists = std::array<std::vector<int32_t>, kScheduleSlots>;

// The composer's link settings, kept across a schedule send.
struct TSavedLinkSettings {
    bool useModem = false;
    bool useInternet = false;
    std::string telephone;
    int32_t baudRate = 0;
    std::string comPortName;
    std::string ipAddress;
    int32_t tcpPort = 0;
};
TSavedLinkSettings SaveLinkSettings(const TSend& link);
void RestoreLinkSettings(TSend& link, const TSavedLinkSettings& saved);
// The schedule's COM port and baud rate, and the link kind's settings.
void ApplyScheduleLink(TSend& link, const TLegacySchedule& schedule, int linkKind);

// Fills the link's time table from the schedule as seen on `today`: 0, or
// -1 when it needs more than 19 entries. Sets the slots' entry counts.
[[nodiscard]] int BuildScheduleTable(TSend& link, TLegacySchedule& schedule, TDateTime today);
// Sends the slots' message files (changed ones, or all with force) and
// fills the run lists: 0, 1 some files refused, -1 the send must stop.
[[nodiscard]] int SendScheduleFiles(TSend& link, TLegacySchedule& schedule, bool force, TRunLists& runLists);
// One message file into a sign slot: 0 sent, 1 the file was refused, -1
// failure.
[[nodiscard]] int SendScheduleMessageFile(TSend& link, const std::string& path, int32_t slot, bool force);
// The run lists, the time table and the enabled mask.
[[nodiscard]] int SendRunSchedules(TSend& link, const TRunLists& runLists);
// The result of a send the operator cancelled (logged "Cancelled by
// user...").
constexpr int kScheduleSendCancelled = 103;
// The whole send: 0, or 100..109 (see the implementation).
[[nodiscard]] int SendSchedulesToSign(TSend& link, TLegacySchedule& schedule, bool force, int linkKind);
