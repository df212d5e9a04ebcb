/*
 * Declares the reboot dialog, whose overrides supply TTimeRowsForm with the load, store, command
 * and sign-reading steps; ReadFromSign's result must be used, since false means the rows were not
 * filled.
 */
#pragma once
// "Schedule Reboot": four daily times, sent as one command of "Control.cmd".
#include "composer/signdialogs/time_rows_form.h"

class TScheduleRebootForm : public TTimeRowsForm {
    Q_OBJECT
public:
    explicit TScheduleRebootForm(QWidget* parent = nullptr);

protected:
    std::array<TRow, 4> LoadSetting() const override;
    void StoreSetting(const std::array<TRow, 4>& rows) const override;
    TCommandFile Command(const std::array<TRow, 4>& rows) const override;
    [[nodiscard]] bool ReadFromSign(std::array<TRow, 4>& rows) override;
    TTimeRowsForm* MakeReadBack() const override;
    QString ReadBackCaption() const override;
};
