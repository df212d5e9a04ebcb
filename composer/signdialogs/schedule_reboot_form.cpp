/*
 * The "Schedule Reboot" dialog built on TTimeRowsForm: four rows, each holding a single reboot
 * time. The rows are loaded from and stored in the composer's settings file. They are turned into
 * a command file through SetRebootSchedule for the send, and read back from the first sign of the
 * sign-ID list. ToRows and FromRows convert between the form's rows and the TRebootTimes record.
 */
#include "composer/signdialogs/schedule_reboot_form.h"

#include "base/ini_file.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/sign_schedules.h"

namespace {
std::array<TTimeRowsForm::TRow, 4> ToRows(const TRebootTimes& times) {
    std::array<TTimeRowsForm::TRow, 4> rows;
    for (int i = 0; i < 4; ++i) {
        rows[i].enabled = times[i].Enabled != 0;
        // Each row has one time column, times[0], holding hour, minute and second.
        rows[i].times = {{times[i].Hour, times[i].Minute, times[i].Second}};
    }
    return rows;
}
// Each value is narrowed to uint8_t with no check; for example, an enabled row at 3:15:00 becomes
// {1, 3, 15, 0}.
TRebootTimes FromRows(const std::array<TTimeRowsForm::TRow, 4>& rows) {
    TRebootTimes times{};
    for (int i = 0; i < 4; ++i) {
        const auto& t = rows[i].times[0];
        times[i] = {static_cast<uint8_t>(rows[i].enabled ? 1 : 0), static_cast<uint8_t>(t[0]),
                    static_cast<uint8_t>(t[1]), static_cast<uint8_t>(t[2])};
    }
    return times;
}
}  // namespace

TScheduleRebootForm::TScheduleRebootForm(QWidget* parent)
    : TTimeRowsForm({tr("Reboot")}, "ScheduleRebootForm", parent) {
    setWindowTitle(tr("Schedule Reboot"));
}

std::array<TTimeRowsForm::TRow, 4> TScheduleRebootForm::LoadSetting() const {
    return ToRows(ReadRebootSetting(TIniFile(ComposerIniPath())));
}
void TScheduleRebootForm::StoreSetting(const std::array<TRow, 4>& rows) const {
    TIniFile ini(ComposerIniPath());
    WriteRebootSetting(ini, FromRows(rows));
}
TCommandFile TScheduleRebootForm::Command(const std::array<TRow, 4>& rows) const {
    TCommandFile file;
    file.SetRebootSchedule(FromRows(rows));
    return file;
}
bool TScheduleRebootForm::ReadFromSign(std::array<TRow, 4>& rows) {
    std::vector<uint8_t> answer;
    // On a nonzero read result, rows stay untouched and false is returned.
    if (ReadFromSignWaiting(*this, FirstSignReader(RebootReader()), answer) != 0) return false;
    rows = ToRows(RebootTimesFromAnswer(answer));
    return true;
}
TTimeRowsForm* TScheduleRebootForm::MakeReadBack() const { return new TScheduleRebootForm(nullptr); }
QString TScheduleRebootForm::ReadBackCaption() const { return tr("Show Schedule Reboot"); }
