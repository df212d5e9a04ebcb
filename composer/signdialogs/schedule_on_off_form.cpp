/*
 * The "Schedule On/Off" dialog built on TTimeRowsForm: four rows, each with a power-on time and a
 * power-off time. Its overrides load the rows from the composer's settings file and store them
 * back there. They also build the command file that carries the schedule to the sign, and read the
 * schedule back from the first sign of the sign-ID list. ToRows and FromRows convert between the
 * form's rows and the TOnOffTimes record.
 */
#include "composer/signdialogs/schedule_on_off_form.h"

#include "base/ini_file.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/sign_schedules.h"

namespace {
// Column 0 (times[0]) holds the on time and column 1 holds the off time, each as hour, minute,
// second; any nonzero Enabled byte counts as enabled.
std::array<TTimeRowsForm::TRow, 4> ToRows(const TOnOffTimes& times) {
    std::array<TTimeRowsForm::TRow, 4> rows;
    for (int i = 0; i < 4; ++i) {
        const TOnOffTime& t = times[i];
        rows[i].enabled = t.Enabled != 0;
        rows[i].times = {{t.OnHour, t.OnMinute, t.OnSecond}, {t.OffHour, t.OffMinute, t.OffSecond}};
    }
    return rows;
}
// Fields are narrowed to uint8_t with no range check, and a disabled row keeps its times with
// Enabled 0; for example, an enabled row with on 7:30:00 and off 22:00:00 gives {1, 7, 30, 0, 22,
// 0, 0}.
TOnOffTimes FromRows(const std::array<TTimeRowsForm::TRow, 4>& rows) {
    TOnOffTimes times{};
    for (int i = 0; i < 4; ++i) {
        const auto& on = rows[i].times[0];
        const auto& off = rows[i].times[1];
        times[i] = {static_cast<uint8_t>(rows[i].enabled ? 1 : 0), static_cast<uint8_t>(on[0]),
                    static_cast<uint8_t>(on[1]),  static_cast<uint8_t>(on[2]),
                    static_cast<uint8_t>(off[0]), static_cast<uint8_t>(off[1]),
                    static_cast<uint8_t>(off[2])};
    }
    return times;
}
}  // namespace

TScheduleOnOffForm::TScheduleOnOffForm(QWidget* parent)
    : TTimeRowsForm({tr("Power ON"), tr("Power OFF")}, "ScheduleOnOffForm", parent) {
    setWindowTitle(tr("Schedule On/Off"));
    // Only this dialog sets the stay-on-top hint; the reboot form does not.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

std::array<TTimeRowsForm::TRow, 4> TScheduleOnOffForm::LoadSetting() const {
    return ToRows(ReadOnOffSetting(TIniFile(ComposerIniPath())));
}
void TScheduleOnOffForm::StoreSetting(const std::array<TRow, 4>& rows) const {
    TIniFile ini(ComposerIniPath());
    WriteOnOffSetting(ini, FromRows(rows));
}
TCommandFile TScheduleOnOffForm::Command(const std::array<TRow, 4>& rows) const {
    TCommandFile file;
    file.SetOnOffSchedule(FromRows(rows));
    return file;
}
bool TScheduleOnOffForm::ReadFromSign(std::array<TRow, 4>& rows) {
    std::vector<uint8_t> answer;
    // A nonzero result (no usable ID in the list, a failed read, or the dialog closed while
    // waiting) returns false and leaves rows as they were.
    if (ReadFromSignWaiting(*this, FirstSignReader(OnOffReader()), answer) != 0) return false;
    rows = ToRows(OnOffTimesFromAnswer(answer));
    return true;
}
// A fresh form of the same kind with no parent, used to show what the sign answered.
TTimeRowsForm* TScheduleOnOffForm::MakeReadBack() const { return new TScheduleOnOffForm(nullptr); }
QString TScheduleOnOffForm::ReadBackCaption() const { return tr("Show Schedule On/Off"); }
